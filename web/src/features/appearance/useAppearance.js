// The look-and-feel preferences in this window, kept current whenever any window changes them.
import { useEffect, useState } from 'react';
import { readAppearancePrefs, resolveTheme, subscribeAppearance } from './appearance.js';

export function useAppearance() {
  const [state, setState] = useState(() => {
    const prefs = readAppearancePrefs();
    return { prefs, isDark: resolveTheme(prefs).isDark };
  });
  // The subscription reads the preferences again at once: the same ones keep the state, so the
  // window does not render a second time right after its first.
  useEffect(
    () =>
      subscribeAppearance((prefs, theme) =>
        setState((prev) =>
          prev.isDark === theme.isDark && JSON.stringify(prev.prefs) === JSON.stringify(prefs)
            ? prev
            : { prefs, isDark: theme.isDark },
        ),
      ),
    [],
  );
  return state;
}
