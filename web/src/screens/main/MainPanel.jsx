// The expanded face of the main window: header, banners, focus board and the today tab.
import {
  ArrowDownUp,
  Bell,
  BellOff,
  ChevronDown,
  Coffee,
  ListTodo,
  Lock,
  Headphones,
  Minimize2,
  Moon,
  Power,
  Repeat,
  RotateCcw,
  Settings,
  Sparkles,
  Sun,
  TriangleAlert,
  X,
  Zap,
} from 'lucide-react';
import { Suspense, useEffect, useMemo, useRef, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { saveAppearancePrefs } from '../../features/appearance/appearance.js';
import { useAppearance } from '../../features/appearance/useAppearance.js';
import { FocusStrip } from '../../features/focus/FocusStrip.jsx';
import { AppMark, SailIllustration, SproutMark } from '../../components/marks.jsx';
import { AmbientPopover, ambientButtonTexts } from '../../features/ambient-sound/AmbientPopover.jsx';
import { ambientSoundEngine } from '../../features/ambient-sound/AmbientSoundEngine.js';
import { useAmbientSound } from '../../features/ambient-sound/useAmbientSound.js';
import { CompanionPet } from '../../features/pet/CompanionPet.jsx';
import { defaultPetMood } from '../../features/pet/petRules.js';
import { useExitTransition } from '../../components/motion.js';
import { useMinuteTick } from '../../components/useMinuteTick.js';
import { usePopoverFocus } from '../../components/usePopoverFocus.js';
import { useProgressiveCount } from '../../components/useProgressiveCount.js';
import { confirmQuit } from '../../features/exit-ritual/exitRitualContent.js';
import { isRunningTask } from '../../lib/focusTime.js';
import { PANEL_SCREENS, preloadPanelChunks } from './lazyScreens.js';
import { uiText } from '../../i18n/uiText.js';
import { recurrenceLabelWithWeekday } from '../../lib/dates.js';
import { clockTimeOf, formatFocusMinutes } from '../../lib/timeFormat.js';
import { muteFields, remindersMutedNow } from '../../features/reminders/reminderRules.js';
import { formatShortcut, isMacPlatform } from '../../lib/shortcutText.js';
import { AddLine } from '../../features/tasks/AddLine.jsx';
import { EMPTY_EDIT_DRAFT, editDraftOf, editSaveInput } from '../../features/tasks/editDraft.js';
import { reorderedIds } from '../../features/focus/focusPlan.js';
import { focusBoardFigures, panelLists, upcomingGroups, urgentTask } from '../../features/tasks/panelLists.js';
import { badgeStyleOf, taskCopyText } from '../../features/tasks/priorityStyles.js';
import { minutesLeft } from '../../features/recently-deleted/recentDeleted.js';
import { RolloverBanner } from '../../features/tasks/RolloverBanner.jsx';
import { TaskCard } from '../../features/tasks/TaskCard.jsx';
import { EmptyTodayStarter, StarterBanner } from '../../features/onboarding/StarterBanner.jsx';
import { hasPendingOnboardingTask } from '../../features/onboarding/seeding.js';

const COPIED_MS = 1_500;
const LANDING_MS = 1_750;
const RELAY_MS = 6_200;

function useTimedSet(ms) {
  const [ids, setIds] = useState(() => new Set());
  const add = (id) => {
    setIds((s) => new Set(s).add(id));
    setTimeout(() => {
      setIds((s) => {
        const next = new Set(s);
        next.delete(id);
        return next;
      });
    }, ms);
  };
  return [ids, add];
}

function Popover({ open, onClose, className, children }) {
  const ref = useRef(null);
  usePopoverFocus(open, ref);
  useEffect(() => {
    if (!open) return undefined;
    const onDown = (e) => {
      if (ref.current && !ref.current.contains(e.target) && !e.target.closest?.('[data-popover-anchor]')) onClose();
    };
    const onKey = (e) => e.key === 'Escape' && onClose();
    document.addEventListener('mousedown', onDown);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onDown);
      document.removeEventListener('keydown', onKey);
    };
  }, [open, onClose]);
  if (!open) return null;
  return (
    <div ref={ref} className={`qm-popover ${className}`} data-no-drag="true" tabIndex={-1}>
      {children}
    </div>
  );
}

// The header's pet: its mood follows the running timer, the banners and a finished day.
function HeaderPet({ p, mirror }) {
  if (mirror.prefs.petMode === 'off' || p.presentationDnd) return null;
  const today = p.snapshot.todayTasks ?? [];
  const pending = today.filter((t) => t.status === 'pending');
  const focusing = pending.some((t) => t.isFocused && t.focusStartedAt);
  const reminder = Boolean(p.activePeriodicReminder || p.activeTaskAlert);
  const allDone = pending.length === 0 && today.some((t) => t.status === 'completed');
  return (
    <CompanionPet
      variant={mirror.prefs.petVariant}
      mood={defaultPetMood(focusing, false, reminder, allDone)}
      locale={p.locale}
      size={24}
      showBubble
      bubbleAlign="left"
      focusedSec={p.todayFocusedSec}
    />
  );
}

