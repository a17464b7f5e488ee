// The AI tab's state, kept by the drawer so switching tabs keeps it.
import { useCallback, useEffect, useRef, useState } from 'react';
import { detectLocalAiTools, upsertAiSquadEvent } from '../../api/aiSquad.js';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { errorText } from '../../api/shell.js';
import { COPY_MARK_MS, PULSE_NOTICE_MS, pulseEvent } from './settingsRules.js';

async function writeClipboard(value) {
  const clipboard = typeof navigator === 'undefined' ? undefined : navigator.clipboard;
  if (!clipboard?.writeText) return false;
  try {
    await clipboard.writeText(value);
    return true;
  } catch {
    return false;
  }
}

function useIntegrationInfo(active, settings, text, setMessage) {
  const [info, setInfo] = useState(null);
  const { aiApiEnabled, aiApiPort, aiApiToken } = settings;
  useEffect(() => {
    if (!active) return undefined;
    let current = true;
    runAction(ON_FAILURE.STOP, () => backendApi.getAiIntegrationInfo()).then((loaded) => {
      if (!current) return;
      if (loaded.ok) setInfo(loaded.value);
      else setMessage({ ok: false, msg: errorText(loaded.error) || text.aiLoadError });
    });
    return () => {
      current = false;
    };
  }, [active, aiApiEnabled, aiApiPort, aiApiToken, text, setMessage]);
  return [info, setInfo];
}

function useToolScan(active) {
  const [tools, setTools] = useState([]);
  const [scanning, setScanning] = useState(false);
  const scanned = useRef(false);
  const scan = useCallback(() => {
    setScanning(true);
    runAction(ON_FAILURE.STOP, () => detectLocalAiTools()).then((scanned) => {
      setTools(scanned.ok && Array.isArray(scanned.value) ? scanned.value : []);
      setScanning(false);
    });
  }, []);
  useEffect(() => {
    if (active && !scanned.current) {
      scanned.current = true;
      scan();
    }
  }, [active, scan]);
  return { tools, scanning, scan };
}

export function useAiIntegration({ active, settings, text, texts, locale, onImported }) {
  const [message, setMessage] = useState(null);
  const [info, setInfo] = useIntegrationInfo(active, settings, text, setMessage);
  const { tools, scanning, scan } = useToolScan(active);
  const [tokenShown, setTokenShown] = useState(false);
  const [confirmOpen, setConfirmOpen] = useState(false);
  const [regenerating, setRegenerating] = useState(false);
  const [copiedKey, setCopiedKey] = useState(null);
  const [pulseNotice, setPulseNotice] = useState(null);
  const copyTimer = useRef(null);
  const pulseTimer = useRef(null);

  useEffect(
    () => () => {
      clearTimeout(copyTimer.current);
      clearTimeout(pulseTimer.current);
    },
    [],
  );

  const copy = useCallback(
    async (key, value, label) => {
      if (!value) return;
      if (!(await writeClipboard(value))) {
        setMessage({ ok: false, msg: text.aiCopyError });
        return;
      }
      clearTimeout(copyTimer.current);
      setCopiedKey(key);
      copyTimer.current = setTimeout(() => setCopiedKey(null), COPY_MARK_MS);
      setMessage({ ok: true, msg: text.aiCopiedNotice(label) });
    },
    [text],
  );

  const regenerate = useCallback(async () => {
    if (regenerating) return;
    setRegenerating(true);
    const regenerated = await runAction(ON_FAILURE.STOP, () => backendApi.regenerateAiApiToken());
    if (regenerated.ok) {
      setInfo(regenerated.value);
      setConfirmOpen(false);
      setMessage({ ok: true, msg: text.aiTokenRegeneratedNotice });
      onImported?.();
    } else {
      setMessage({ ok: false, msg: errorText(regenerated.error) || text.aiRegenError });
    }
    setRegenerating(false);
  }, [regenerating, text, setInfo, onImported]);

  const pulse = useCallback(
    async (tool) => {
      await runAction(ON_FAILURE.STOP, () => upsertAiSquadEvent(pulseEvent(tool, locale)));
      clearTimeout(pulseTimer.current);
      setPulseNotice(texts.pulseSent(tool.name));
      pulseTimer.current = setTimeout(() => setPulseNotice(null), PULSE_NOTICE_MS);
    },
    [locale, texts],
  );

  const cancelCopyTimer = useCallback(() => clearTimeout(copyTimer.current), []);

  return {
    info,
    message,
    tools,
    scanning,
    scan,
    tokenShown,
    setTokenShown,
    confirmOpen,
    setConfirmOpen,
    regenerating,
    regenerate,
    copiedKey,
    copy,
    pulse,
    pulseNotice,
    cancelCopyTimer,
  };
}
