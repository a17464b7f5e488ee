import { Suspense, useState } from 'react';
import { ErrorBoundary } from '../components/ErrorBoundary.jsx';
import MainWindowApp from '../screens/main/MainWindowApp.jsx';
import { LAZY_SCREENS, screenKeyOf, viewFromSearch } from './screens.js';

export default function ViewRouter() {
  const [screenKey] = useState(() => screenKeyOf(viewFromSearch(window.location.search)));

  const Screen = LAZY_SCREENS[screenKey];
  return (
    <ErrorBoundary where={screenKey}>
      {screenKey === 'main' ? (
        <MainWindowApp />
      ) : (
        <Suspense fallback={null}>
          <Screen />
        </Suspense>
      )}
    </ErrorBoundary>
  );
}
