// State and actions of the quick-capture window: one line, reset on every opening.
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { useEffect, useEffectEvent, useMemo, useRef, useState } from 'react';
import { backendApi } from '../../api/backendApi.js';
import { isShortcutRegistered } from '../../api/useShortcutStatus.js';
import { listenWhileMounted } from '../../api/events.js';
import { isInsideShell } from '../../api/shell.js';
import { useImeGuard } from '../../components/useImeGuard.js';
import { resolveLocale } from '../../i18n/locale.js';
import { uiText } from '../../i18n/uiText.js';
import { classifyClipboardText, parseQuickCapture } from '../../lib/capture.js';
import { logicalDate } from '../../lib/dates.js';
import { isRunningTask } from '../../lib/focusTime.js';
import { DEFAULT_SHORTCUTS } from '../../lib/shortcutText.js';
import { keepsPriorityOverride, pickPriorityFor } from './captureDialogRules.js';
import { useSavedInRow } from './useSavedInRow.js';
import {
  EMPTY_MANUAL_RANGE,
  captureInputOf,
  isDuplicateSubmission,
  manualInstants,
  tokenOfKind,
  tokenToCancel,
  toggleEighteen,
} from './captureWindowRules.js';

const BLOOM_MS = 620;
const FOCUS_DELAY_MS = 20;

function initialConfig() {
  return {
    today: backendApi.getDefaultLogicalToday(),
    rolloverHour: 4,
    locale: resolveLocale('auto'),
    shortcut: DEFAULT_SHORTCUTS.quickCapture,
  };
}

// Pauses the other running timers of today, then focuses the new task.
async function focusOnly(taskId, today) {
  const snapshot = await backendApi.getSnapshot(today);
  for (const task of snapshot.todayTasks ?? []) {
    if (task.id !== taskId && task.status === 'pending' && isRunningTask(task)) await backendApi.toggleFocus(task.id);
  }
  await backendApi.toggleFocus(taskId);
}

// Stores one capture, then focuses it alone when asked: 'duplicate' (the same title again within
// moments), 'failed', 'focus-refused' (stored, but not focused) or 'saved'.
async function storeCapture(input, withFocus, today, lastSubmission) {
  const nowMs = Date.now();
  const previous = lastSubmission.current;
  if (isDuplicateSubmission(previous, input.title, nowMs)) return 'duplicate';
  lastSubmission.current = { title: input.title, at: nowMs };
  const created = await runAction(ON_FAILURE.STOP, () => backendApi.createTask(input));
  if (!created.ok) {
    // nothing was saved, so a retry is no duplicate
    lastSubmission.current = previous;
    return 'failed';
  }
  if (!withFocus) return 'saved';
  const focused = await runAction(ON_FAILURE.STOP, () => focusOnly(created.value.id, today));
  return focused.ok ? 'saved' : 'focus-refused';
}

// The window's settings: its logical day, rollover hour, language, and the shortcut it names.
function useCaptureConfig() {
  const [config, setConfig] = useState(initialConfig);
  const loadSettings = async () => {
    // a failed load keeps the previous values; a shortcut the desktop did not register is not named
    const [loaded, status] = await Promise.all([
      runAction(ON_FAILURE.STOP, () => backendApi.getSnapshot(backendApi.getDefaultLogicalToday())),
      runAction(ON_FAILURE.STOP, () => backendApi.getShortcutStatus()),
    ]);
    if (loaded.ok) {
      const settings = loaded.value.settings;
      const rolloverHour = settings.rolloverHour ?? 4;
      const registered = isShortcutRegistered(status.ok ? status.value : null, 'quickCapture');
      setConfig({
        today: logicalDate(new Date(), rolloverHour),
        rolloverHour,
        locale: resolveLocale(settings.language),
        shortcut: registered ? (settings.shortcutQuickCapture ?? '') : '',
      });
      if (settings.opacity != null)
        document.documentElement.style.setProperty('--panel-opacity', String(settings.opacity));
    }
  };
  return [config, loadSettings];
}

