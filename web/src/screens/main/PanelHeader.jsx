// The panel's header: drag area, title, pet, AI feed, and the row of window and sound controls.
import { Bell, BellOff, Headphones, Lock, Minimize2, Moon, Power, Settings, Sparkles, Sun, Zap } from 'lucide-react';
import { useRef, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { isShortcutRegistered, useShortcutStatus } from '../../api/useShortcutStatus.js';
import { saveAppearancePrefs } from '../../features/appearance/appearance.js';
import { AppMark } from '../../components/marks.jsx';
import { AmbientPopover } from '../../features/ambient-sound/AmbientPopover.jsx';
import { ambientSoundEngine } from '../../features/ambient-sound/AmbientSoundEngine.js';
import { useAmbientSound } from '../../features/ambient-sound/useAmbientSound.js';
import { CompanionPet } from '../../features/pet/CompanionPet.jsx';
import { defaultPetMood } from '../../features/pet/petRules.js';
import { uiText } from '../../i18n/uiText.js';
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
function HeaderPet({ snapshot, locale, mirror, presentationDnd, alertActive, todayFocusedSec }) {
  if (mirror.prefs.petMode === 'off' || presentationDnd) return null;
  const today = snapshot.todayTasks ?? [];
  const pending = today.filter((t) => t.status === 'pending');
  const focusing = pending.some(isRunningTask);
  const allDone = pending.length === 0 && today.some((t) => t.status === 'completed');
  return (
    <CompanionPet
      variant={mirror.prefs.petVariant}
      mood={defaultPetMood(focusing, false, alertActive, allDone)}
      locale={locale}
      size={24}
      showBubble
      bubbleAlign="left"
      focusedSec={todayFocusedSec}
    />
  );
}

function AmbientButton({ locale, presentationDnd, onTogglePresentationDnd, onOpenQuickGuide }) {
  const [open, setOpen] = useState(false);
  const ambient = useAmbientSound();
  const texts = uiText(locale).ambient;
  const playing = ambient.kind !== 'off';
  const tone = presentationDnd ? ' is-amber' : open || playing ? ' is-emerald' : '';
  return (
    <span className="qm-anchor">
      <button
        type="button"
        data-popover-anchor=""
        data-ambient-button=""
        className={`qm-icon-button${tone}`}
        title={texts.buttonTitle}
        aria-label={texts.buttonName}
        aria-expanded={open}
        aria-haspopup="dialog"
        onClick={() => setOpen(!open)}
      >
        <Headphones size={14} />
        {presentationDnd ? (
          <span className="qm-dot is-amber" />
        ) : playing && !ambient.mutedByDnd ? (
          <span className="qm-dot is-emerald qm-idle-breathe" />
        ) : null}
      </button>
      <AmbientPopover
        open={open}
        locale={locale}
        state={ambient}
        presentationDnd={presentationDnd}
        onSelectKind={(kind) => ambientSoundEngine.setKind(kind)}
        onChangeVolume={(v) => ambientSoundEngine.setVolume(v)}
        onTogglePresentationDnd={onTogglePresentationDnd}
        onOpenQuickGuide={onOpenQuickGuide}
        onClose={() => setOpen(false)}
      />
    </span>
  );
}

function AiActivityButton({ text, open, lit, aiActivities, onToggle, onClose, onUndoAiActivity }) {
  return (
    <span className="qm-anchor">
      <button
        type="button"
        data-popover-anchor=""
        aria-haspopup="dialog"
        aria-expanded={open}
        className={`qm-ai-button ${lit ? 'is-lit' : ''}`}
        title={text.aiTitle}
        onClick={onToggle}
      >
        <Sparkles size={12} />
        {text.aiLabel}
      </button>
      <Popover open={open} onClose={onClose} className="qm-ai-popover">
        <div className="qm-popover-title">{text.aiPopoverTitle}</div>
        {aiActivities.length === 0 ? <div className="qm-muted">{text.aiPopoverEmpty}</div> : null}
        {aiActivities.slice(0, 5).map((item) => (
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
                  onClose();
                  onUndoAiActivity(item);
                }}
              >
                {text.undo}
              </button>
            ) : null}
          </div>
        ))}
      </Popover>
    </span>
  );
}

const MUTE_CHOICES = [
  ['hour', 'mute1h'],
  ['twoHours', 'mute2h'],
  ['today', 'muteToday'],
  ['indefinitely', 'muteForever'],
];

function MuteButton({ text, muted, open, onToggle, onClose, onChoose }) {
  return (
    <span className="qm-anchor">
      <button
        type="button"
        data-popover-anchor=""
        data-mute-button=""
        aria-haspopup="menu"
        aria-expanded={open}
        className={`qm-icon-button ${muted ? 'is-amber' : ''}`}
        title={muted ? text.muteTitleMuted : text.muteTitleActive}
        onClick={onToggle}
      >
        {muted ? <BellOff size={14} /> : <Bell size={14} />}
      </button>
      <Popover open={open} onClose={onClose} className="qm-mute-menu">
        {MUTE_CHOICES.map(([choice, label]) => (
          <button key={choice} type="button" onClick={() => onChoose(choice)}>
            {text[label]}
          </button>
        ))}
        {muted ? (
          <button type="button" onClick={() => onChoose('off')}>
            {text.muteOff}
          </button>
        ) : null}
      </Popover>
    </span>
  );
}