function AmbientButton({ p, onOpenQuickGuide }) {
  const [open, setOpen] = useState(false);
  const ambient = useAmbientSound();
  const texts = ambientButtonTexts(p.locale);
  const playing = ambient.kind !== 'off';
  const tone = p.presentationDnd ? ' is-amber' : open || playing ? ' is-emerald' : '';
  return (
    <span className="qm-anchor">
      <button
        type="button"
        data-popover-anchor=""
        data-ambient-button=""
        className={`qm-icon-button${tone}`}
        title={texts.title}
        aria-label={texts.name}
        aria-expanded={open}
        aria-haspopup="dialog"
        onClick={() => setOpen(!open)}
      >
        <Headphones size={14} />
        {p.presentationDnd ? (
          <span className="qm-dot is-amber" />
        ) : playing && !ambient.mutedByDnd ? (
          <span className="qm-dot is-emerald qm-idle-breathe" />
        ) : null}
      </button>
      <AmbientPopover
        open={open}
        locale={p.locale}
        state={ambient}
        presentationDnd={p.presentationDnd}
        onSelectKind={(kind) => ambientSoundEngine.setKind(kind)}
        onChangeVolume={(v) => ambientSoundEngine.setVolume(v)}
        onTogglePresentationDnd={p.onTogglePresentationDnd}
        onOpenQuickGuide={onOpenQuickGuide}
        onClose={() => setOpen(false)}
      />
    </span>
  );
}

function Header({ p, text, mirror, muted, onQuickCapture, onQuit, onOpenSettings, onOpenQuickGuide }) {
  const [aiOpen, setAiOpen] = useState(false);
  const [muteOpen, setMuteOpen] = useState(false);
  const settings = p.snapshot.settings;
  const mac = isMacPlatform();
  const quickKey = settings.shortcutQuickCapture
    ? formatShortcut(settings.shortcutQuickCapture, { compact: true })
    : mac
      ? '⌘K'
      : 'Ctrl+K';
  const showAi = settings.aiApiEnabled || p.aiActivities.length > 0;
  const showClickThrough = mirror.prefs.enableClickThroughLock || p.clickThrough;

  const onPointerDown = (e) => {
    if (e.button !== 0) return;
    if (e.target.closest('button, input, textarea, select, [data-no-drag="true"]')) return;
    runAction(ON_FAILURE.STOP, () => backendApi.startWindowDrag());
  };
  const mute = (choice) => {
    setMuteOpen(false);
    runAction(ON_FAILURE.STOP, () => p.onSaveSettings({ ...settings, ...muteFields(choice, new Date()) }));
  };
  const toggleTheme = () => saveAppearancePrefs({ mode: mirror.isDark ? 'light' : 'dark' });

  return (
    <header
      className="qm-panel-header"
      title={text.headerTitleTooltip}
      onMouseDown={onPointerDown}
      onDoubleClick={(e) => {
        if (p.modeSwitchOffered !== false && !e.target.closest('button')) p.onCollapseCapsule();
      }}
    >
      <AppMark size={20} />
      <span className="qm-panel-title font-display">Quillmere</span>
      <HeaderPet p={p} mirror={mirror} />
      {showAi ? (
        <span className="qm-anchor">
          <button
            type="button"
            data-popover-anchor=""
            aria-haspopup="dialog"
            aria-expanded={aiOpen}
            className={`qm-ai-button ${p.activeAiRibbon ? 'is-lit' : ''}`}
            title={text.aiTitle}
            onClick={() => {
              setMuteOpen(false);
              setAiOpen(!aiOpen);
            }}
          >
            <Sparkles size={12} />
            {text.aiLabel}
          </button>
          <Popover open={aiOpen} onClose={() => setAiOpen(false)} className="qm-ai-popover">
            <div className="qm-popover-title">{text.aiPopoverTitle}</div>
            {p.aiActivities.length === 0 ? <div className="qm-muted">{text.aiPopoverEmpty}</div> : null}
            {p.aiActivities.slice(0, 5).map((item) => (
              <div key={item.id} className="qm-ai-item" data-ai-item="">
                <div className="qm-ai-item-text">{item.detail || item.title}</div>
                <div className="qm-ai-item-meta">
                  {clockTimeOf(new Date(item.timestamp).toISOString())}
                  {item.sourceApp ? ` · ${item.sourceApp}` : ''}
                </div>
                {item.taskId && (item.kind === 'created' || item.kind === 'completed') ? (
                  <button
                    type="button"
                    className="qm-chip"
                    onClick={() => {
                      setAiOpen(false);
                      p.onUndoAiActivity(item);
                    }}
                  >
                    {text.undo}
                  </button>
                ) : null}
              </div>
            ))}
          </Popover>
        </span>
      ) : null}
      <span className="qm-grow" />
      <button
        type="button"
        className="qm-icon-button"
        title={text.quickCaptureTitle(quickKey)}
        aria-label={text.quickCaptureName}
        onClick={onQuickCapture}
      >
        <Zap size={14} />
      </button>
      {showClickThrough ? (
        <button
          type="button"
          className={`qm-icon-button ${p.clickThrough ? 'is-rose' : ''}`}
          title={text.clickThroughTitle(formatShortcut(settings.shortcutClickThrough))}
          onClick={() => runAction(ON_FAILURE.STOP, () => backendApi.setClickThrough(!p.clickThrough))}
        >
          <Lock size={14} />
        </button>
      ) : null}
      <span className="qm-anchor">
        <button
          type="button"
          data-popover-anchor=""
          data-mute-button=""
          aria-haspopup="menu"
          aria-expanded={muteOpen}
          className={`qm-icon-button ${muted ? 'is-amber' : ''}`}
          title={muted ? text.muteTitleMuted : text.muteTitleActive}
          onClick={() => {
            setAiOpen(false);
            setMuteOpen(!muteOpen);
          }}
        >
          {muted ? <BellOff size={14} /> : <Bell size={14} />}
        </button>
        <Popover open={muteOpen} onClose={() => setMuteOpen(false)} className="qm-mute-menu">
          <button type="button" onClick={() => mute('hour')}>
            {text.mute1h}
          </button>
          <button type="button" onClick={() => mute('twoHours')}>
            {text.mute2h}
          </button>
          <button type="button" onClick={() => mute('today')}>
            {text.muteToday}
          </button>
          <button type="button" onClick={() => mute('indefinitely')}>
            {text.muteForever}
          </button>
          {muted ? (
            <button type="button" onClick={() => mute('off')}>
              {text.muteOff}
            </button>
          ) : null}
        </Popover>
      </span>
      <AmbientButton p={p} onOpenQuickGuide={onOpenQuickGuide} />
      <button
        type="button"
        className="qm-icon-button qm-theme-button"
        title={text.themeTitle}
        aria-label={text.themeName}
        onClick={toggleTheme}
        onContextMenu={(e) => {
          e.preventDefault();
          saveAppearancePrefs({ mode: 'system' });
        }}
      >
        {mirror.isDark ? <Sun size={14} /> : <Moon size={14} />}
        {mirror.prefs.mode === 'system' ? <span className="qm-dot is-emerald" /> : null}
      </button>
      <button
        type="button"
        className="qm-icon-button"
        title={text.settingsTitle}
        aria-label={text.settingsTitle}
        data-open-settings=""
        onClick={onOpenSettings}
      >
        <Settings size={14} />
      </button>
      {p.modeSwitchOffered !== false ? (
        <button
          type="button"
          className="qm-collapse-pill"
          title={text.collapseCapsuleTitle}
          data-collapse=""
          onClick={p.onCollapseCapsule}
        >
          <Minimize2 size={12} />
          {text.collapseCapsule}
        </button>
      ) : null}
      <span className="qm-divider" />
      <button
        type="button"
        className="qm-icon-button"
        title={text.quitTitle}
        aria-label={text.quitName}
        onClick={onQuit}
      >
        <Power size={14} />
      </button>
    </header>
  );
}