// The typed line, what it parses to, and the choices made beside it: priority, tomorrow, range,
// cancelled tokens, and the notice under it.
function useCaptureLine(config, focusLine) {
  const [line, setLine] = useState('');
  const [chosenPriority, setChosenPriority] = useState(null);
  const [tomorrowTaken, setTomorrowTaken] = useState(false);
  const [range, setRange] = useState(EMPTY_MANUAL_RANGE);
  const [cancelled, setCancelled] = useState(() => new Set());
  const [notice, setNotice] = useState('');

  const parsed = useMemo(
    () => parseQuickCapture(line, new Date(), config.rolloverHour, config.locale, cancelled),
    [line, config.rolloverHour, config.locale, cancelled],
  );

  const clear = () => {
    setLine('');
    setChosenPriority(null);
    setTomorrowTaken(false);
    setRange(EMPTY_MANUAL_RANGE);
    setNotice('');
    setCancelled(new Set());
  };

  const type = (value) => {
    const next = parseQuickCapture(value, new Date(), config.rolloverHour, config.locale, cancelled);
    if (!keepsPriorityOverride(value, next, parsed)) setChosenPriority(null);
    const newTime = tokenOfKind(next, 'timeRange');
    if (newTime && newTime.id !== tokenOfKind(parsed, 'timeRange')?.id) {
      setRange((r) => ({ ...r, startTime: '', dueTime: '' }));
    }
    setTomorrowTaken(false);
    setNotice('');
    setLine(value);
  };

  const pickPriority = (code) => {
    const picked = pickPriorityFor(line, code);
    setLine(picked.line);
    setChosenPriority(picked.override);
    focusLine();
  };

  const pressEighteen = () => {
    const next = toggleEighteen(line, range, tokenOfKind(parsed, 'timeRange'));
    setLine(next.line);
    setRange(next.range);
  };

  const changeRange = (change) =>
    setRange({
      startDate: change.startDate ?? '',
      startTime: change.startTime ?? '',
      dueDate: change.dueDate ?? '',
      dueTime: change.dueTime ?? '',
    });

  return {
    line,
    parsed,
    chosenPriority,
    tomorrowTaken,
    range,
    notice,
    setNotice,
    clear,
    type,
    pickPriority,
    pressEighteen,
    changeRange,
    cancelToken: (id) => setCancelled((set) => new Set([...set, id])),
    takeTomorrow: () => setTomorrowTaken(true),
  };
}

// The clipboard's text offered as a note (Tab attaches it), and the note attached.
function useClipboardNote() {
  const [suggestion, setSuggestion] = useState(null);
  const [note, setNote] = useState(null);
  const readClipboard = async () => {
    const read = await runAction(ON_FAILURE.STOP, () => backendApi.readClipboardText());
    setSuggestion(read.ok ? classifyClipboardText(read.value) : null);
  };
  return {
    suggestion,
    note,
    readClipboard,
    attach: () => suggestion && setNote(suggestion.content),
    remove: () => setNote(null),
    clear: () => {
      setSuggestion(null);
      setNote(null);
    },
  };
}

function hideWindow() {
  runAction(ON_FAILURE.STOP, () => backendApi.setQuickCaptureExpanded(false));
  runAction(ON_FAILURE.STOP, () => backendApi.hideQuickCapture());
}

