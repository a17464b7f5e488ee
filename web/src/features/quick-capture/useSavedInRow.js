// The "+n" of captures saved in a row, and the bloom each one plays for `bloomMs`.
import { useCallback, useEffect, useState } from 'react';

export function useSavedInRow(bloomMs) {
  const [savedInRow, setSavedInRow] = useState(0);
  const [bloom, setBloom] = useState(false);
  useEffect(() => {
    if (!bloom) return undefined;
    const timer = setTimeout(() => setBloom(false), bloomMs);
    return () => clearTimeout(timer);
  }, [bloom, bloomMs]);
  const countOne = () => {
    setSavedInRow((n) => n + 1);
    setBloom(true);
  };
  const restart = useCallback(() => setSavedInRow(0), []);
  return { savedInRow, bloom, countOne, restart };
}