function FocusBoardToggle({ text, minutes, completed, open, onToggle }) {
  const figures = focusBoardFigures(minutes);
  return (
    <button
      type="button"
      className="qm-board-toggle"
      title={text.focusBoardTitle}
      data-focus-board-toggle=""
      onClick={onToggle}
    >
      <svg width="16" height="16" viewBox="0 0 16 16" aria-hidden="true">
        <circle cx="8" cy="8" r="7" fill="none" stroke="var(--qm-border-strong)" strokeWidth="1.6" />
        <circle
          cx="8"
          cy="8"
          r="7"
          fill="none"
          stroke="var(--qm-emerald)"
          strokeWidth="1.6"
          strokeDasharray="43.98"
          strokeDashoffset={figures.toggleOffset}
          transform="rotate(-90 8 8)"
        />
      </svg>
      <span className="qm-board-bars">
        {figures.toggleBars.map((h, i) => (
          <span key={i} style={{ height: `${h}%`, opacity: 0.55 + 0.12 * i }} />
        ))}
      </span>
      <span className="qm-board-dots">
        {completed.length === 0 ? <span className="qm-dot is-hollow" /> : null}
        {completed.slice(0, 5).map((t) => (
          <span key={t.id} className="qm-dot is-emerald" />
        ))}
        {completed.length > 5 ? <span className="qm-board-more">+{completed.length - 5}</span> : null}
      </span>
      <ChevronDown size={12} style={{ transform: open ? 'rotate(180deg)' : 'none', transition: 'transform 200ms' }} />
    </button>
  );
}