export function useQuickCaptureWindow() {
  const inputRef = useRef(null);
  const guard = useImeGuard();
  const lastSubmission = useRef(null);
  const focusLine = () => inputRef.current?.focus();
  const [config, loadSettings] = useCaptureConfig();
  const typed = useCaptureLine(config, focusLine);
  const { line, parsed, range, setNotice } = typed;
  const run = useSavedInRow(BLOOM_MS);
  const [focusAfter, setFocusAfter] = useState(false);
  const [expanded, setExpanded] = useState(false);
  const clip = useClipboardNote();
  const { suggestion, note, readClipboard } = clip;
  const text = uiText(config.locale).quickCapture;

  const reset = (keepRun) => {
    typed.clear();
    setExpanded(false);
    clip.clear();
    if (!keepRun) {
      run.restart();
      setFocusAfter(false);
    }
  };

  const onOpened = useEffectEvent(() => {
    reset(false);
    runAction(ON_FAILURE.STOP, () => backendApi.setQuickCaptureExpanded(false));
    loadSettings();
    readClipboard();
    setTimeout(focusLine, FOCUS_DELAY_MS);
  });
  const onSettingsUpdated = useEffectEvent(() => loadSettings());
  const onMount = useEffectEvent(() => {
    focusLine();
    readClipboard();
    loadSettings();
  });

  useEffect(() => {
    onMount();
    if (!isInsideShell()) return undefined;
    const stops = [
      listenWhileMounted('quick-capture-opened', () => onOpened()),
      listenWhileMounted('settings-updated', () => onSettingsUpdated()),
    ];
    return () => stops.forEach((stop) => stop());
  }, []);

  const save = async (withFocus, stay) => {
    const input = captureInputOf(parsed, {
      range,
      today: config.today,
      tomorrowTaken: typed.tomorrowTaken,
      chosenPriority: typed.chosenPriority,
      attachedNote: note,
    });
    if (!input) return;
    const outcome = await storeCapture(input, withFocus, config.today, lastSubmission);
    if (outcome === 'duplicate') setNotice(text.duplicateGuard);
    if (outcome === 'focus-refused') {
      reset(stay);
      setNotice(text.focusSlotsFullNotice);
    }
    if (outcome !== 'saved') return;
    if (stay) {
      run.countOne();
      reset(true);
      focusLine();
      return;
    }
    reset(false);
    hideWindow();
  };

  const onKeyDown = (event) => {
    if (guard.isImeEvent(event)) return;
    if (event.key === 'Escape') {
      event.preventDefault();
      reset(false);
      hideWindow();
      return;
    }
    if (event.target !== inputRef.current) return;
    if (event.key === 'Tab') {
      if (suggestion && note === null) {
        event.preventDefault();
        clip.attach();
      }
    } else if (event.key === 'Backspace') {
      const caret = { start: event.target.selectionStart, end: event.target.selectionEnd };
      const token = tokenToCancel(line, parsed.tokens, caret);
      if (token) {
        event.preventDefault();
        typed.cancelToken(token.id);
      }
    } else if (event.key === 'Enter') {
      event.preventDefault();
      if (event.shiftKey) save(focusAfter, true);
      else if (event.metaKey || event.ctrlKey) save(true, false);
      else save(focusAfter, false);
    }
  };

  const toggleExpanded = () => {
    const next = !expanded;
    setExpanded(next);
    runAction(ON_FAILURE.STOP, () => backendApi.setQuickCaptureExpanded(next));
  };

  return {
    inputRef,
    qc: {
      guard,
      config,
      text,
      line,
      parsed,
      effectivePriority: typed.chosenPriority ?? parsed.priority,
      tomorrowTaken: typed.tomorrowTaken,
      focusAfter,
      expanded,
      range,
      hasManualRange: manualInstants(range, config.today).exists,
      suggestion,
      note,
      notice: typed.notice,
      savedInRow: run.savedInRow,
      bloom: run.bloom,
      type: typed.type,
      save,
      onKeyDown,
      cancelToken: typed.cancelToken,
      attachNote: clip.attach,
      removeNote: clip.remove,
      pickPriority: typed.pickPriority,
      pressEighteen: typed.pressEighteen,
      toggleExpanded,
      changeRange: typed.changeRange,
      takeTomorrow: typed.takeTomorrow,
      toggleFocusAfter: () => setFocusAfter((on) => !on),
    },
  };
}
