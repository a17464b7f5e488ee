// The capsule's first-use hint flag in web storage; a storage error hides the hint.
import { STORAGE_KEYS, storageOf } from '../../api/storageKeys.js';

export function firstHintPending(storage = storageOf()) {
  try {
    if (!storage) return false;
    return storage.getItem(STORAGE_KEYS.capsuleFirstHint) !== '1';
  } catch {
    return false;
  }
}

export function dismissFirstHint(storage = storageOf()) {
  try {
    storage?.setItem(STORAGE_KEYS.capsuleFirstHint, '1');
  } catch {
    // Hidden for this page either way.
  }
}
