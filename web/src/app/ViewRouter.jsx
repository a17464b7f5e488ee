import { Suspense, useEffect, useState } from 'react';
import { ErrorBoundary } from '../components/ErrorBoundary.jsx';
import { subscribeAppearance } from '../features/appearance/appearance.js';
import MainWindowApp from '../screens/main/MainWindowApp.jsx';
import { LAZY_SCREENS, screenKeyOf, viewFromSearch } from './screens.js';

export default function ViewRouter() {
  const [screenKey] = useState(() => screenKeyOf(viewFromSearch(window.location.search)));

  // Follows later changes of the theme; the first frame's is applied before the first render.
  useEffect(() => subscribeAppearance(() => {}), []);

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
