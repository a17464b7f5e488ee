// The capsule and reminder previews the drawer runs in the real desktop windows, with their marks.
import { useCallback, useEffect, useRef, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { REMINDER_PREVIEW_MS, capsulePreviewDurationMs, capsulePreviewPayload } from './settingsRules.js';

export function usePreviews({ settings, locale, onPreviewPeriodic, onPreviewTaskAlert }) {
  const [capsulePreview, setCapsulePreview] = useState(null);
  const [reminderPreview, setReminderPreview] = useState(null);
  const capsuleTimer = useRef(null);
  const reminderTimer = useRef(null);
  const reminderRunning = useRef(null);

  const previewCapsule = useCallback(
    (kind, size) => {
      clearTimeout(capsuleTimer.current);
      setCapsulePreview(kind);
      capsuleTimer.current = setTimeout(() => setCapsulePreview(null), capsulePreviewDurationMs(kind));
      const payload = capsulePreviewPayload({ kind, size, settings, locale, nowMs: Date.now() });
      runAction(ON_FAILURE.STOP, () => backendApi.showCapsulePreview(payload)).then(({ ok }) => {
        if (ok) return;
        clearTimeout(capsuleTimer.current);
        setCapsulePreview(null);
      });
    },
    [settings, locale],
  );

  const previewReminder = useCallback(
    (kind) => {
      clearTimeout(reminderTimer.current);
      reminderRunning.current = kind;
      setReminderPreview(kind);
      reminderTimer.current = setTimeout(() => {
        reminderRunning.current = null;
        setReminderPreview(null);
      }, REMINDER_PREVIEW_MS);
      if (kind === 'task') onPreviewTaskAlert?.();
      else onPreviewPeriodic?.();
    },
    [onPreviewPeriodic, onPreviewTaskAlert],
  );

  // Leaving the screen ends what the drawer started.
  useEffect(
    () => () => {
      clearTimeout(capsuleTimer.current);
      clearTimeout(reminderTimer.current);
      if (reminderRunning.current) runAction(ON_FAILURE.STOP, () => backendApi.hideReminderPopup());
      runAction(ON_FAILURE.STOP, () => backendApi.hideCapsulePreview());
    },
    [],
  );

  return { capsulePreview, reminderPreview, previewCapsule, previewReminder };
}
