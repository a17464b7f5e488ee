import { Suspense, useLayoutEffect, useState } from 'react';
import { ErrorBoundary } from '../components/ErrorBoundary.jsx';
import { subscribeAppearance } from '../features/appearance/appearance.js';
import MainWindowApp from '../screens/main/MainWindowApp.jsx';
import { LAZY_SCREENS, screenKeyOf, viewFromSearch } from './screens.js';

export default function ViewRouter() {
  const [screenKey] = useState(() => screenKeyOf(viewFromSearch(window.location.search)));

  // Applied before the first frame is drawn (the loading screen is in the theme's colours, with
  // no fade from the default dark ones) and before any screen's chunk arrives.
  useLayoutEffect(() => subscribeAppearance(() => {}), []);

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
