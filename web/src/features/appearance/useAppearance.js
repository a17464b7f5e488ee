// The look-and-feel preferences in this window, kept current whenever any window changes them.
import { useEffect, useState } from 'react';
import { readAppearancePrefs, resolveTheme, subscribeAppearance } from './appearance.js';

export function useAppearance() {
  const [state, setState] = useState(() => {
    const prefs = readAppearancePrefs();
    return { prefs, isDark: resolveTheme(prefs).isDark };
  });
  useEffect(() => subscribeAppearance((prefs, theme) => setState({ prefs, isDark: theme.isDark })), []);
  return state;
}
