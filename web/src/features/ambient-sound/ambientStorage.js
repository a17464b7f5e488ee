// The stored ambient choice {kind, volume}: what is unreadable falls back, never fails.
import { STORAGE_KEYS, readJson, storageOf, writeJson } from '../../api/storageKeys.js';

export const AMBIENT_KINDS = ['off', 'rain', 'stream', 'forest'];
export const DEFAULT_AMBIENT_VOLUME = 0.45;

export const clampVolume = (v) => Math.min(1, Math.max(0.05, v));

export function normalizeAmbient(stored) {
  const kind = ['rain', 'stream', 'forest'].includes(stored?.kind) ? stored.kind : 'off';
  const raw = stored?.volume;
  const volume = typeof raw === 'number' && Number.isFinite(raw) ? clampVolume(raw) : DEFAULT_AMBIENT_VOLUME;
  return { kind, volume };
}

export function readAmbientChoice(storage = storageOf()) {
  return normalizeAmbient(readJson(STORAGE_KEYS.ambientSound, storage));
}

export function writeAmbientChoice(choice, storage = storageOf()) {
  try {
    writeJson(STORAGE_KEYS.ambientSound, { kind: choice.kind, volume: choice.volume }, storage);
  } catch {
    // The state still shows the user's choice.
  }
}
