// The panel's header: drag area, title, pet, AI feed, and the row of window and sound controls.
import { Bell, BellOff, Headphones, Lock, Minimize2, Moon, Power, Settings, Sparkles, Sun, Zap } from 'lucide-react';
import { useRef, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { saveAppearancePrefs } from '../../features/appearance/appearance.js';
import { AppMark } from '../../components/marks.jsx';
import { AmbientPopover, ambientButtonTexts } from '../../features/ambient-sound/AmbientPopover.jsx';
import { ambientSoundEngine } from '../../features/ambient-sound/AmbientSoundEngine.js';
import { useAmbientSound } from '../../features/ambient-sound/useAmbientSound.js';
import { CompanionPet } from '../../features/pet/CompanionPet.jsx';
import { defaultPetMood } from '../../features/pet/petRules.js';
import { isRunningTask } from '../../lib/focusTime.js';
import { clockTimeOf } from '../../lib/timeFormat.js';
import { muteFields } from '../../features/reminders/reminderRules.js';
import { useOutsideClose } from '../../components/useOutsideClose.js';
import { usePopoverFocus } from '../../components/usePopoverFocus.js';
import { formatShortcut, isMacPlatform } from '../../lib/shortcutText.js';

const onAnchor = (event) => Boolean(event.target.closest?.('[data-popover-anchor]'));

function Popover({ open, onClose, className, children }) {
  const ref = useRef(null);
  usePopoverFocus(open, ref);
  useOutsideClose(open, ref, onClose, onAnchor);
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
  const focusing = pending.some(isRunningTask);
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

export function PanelHeader({ p, text, mirror, muted, onQuickCapture, onQuit, onOpenSettings, onOpenQuickGuide }) {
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