function FocusBoard({ text, minutes, completed, onRestore }) {
  const figures = focusBoardFigures(minutes);
  const [selected, setSelected] = useState(null);
  const shownTask = completed.find((t) => t.id === selected) ?? completed[0] ?? null;
  return (
    <div className="qm-board" data-focus-board="">
      <div className="qm-board-card" title={text.boardTimeTitle}>
        <svg width="42" height="42" viewBox="0 0 42 42" aria-hidden="true">
          <circle cx="21" cy="21" r="18" fill="none" stroke="var(--qm-border-strong)" strokeWidth="3" />
          <circle
            cx="21"
            cy="21"
            r="18"
            fill="none"
            stroke="var(--qm-emerald)"
            strokeWidth="3"
            strokeDasharray="113.1"
            strokeDashoffset={figures.boardOffset}
            transform="rotate(-90 21 21)"
          />
        </svg>
        <div>
          <div className="qm-muted">{text.boardTimeLabel}</div>
          <div className="qm-board-value">{formatFocusMinutes(minutes * 60)}</div>
          <div className="qm-muted">{minutes === 0 ? text.boardTimeZero : text.boardTimeSome}</div>
        </div>
        <span className="qm-board-bars is-large">
          {figures.bars.map((h, i) => (
            <span key={i} style={{ height: `${h}%`, opacity: 0.4 + 0.14 * i }} />
          ))}
        </span>
      </div>
      <div className="qm-board-card" title={text.boardDoneTitle}>
        <div className="qm-muted">
          {text.boardDoneLabel} · {text.boardDoneCount(completed.length)}
        </div>
        {completed.length === 0 ? <div className="qm-muted">{text.boardDoneEmpty}</div> : null}
        <div className="qm-board-sprouts">
          {completed.slice(0, 8).map((t) => (
            <button
              key={t.id}
              type="button"
              className={`qm-sprout ${shownTask?.id === t.id ? 'is-selected' : ''}`}
              title={t.title}
              onClick={() => setSelected(t.id)}
            >
              <SproutMark size={18} />
            </button>
          ))}
        </div>
        {shownTask ? (
          <div className="qm-board-selected">
            <span className="qm-ellipsis">{shownTask.title}</span>
            <button
              type="button"
              className="qm-icon-button"
              title={text.restorePendingTitle}
              onClick={() => onRestore(shownTask)}
            >
              <RotateCcw size={11} />
            </button>
          </div>
        ) : null}
      </div>
    </div>
  );
}

function Section({ heading, open, onToggle, children, name }) {
  return (
    <section className="qm-section" data-section={name}>
      <button type="button" className="qm-section-head" onClick={onToggle}>
        <ChevronDown size={11} style={{ transform: open ? 'none' : 'rotate(-90deg)' }} />
        {heading}
      </button>
      {open ? <div className="qm-section-body">{children}</div> : null}
    </section>
  );
}