// Theme (a right click follows the system), settings, collapse to the capsule, quit.
function WindowButtons({ text, mirror, canCollapse, onOpenSettings, onCollapseCapsule, onQuit }) {
  return (
    <>
      <button
        type="button"
        className="qm-icon-button qm-theme-button"
        title={text.themeTitle}
        aria-label={text.themeName}
        onClick={() => saveAppearancePrefs({ mode: mirror.isDark ? 'light' : 'dark' })}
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
      {canCollapse ? (
        <button
          type="button"
          className="qm-chip qm-collapse-pill"
          title={text.collapseCapsuleTitle}
          data-collapse=""
          onClick={onCollapseCapsule}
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
    </>
  );
}

export function PanelHeader({
  snapshot,
  locale,
  text,
  mirror,
  muted,
  todayFocusedSec,
  clickThrough,
  presentationDnd,
  modeSwitchOffered,
  alertActive,
  aiActivities,
  activeAiRibbon,
  onUndoAiActivity,
  onSaveSettings,
  onCollapseCapsule,
  onTogglePresentationDnd,
  onQuickCapture,
  onQuit,
  onOpenSettings,
  onOpenQuickGuide,
}) {
  const [aiOpen, setAiOpen] = useState(false);
  const [muteOpen, setMuteOpen] = useState(false);
  const settings = snapshot.settings;
  const shortcutStatus = useShortcutStatus();
  // A global shortcut the desktop did not register is not named: the window's own key is.
  const quickKey =
    settings.shortcutQuickCapture && isShortcutRegistered(shortcutStatus, 'quickCapture')
      ? formatShortcut(settings.shortcutQuickCapture, { compact: true })
      : isMacPlatform()
        ? '⌘K'
        : 'Ctrl+K';
  const clickThroughTitle = isShortcutRegistered(shortcutStatus, 'clickThrough')
    ? text.clickThroughTitle(formatShortcut(settings.shortcutClickThrough))
    : text.clickThroughName;
  const showAi = settings.aiApiEnabled || aiActivities.length > 0;
  const showClickThrough = mirror.prefs.enableClickThroughLock || clickThrough;
  const canCollapse = modeSwitchOffered !== false;

  const onPointerDown = (e) => {
    if (e.button !== 0) return;
    if (e.target.closest('button, input, textarea, select, [data-no-drag="true"]')) return;
    runAction(ON_FAILURE.STOP, () => backendApi.startWindowDrag());
  };
  const mute = (choice) => {
    setMuteOpen(false);
    runAction(ON_FAILURE.STOP, () => onSaveSettings({ ...settings, ...muteFields(choice, new Date()) }));
  };

  return (
    <header
      className="qm-panel-header"
      title={text.headerTitleTooltip}
      onMouseDown={onPointerDown}
      onDoubleClick={(e) => {
        if (canCollapse && !e.target.closest('button')) onCollapseCapsule();
      }}
    >
      <AppMark size={20} />
      <span className="qm-panel-title font-display">Quillmere</span>
      <HeaderPet
        snapshot={snapshot}
        locale={locale}
        mirror={mirror}
        presentationDnd={presentationDnd}
        alertActive={alertActive}
        todayFocusedSec={todayFocusedSec}
      />
      {showAi ? (
        <AiActivityButton
          text={text}
          open={aiOpen}
          lit={Boolean(activeAiRibbon)}
          aiActivities={aiActivities}
          onToggle={() => {
            setMuteOpen(false);
            setAiOpen(!aiOpen);
          }}
          onClose={() => setAiOpen(false)}
          onUndoAiActivity={onUndoAiActivity}
        />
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
          className={`qm-icon-button ${clickThrough ? 'is-rose' : ''}`}
          title={clickThroughTitle}
          onClick={() => runAction(ON_FAILURE.STOP, () => backendApi.setClickThrough(!clickThrough))}
        >
          <Lock size={14} />
        </button>
      ) : null}
      <MuteButton
        text={text}
        muted={muted}
        open={muteOpen}
        onToggle={() => {
          setAiOpen(false);
          setMuteOpen(!muteOpen);
        }}
        onClose={() => setMuteOpen(false)}
        onChoose={mute}
      />
      <AmbientButton
        locale={locale}
        presentationDnd={presentationDnd}
        onTogglePresentationDnd={onTogglePresentationDnd}
        onOpenQuickGuide={onOpenQuickGuide}
      />
      <WindowButtons
        text={text}
        mirror={mirror}
        canCollapse={canCollapse}
        onOpenSettings={onOpenSettings}
        onCollapseCapsule={onCollapseCapsule}
        onQuit={onQuit}
      />
    </header>
  );
}
