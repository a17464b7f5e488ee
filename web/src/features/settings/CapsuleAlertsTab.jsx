// "Capsule & Alerts": capsule size and behaviour, edge peek, mute state and the break rules.
import { isMacPlatform } from '../../lib/shortcutText.js';
import { Collapsible, Section, Segmented, Switch, ToggleRow } from './controls.jsx';
import { PeriodicRulesEditor } from './PeriodicRulesEditor.jsx';
import {
  CAPSULE_SIZE_HINTS,
  EDGE_PEEK_INTERVALS,
  capsuleOpacityOf,
  capsuleSizeOf,
  reminderBadge,
  wholePercent,
} from './settingsRules.js';

const MUTE_BUTTONS = [
  ['hour', 'mute1h'],
  ['twoHours', 'mute2h'],
  ['today', 'muteToday'],
  ['indefinitely', 'muteForever'],
];

function CapsuleSizeSection({ settings, prefs, text, texts, open, onToggleOpen, capsulePreview, actions }) {
  const size = capsuleSizeOf(settings);
  const hint = CAPSULE_SIZE_HINTS[size];
  return (
    <Section title={texts.sizeBehaviorTitle}>
      <div className="qm-set-field">
        <div className="qm-set-field-head">
          <span className="qm-set-label">
            {texts.capsuleSizeLabel} <span className="qm-set-hint">{hint}</span>
          </span>
          <button
            type="button"
            className="qm-set-btn"
            title={texts.previewSizeTitle}
            onClick={() => actions.previewCapsule('size')}
          >
            {texts.previewBtn}
          </button>
        </div>
        <Segmented
          label={texts.capsuleSizeLabel}
          options={text.capsuleSizes}
          value={size}
          titleOf={(o) => CAPSULE_SIZE_HINTS[o.value]}
          onChange={actions.pickCapsuleSize}
        />
        {capsulePreview === 'size' ? (
          <p className="qm-set-running">{texts.sizePreviewRunning(hint, wholePercent(capsuleOpacityOf(settings)))}</p>
        ) : null}
      </div>
      <Collapsible
        title={texts.moreCapsuleOptions}
        summary={open ? texts.moreCapsuleOpen : texts.moreCapsuleClosed}
        open={open}
        onToggle={onToggleOpen}
      >
        <ToggleRow
          label={texts.carouselLabel}
          hint={texts.carouselHint}
          checked={prefs.capsuleAutoCarousel}
          onChange={(v) => actions.savePrefs({ capsuleAutoCarousel: v })}
        />
        {isMacPlatform() ? (
          <ToggleRow
            label={text.fullscreenOverlayLabel}
            hint={text.fullscreenOverlayHint}
            checked={settings.capsuleShowOverFullscreen}
            onChange={(v) => actions.saveFields({ capsuleShowOverFullscreen: v })}
          />
        ) : null}
        <ToggleRow
          label={texts.clickThroughLockLabel}
          hint={texts.clickThroughLockHint}
          checked={prefs.enableClickThroughLock}
          onChange={(v) => actions.savePrefs({ enableClickThroughLock: v })}
        />
      </Collapsible>
    </Section>
  );
}

function EdgePeekSection({ settings, text, texts, capsulePreview, actions }) {
  const autoHide = settings.capsuleAutoHide !== false;
  const peek = settings.capsuleEdgePeek !== false;
  const interval = settings.capsuleEdgePeekIntervalMin ?? 15;
  return (
    <Section>
      <ToggleRow
        label={text.capsuleAutoHideLabel}
        hint={text.capsuleAutoHideHint}
        checked={autoHide}
        onChange={(v) => actions.saveFields({ capsuleAutoHide: v })}
      />
      {autoHide ? (
        <ToggleRow
          label={texts.edgePeekLabel}
          hint={texts.edgePeekHint}
          checked={peek}
          onChange={(v) => actions.saveFields({ capsuleEdgePeek: v })}
        />
      ) : null}
      {autoHide && peek ? (
        <div className="qm-set-row">
          <span className="qm-set-label">{texts.edgePeekIntervalLabel}</span>
          <div className="qm-set-inline">
            <Segmented
              label={texts.edgePeekIntervalLabel}
              options={EDGE_PEEK_INTERVALS.map((n) => ({ value: n, label: texts.minutesBtn(n) }))}
              value={interval}
              onChange={(n) => actions.saveFields({ capsuleEdgePeekIntervalMin: n })}
            />
            <button
              type="button"
              className="qm-set-btn"
              title={texts.edgePeekPreviewTitle}
              onClick={() => actions.previewCapsule('edge_peek')}
            >
              {texts.previewBtn}
            </button>
          </div>
        </div>
      ) : null}
      {capsulePreview === 'edge_peek' ? <p className="qm-set-running">{texts.edgePeekRunning}</p> : null}
    </Section>
  );
}

function AlertsSection({ settings, text, texts, now, reminderPreview, actions }) {
  const badge = reminderBadge(settings, now, text);
  return (
    <Section
      title={text.remindersStatusTitle}
      aside={
        <span className="qm-set-inline">
          <span className={`qm-set-badge ${badge.muted ? 'is-rose' : 'is-accent'}`}>{badge.label}</span>
          <span className="qm-set-label">{text.soundLabel}</span>
          <Switch
            checked={settings.soundEnabled}
            label={text.soundLabel}
            onChange={(v) => actions.saveFields({ soundEnabled: v })}
          />
        </span>
      }
    >
      <div className="qm-set-buttons">
        {MUTE_BUTTONS.map(([choice, key]) => (
          <button key={choice} type="button" className="qm-set-btn" onClick={() => actions.mute(choice)}>
            {text[key]}
          </button>
        ))}
        {badge.muted ? (
          <button type="button" className="qm-set-btn is-accent" onClick={() => actions.mute('off')}>
            {text.unmuteBtn}
          </button>
        ) : null}
      </div>
      <div className="qm-set-buttons">
        <button
          type="button"
          className="qm-set-btn"
          title={texts.previewPeriodicTitle}
          onClick={() => actions.previewReminder('periodic')}
        >
          {text.previewPeriodicBtn}
        </button>
        <button
          type="button"
          className="qm-set-btn is-rose"
          title={texts.previewTaskTitle}
          onClick={() => actions.previewReminder('task')}
        >
          {text.previewTaskBtn}
        </button>
      </div>
      {reminderPreview === 'task' ? <p className="qm-set-running is-rose">{texts.taskPreviewRunning}</p> : null}
      {reminderPreview === 'periodic' ? <p className="qm-set-running">{texts.periodicPreviewRunning}</p> : null}
    </Section>
  );
}

export function CapsuleAlertsTab(props) {
  return (
    <>
      <CapsuleSizeSection {...props} />
      <EdgePeekSection {...props} />
      <AlertsSection {...props} />
      <PeriodicRulesEditor
        rules={props.settings.periodicReminders ?? []}
        text={props.text}
        texts={props.texts}
        onChange={(periodicReminders) => props.actions.saveFields({ periodicReminders })}
      />
    </>
  );
}