export default function MainPanel(p) {
  const { snapshot, locale } = p;
  const settings = snapshot.settings;
  const logicalToday = snapshot.logicalToday;
  const text = uiText(locale).panel;
  const mirror = useAppearance();
  const addInputRef = useRef(null);
  // Overdue marks, the urgent banner and the order follow the clock, not only the next reload.
  const now = useMinuteTick();
  const muted = remindersMutedNow(settings, now);

  const [settingsOpen, setSettingsOpen] = useState(false);
  const [guideOpen, setGuideOpen] = useState(false);
  const guide = useExitTransition(guideOpen);
  const [boardOpen, setBoardOpen] = useState(false);
  const [editingId, setEditingId] = useState(null);
  const [editDraft, setEditDraft] = useState(EMPTY_EDIT_DRAFT);
  const [copiedId, setCopiedId] = useState(null);
  const [expanded, setExpanded] = useState(() => new Set());
  const [subtaskDrafts, setSubtaskDrafts] = useState({});
  const [stripCollapsed, setStripCollapsed] = useState(false);
  const [completedOpen, setCompletedOpen] = useState(false);
  const [upcomingOpen, setUpcomingOpen] = useState(true);
  const [deletedOpen, setDeletedOpen] = useState(false);
  const [landing, addLanding] = useTimedSet(LANDING_MS);
  const [relayTask, setRelayTask] = useState(null);
  const [relayHovered, setRelayHovered] = useState(false);
  const draggedId = useRef(null);
  const [captureOpen, setCaptureOpen] = useState(false);
  const [ritualOpen, setRitualOpen] = useState(false);
  const captureDialog = useExitTransition(captureOpen);
  const ritualDialog = useExitTransition(ritualOpen);

  const lists = useMemo(() => panelLists(snapshot, now), [snapshot, now]);
  const [nextShown, nextEndRef] = useProgressiveCount(lists.next.length);
  const groups = useMemo(() => upcomingGroups(snapshot, text, now), [snapshot, text, now]);
  const highlighted = useMemo(
    () => new Set([...p.aiHighlightedTaskIds, ...landing]),
    [p.aiHighlightedTaskIds, landing],
  );
  const urgent = p.activeTaskAlert ? null : urgentTask(lists.pending, settings, now);
  const focusedMinutes = Math.max(0, Math.round(p.todayFocusedSec / 60));

  // The relay clears 6.2 s after it is set or after the pointer leaves it.
  useEffect(() => {
    if (!relayTask || relayHovered) return undefined;
    const timer = setTimeout(() => setRelayTask(null), RELAY_MS);
    return () => clearTimeout(timer);
  }, [relayTask, relayHovered]);

  useEffect(() => {
    const onKey = (e) => {
      if ((e.metaKey || e.ctrlKey) && String(e.key).toLowerCase() === 'k') {
        e.preventDefault();
        setCaptureOpen((open) => !open);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  useEffect(() => preloadPanelChunks(), []);

  const refresh = () => p.onRefresh();

  const complete = async (task) => {
    let candidate = null;
    if (task.status === 'pending' && task.isFocused && lists.focused.length === 1) candidate = lists.next[0] ?? null;
    if (task.status === 'completed') addLanding(task.id);
    await p.onToggleCompleteWithUndo(task);
    if (candidate) {
      setRelayHovered(false);
      setRelayTask(candidate);
    }
  };
  const toggleFocus = (id) => {
    setRelayTask(null);
    addLanding(id);
    return p.onToggleFocus(id);
  };

  const onDrop = (targetId) => {
    const dragged = draggedId.current;
    if (settings.sortMode !== 'manual' || !dragged) return;
    const ordered = reorderedIds(
      lists.pending.map((t) => t.id),
      dragged,
      targetId,
    );
    if (!ordered) return;
    draggedId.current = null;
    runAction(ON_FAILURE.STOP, () => backendApi.reorderTasks(ordered).then(refresh));
  };

  const cardCallbacks = {
    onToggleComplete: complete,
    onToggleFocus: toggleFocus,
    onAddToFocusQueue: (id) => {
      addLanding(id);
      return p.onAddToFocusQueue(id);
    },
    onDefer1h: (id) => runAction(ON_FAILURE.STOP, () => backendApi.deferTask(id, '+1h', logicalToday).then(refresh)),
    onMoveTomorrow: (id) =>
      runAction(ON_FAILURE.STOP, () => backendApi.deferTask(id, 'tomorrow', logicalToday).then(refresh)),
    onCopyTask: (task) =>
      runAction(ON_FAILURE.STOP, async () => {
        await navigator.clipboard.writeText(taskCopyText(task));
        setCopiedId(task.id);
        setTimeout(() => setCopiedId((id) => (id === task.id ? null : id)), COPIED_MS);
      }),
    onSoftDelete: (task) => runAction(ON_FAILURE.STOP, () => p.onSoftDeleteWithUndo(task)),
    onOpenEditor: (task) => {
      if (editingId === task.id) {
        setEditingId(null);
        return;
      }
      setEditDraft(editDraftOf(task, logicalToday));
      setEditingId(task.id);
    },
    onChangeEditDraft: (updater) => setEditDraft((d) => (typeof updater === 'function' ? updater(d) : updater)),
    onCancelEdit: () => setEditingId(null),
    onSaveEdit: (task) =>
      runAction(ON_FAILURE.STOP, () =>
        backendApi.updateTask(editSaveInput(task, editDraft, logicalToday)).then(() => {
          setEditingId(null);
          return refresh();
        }),
      ),
    onRenameTitle: (id, title) => runAction(ON_FAILURE.STOP, () => backendApi.updateTask({ id, title }).then(refresh)),
    onToggleSubtaskDrawer: (id) =>
      setExpanded((s) => {
        const next = new Set(s);
        if (next.has(id)) next.delete(id);
        else next.add(id);
        return next;
      }),
    onToggleSubtask: p.onToggleSubtask,
    onReorderSubtasks: p.onReorderSubtasks,
    onDeleteSubtask: (subtaskId) => runAction(ON_FAILURE.STOP, () => backendApi.deleteSubtask(subtaskId).then(refresh)),
    onChangeSubtaskDraft: (id, value) => setSubtaskDrafts((d) => ({ ...d, [id]: value })),
    onAddSubtask: (id) => {
      const title = (subtaskDrafts[id] ?? '').trim();
      if (!title) return;
      runAction(ON_FAILURE.STOP, () =>
        backendApi.addSubtask(id, title).then(() => {
          setSubtaskDrafts((d) => ({ ...d, [id]: '' }));
          return refresh();
        }),
      );
    },
    onDragStart: (id) => {
      draggedId.current = id;
    },
    onDrop,
  };

  const captureTask = async (capture) => {
    const created = await backendApi.createTask({
      title: capture.title,
      priority: capture.priority,
      estimatedMin: capture.estimatedMin ?? null,
      startAt: capture.startAt ?? null,
      dueAt: capture.dueAt ?? null,
      scheduledDate: capture.scheduledDate,
      recurrence: capture.recurrence ?? null,
    });
    await refresh();
    if (capture.focusImmediately && created?.scheduledDate === logicalToday) await p.onToggleFocus(created.id);
  };

  const quit = () =>
    confirmQuit({
      focusedTasks: lists.focused,
      toggleFocus: backendApi.toggleFocus,
      quitApp: backendApi.quitApp,
      silenceAmbient: () => ambientSoundEngine.setKind('off'),
    });

  const relayShown = relayTask && lists.focused.length === 0 && lists.next.some((t) => t.id === relayTask.id);
  const upcomingCount = groups.reduce((n, g) => n + g.real.length + g.projected.length, 0);
  const alert = p.activeTaskAlert;

  return (
    <div className="qm-panel-frame">
      <div
        id="qm-main-panel-card"
        className="glass-surface qm-panel-card"
        data-settings-open={settingsOpen ? 'true' : undefined}
      >
        <Header
          p={p}
          text={text}
          mirror={mirror}
          muted={muted}
          onQuickCapture={() => setCaptureOpen(true)}
          onQuit={() => setRitualOpen(true)}
          onOpenSettings={() => setSettingsOpen(true)}
          onOpenQuickGuide={() => setGuideOpen(true)}
        />
        {p.clickThrough ? (
          <div className="qm-banner is-rose" data-keep-with-settings="">
            {text.clickThroughPrefix}
            <kbd className="qm-kbd">{formatShortcut(settings.shortcutClickThrough)}</kbd>
            {text.clickThroughSuffix}
          </div>
        ) : null}
        {p.presentationDnd ? (
          <div className="qm-banner is-amber" data-keep-with-settings="">
            <span className="qm-grow">{text.presentationBanner}</span>
            {p.onTogglePresentationDnd ? (
              <button type="button" className="qm-chip" onClick={p.onTogglePresentationDnd}>
                {text.exit}
              </button>
            ) : null}
          </div>
        ) : null}
        {settingsOpen ? (
          <Suspense fallback={null}>
            <PANEL_SCREENS.SettingsDrawer
              locale={locale}
              settings={settings}
              backupStatus={snapshot.backupStatus}
              logicalToday={logicalToday}
              onSaveSettings={p.onSaveSettings}
              onClose={() => setSettingsOpen(false)}
              onImported={p.onRefresh}
              onPreviewPeriodic={p.onPreviewPeriodic}
              onPreviewTaskAlert={p.onPreviewTaskAlert}
              onSimulateAiActivity={p.onSimulateAiActivity}
              onOpenQuickGuide={() => setGuideOpen(true)}
            />
          </Suspense>
        ) : null}
        <div className="qm-tab-row">
          <span className="qm-tab is-active">
            <ListTodo size={12} />
            {text.tabToday}
          </span>
          <span className="qm-grow" />
          <button
            type="button"
            className="qm-chip"
            title={text.sortTitle}
            aria-label={text.sortTitle}
            data-sort-toggle=""
            onClick={() =>
              runAction(ON_FAILURE.STOP, () =>
                p.onSaveSettings({ ...settings, sortMode: settings.sortMode === 'smart' ? 'manual' : 'smart' }),
              )
            }
          >
            <ArrowDownUp size={11} />
            {settings.sortMode === 'manual' ? text.sortManual : text.sortSmart}
          </button>
          <FocusBoardToggle
            text={text}
            minutes={focusedMinutes}
            completed={lists.completed}
            open={boardOpen}
            onToggle={() => setBoardOpen(!boardOpen)}
          />
        </div>
        {boardOpen ? (
          <FocusBoard text={text} minutes={focusedMinutes} completed={lists.completed} onRestore={complete} />
        ) : null}
        {p.activePeriodicReminder ? (
          <div className="qm-banner is-accent" data-periodic-banner="">
            <Coffee size={13} />
            <div className="qm-grow">
              <div className="qm-banner-heading">{text.periodicLabel(p.activePeriodicReminder.intervalMin)}</div>
              <div>{p.activePeriodicReminder.title}</div>
            </div>
            <button type="button" className="qm-chip" onClick={p.onDismissPeriodic}>
              {text.gotIt}
            </button>
            <button type="button" className="qm-chip" onClick={p.onSnoozePeriodic}>
              {text.snooze10m}
            </button>
          </div>
        ) : null}
        {p.activeAiRibbon ? (
          <div
            className="qm-banner is-accent qm-ai-ribbon"
            data-ai-ribbon=""
            onMouseEnter={() => p.onPauseAiRibbon(true)}
            onMouseLeave={() => p.onPauseAiRibbon(false)}
          >
            <Sparkles size={13} />
            <span className="qm-grow qm-ellipsis">{p.activeAiRibbon.detail || p.activeAiRibbon.title}</span>
            {p.activeAiRibbon.taskId &&
            (p.activeAiRibbon.kind === 'created' || p.activeAiRibbon.kind === 'completed') ? (
              <button type="button" className="qm-chip" onClick={() => p.onUndoAiActivity(p.activeAiRibbon)}>
                {text.undo}
              </button>
            ) : null}
            <button type="button" className="qm-icon-button" aria-label={text.dismissAi} onClick={p.onDismissAiRibbon}>
              <X size={12} />
            </button>
          </div>
        ) : null}
        {alert ? (
          <div className="qm-banner is-rose" data-task-alert="">
            <TriangleAlert size={13} />
            <div className="qm-grow">
              <div className="qm-banner-heading">{alert.subtitle}</div>
              <div>{alert.title}</div>
            </div>
            {alert.taskId ? (
              <>
                <button type="button" className="qm-chip" onClick={() => p.onFocusAlertTask(alert.taskId)}>
                  {text.focusNow}
                </button>
                <button type="button" className="qm-chip" onClick={() => p.onDeferAlertTask(alert.taskId)}>
                  {text.defer1h}
                </button>
              </>
            ) : null}
            <button type="button" className="qm-chip" onClick={p.onDismissTaskAlert}>
              {alert.isPreview ? text.closePreview : text.gotIt}
            </button>
          </div>
        ) : null}
        <div className="qm-today">
          {urgent ? (
            <div className="qm-banner is-rose" data-urgent-banner="">
              <TriangleAlert size={13} />
              <div className="qm-grow">
                <div className="qm-banner-heading">
                  {urgent.dueAt && new Date(urgent.dueAt) < now ? text.taskOverdue : text.taskDueSoon}
                </div>
                <div className="qm-ellipsis">{urgent.title}</div>
              </div>
              <button type="button" className="qm-chip" onClick={() => toggleFocus(urgent.id)}>
                {text.focusNow}
              </button>
              <button type="button" className="qm-chip" onClick={() => cardCallbacks.onDefer1h(urgent.id)}>
                {text.defer1h}
              </button>
            </div>
          ) : null}
          <RolloverBanner
            rolloverTasks={snapshot.rolloverTasks}
            locale={locale}
            onMoveAll={() =>
              runAction(ON_FAILURE.STOP, () =>
                backendApi
                  .rolloverTasks(
                    'move_all',
                    snapshot.rolloverTasks.map((t) => t.id),
                    logicalToday,
                  )
                  .then(refresh),
              )
            }
            onAbandonAll={() =>
              runAction(ON_FAILURE.STOP, () =>
                backendApi
                  .rolloverTasks(
                    'abandon_all',
                    snapshot.rolloverTasks.map((t) => t.id),
                    logicalToday,
                  )
                  .then(refresh),
              )
            }
          />
          {hasPendingOnboardingTask(snapshot.todayTasks) ? (
            <StarterBanner locale={locale} onOpenGuide={() => setGuideOpen(true)} onClear={p.onClearOnboardingTasks} />
          ) : null}
          <FocusStrip
            focusedTasks={lists.focused}
            locale={locale}
            collapsed={stripCollapsed}
            showFocusStateBadges={mirror.prefs.showFocusStateBadges}
            highlightedTaskIds={highlighted}
            onToggleCollapse={() => setStripCollapsed(!stripCollapsed)}
            onToggleFocus={toggleFocus}
            onToggleComplete={complete}
            onStopFocus={(id) => {
              addLanding(id);
              return p.onStopFocus(id);
            }}
            onSetFocusState={p.onSetFocusState}
            onJumpToSource={p.onJumpToSource}
            onToggleSubtask={p.onToggleSubtask}
            onAddSubtask={(taskId, title) =>
              runAction(ON_FAILURE.STOP, () => backendApi.addSubtask(taskId, title).then(refresh))
            }
          />
          {relayShown ? (
            <div
              className="qm-banner is-emerald"
              onMouseEnter={() => setRelayHovered(true)}
              onMouseLeave={() => setRelayHovered(false)}
            >
              <span className="qm-grow">{text.relayText}</span>
              <button type="button" className="qm-chip is-emerald" onClick={() => toggleFocus(relayTask.id)}>
                {text.relayStart}
              </button>
              <button
                type="button"
                className="qm-icon-button"
                aria-label={text.dismissRelay}
                onClick={() => setRelayTask(null)}
              >
                <X size={12} />
              </button>
            </div>
          ) : null}
          <AddLine
            ref={addInputRef}
            locale={locale}
            logicalToday={logicalToday}
            rolloverHour={settings.rolloverHour}
            onCreate={async (input) => {
              await backendApi.createTask(input);
              await refresh();
            }}
          />
          <div className="qm-scroll qm-today-lists">
            {lists.focused.length > 0 && lists.next.length > 0 ? (
              <div className="qm-list-heading">{text.nextHeading(lists.next.length)}</div>
            ) : null}
            {lists.next.slice(0, nextShown).map((task) => (
              <TaskCard
                key={task.id}
                task={task}
                locale={locale}
                logicalToday={logicalToday}
                now={now}
                sortMode={settings.sortMode}
                isEditing={editingId === task.id}
                editDraft={editDraft}
                isSubtasksExpanded={expanded.has(task.id)}
                subtaskDraft={subtaskDrafts[task.id] ?? ''}
                copied={copiedId === task.id}
                aiHighlighted={p.aiHighlightedTaskIds.has(task.id)}
                landingHighlighted={landing.has(task.id)}
                {...cardCallbacks}
              />
            ))}
            {nextShown < lists.next.length ? <div ref={nextEndRef} className="qm-list-end" data-list-end="" /> : null}
            {lists.pending.length === 0 && lists.completed.length > 0 ? (
              <div className="qm-empty" data-empty="all-clear">
                <SailIllustration />
                <span className="qm-pill is-emerald">{text.allClear(lists.completed.length)}</span>
              </div>
            ) : null}
            {lists.pending.length === 0 && lists.completed.length === 0 ? (
              <div className="qm-empty" data-empty="nothing">
                <div style={{ transform: 'scale(0.9)' }}>
                  <SailIllustration />
                </div>
                <div className="qm-empty-heading">{text.emptyHeading}</div>
                <div className="qm-muted">{text.emptySub}</div>
                <div className="qm-examples">
                  {text.examples.map((line) => (
                    <button
                      key={line}
                      type="button"
                      className="qm-example"
                      onClick={() => {
                        const input = addInputRef.current;
                        if (!input) return;
                        const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
                        setter.call(input, line);
                        input.dispatchEvent(new Event('input', { bubbles: true }));
                        input.focus();
                      }}
                    >
                      <span className="qm-grow">{line}</span>
                      <span className="qm-example-tag">{text.exampleTag}</span>
                    </button>
                  ))}
                </div>
                <EmptyTodayStarter
                  locale={locale}
                  onLoad={p.onReplayOnboardingTasks}
                  onOpenGuide={() => setGuideOpen(true)}
                />
              </div>
            ) : null}
            {lists.pending.length > 0 && lists.next.length === 0 ? (
              <div className="qm-all-focused">{text.allFocused}</div>
            ) : null}
            {groups.length > 0 ? (
              <Section
                name="upcoming"
                heading={text.upcomingHeading(upcomingCount)}
                open={upcomingOpen}
                onToggle={() => setUpcomingOpen(!upcomingOpen)}
              >
                {groups.map((group) => (
                  <div key={group.date} className="qm-upcoming-day">
                    <div className="qm-muted">{group.label}</div>
                    {group.real.map((task) => (
                      <div key={task.id} className="qm-row" data-upcoming={task.id}>
                        <button
                          type="button"
                          className="qm-row-circle"
                          title={text.completeTitle}
                          onClick={() => complete(task)}
                        />
                        {task.priority === 'P0' || task.priority === 'P1' ? (
                          <span className="qm-priority-badge" style={badgeStyleOf(task.priority)}>
                            {task.priority}
                          </span>
                        ) : null}
                        <span className="qm-grow qm-ellipsis">{task.title}</span>
                        {(clockTimeOf(task.startAt) ?? clockTimeOf(task.dueAt)) ? (
                          <span className="qm-mono qm-muted">
                            {clockTimeOf(task.startAt) ?? clockTimeOf(task.dueAt)}
                          </span>
                        ) : null}
                        {task.recurrence ? <Repeat size={10} className="qm-amber" /> : null}
                        <button
                          type="button"
                          className="qm-chip"
                          onClick={() =>
                            runAction(ON_FAILURE.STOP, () =>
                              backendApi.updateTask({ id: task.id, scheduledDate: logicalToday }).then(refresh),
                            )
                          }
                        >
                          {text.moveToday}
                        </button>
                      </div>
                    ))}
                    {group.projected.map((task) => (
                      <div key={`projected-${task.id}`} className="qm-row is-projected">
                        <Repeat size={10} className="qm-amber" />
                        <span className="qm-grow qm-ellipsis">{task.title}</span>
                        <span className="qm-muted">
                          {recurrenceLabelWithWeekday(task.recurrence, task.scheduledDate, locale)}
                        </span>
                      </div>
                    ))}
                  </div>
                ))}
              </Section>
            ) : null}
            {lists.completed.length > 0 ? (
              <Section
                name="completed"
                heading={text.completedHeading(lists.completed.length)}
                open={completedOpen}
                onToggle={() => setCompletedOpen(!completedOpen)}
              >
                {lists.completed.map((task) => (
                  <div key={task.id} className="qm-row is-done" data-completed={task.id}>
                    <span className="qm-grow qm-ellipsis">{task.title}</span>
                    <button
                      type="button"
                      className="qm-chip"
                      title={text.restorePendingTitle}
                      onClick={() => complete(task)}
                    >
                      {text.restore}
                    </button>
                  </div>
                ))}
              </Section>
            ) : null}
            {p.recentDeletedTasks.length > 0 ? (
              <Section
                name="deleted"
                heading={text.deletedHeading(p.recentDeletedTasks.length)}
                open={deletedOpen}
                onToggle={() => setDeletedOpen(!deletedOpen)}
              >
                {p.recentDeletedTasks.map((entry) => (
                  <div key={entry.id} className="qm-row" data-deleted={entry.id}>
                    <span className="qm-grow qm-ellipsis">{entry.title}</span>
                    <span className="qm-mono qm-muted">{text.minutesLeft(minutesLeft(entry))}</span>
                    <button
                      type="button"
                      className="qm-chip"
                      onClick={() =>
                        runAction(ON_FAILURE.STOP, () =>
                          p.onRestoreDeletedTask(entry.id).then(() => addLanding(entry.id)),
                        )
                      }
                    >
                      {text.undoDelete}
                    </button>
                  </div>
                ))}
              </Section>
            ) : null}
          </div>
        </div>
        <Suspense fallback={null}>
          {captureDialog.mounted ? (
            <PANEL_SCREENS.QuickCaptureModal
              open={captureOpen}
              exiting={captureDialog.exiting}
              locale={locale}
              rolloverHour={settings.rolloverHour}
              logicalToday={logicalToday}
              shortcutLabel={settings.shortcutQuickCapture}
              onClose={() => setCaptureOpen(false)}
              onCapture={captureTask}
            />
          ) : null}
          {ritualDialog.mounted ? (
            <PANEL_SCREENS.ExitRitualModal
              exiting={ritualDialog.exiting}
              locale={locale}
              completedCount={lists.completed.length}
              pendingCount={lists.pending.length}
              todayFocusedSec={p.todayFocusedSec}
              hasRunningFocus={lists.focused.some(isRunningTask)}
              onStay={() => setRitualOpen(false)}
              onSwitchToCapsule={() => {
                setRitualOpen(false);
                p.onCollapseCapsule();
              }}
              onConfirmQuit={quit}
            />
          ) : null}
        </Suspense>
        {guide.mounted ? (
          <Suspense fallback={null}>
            <PANEL_SCREENS.QuickGuideModal
              open
              exiting={guide.exiting}
              locale={locale}
              shortcutQuickCapture={settings.shortcutQuickCapture}
              shortcutToggleMode={settings.shortcutToggleMode}
              onClose={() => setGuideOpen(false)}
              onReplayOnboarding={p.onReplayOnboardingTasks}
            />
          </Suspense>
        ) : null}
      </div>
    </div>
  );
}
