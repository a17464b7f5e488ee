// Tasks deleted within the last hour, newest first, shared through web storage.
import { STORAGE_KEYS, readJson, storageOf } from '../../api/storageKeys.js';

export const RECENT_DELETED_TTL_MS = 3_600_000;
export const RECENT_DELETED_MAX = 20;

const fresh = (entry, nowMs) => nowMs - Number(entry.deletedAt) < RECENT_DELETED_TTL_MS;

export function loadRecentDeleted(nowMs = Date.now(), storage = storageOf()) {
  const stored = readJson(STORAGE_KEYS.recentDeleted, storage);
  if (!Array.isArray(stored)) return [];
  return stored.filter((entry) => entry && entry.id && Number.isFinite(Number(entry.deletedAt)) && fresh(entry, nowMs));
}

export function saveRecentDeleted(list, nowMs = Date.now(), storage = storageOf()) {
  const kept = list.filter((entry) => fresh(entry, nowMs)).slice(0, RECENT_DELETED_MAX);
  try {
    storage?.setItem(STORAGE_KEYS.recentDeleted, JSON.stringify(kept));
  } catch {
    // Storage errors only cost the list.
  }
  return kept;
}

export function withDeletedEntry(list, entry, nowMs = Date.now()) {
  return [entry, ...list.filter((e) => e.id !== entry.id && fresh(e, nowMs))];
}

export function withoutEntry(list, id) {
  return list.filter((e) => e.id !== id);
}

// Null when nothing expired, so the caller writes only on a change.
export function dropExpired(list, nowMs = Date.now()) {
  const kept = list.filter((e) => fresh(e, nowMs));
  return kept.length === list.length ? null : kept;
}

export function minutesLeft(entry, nowMs = Date.now()) {
  return Math.max(1, Math.ceil((Number(entry.deletedAt) + RECENT_DELETED_TTL_MS - nowMs) / 60_000));
}
