// "General": language, day rollover, login start, subtasks, shortcuts and backups.
import { formatShortcut } from '../../lib/shortcutText.js';
import { Collapsible, Message, Section, Segmented, ToggleRow } from './controls.jsx';
import { APP_VERSION, ROLLOVER_HOURS } from './settingsRules.js';

const SLOTS = ['quickCapture', 'clickThrough', 'toggleMode'];

function ShortcutsSection({ settings, text, recorder }) {
  return (
    <Section
      title={text.shortcutsTitle}
      aside={
        <button type="button" className="qm-set-btn" onClick={recorder.restoreDefaults}>
          {text.resetShortcutsBtn}
        </button>
      }
    >
      {SLOTS.map((slot) => {
        const recording = recorder.recording === slot;
        const refusal = recorder.status?.[slot];
        return (
          <div key={slot}>
            <div className="qm-set-row">
              <span className="qm-set-label">{text.shortcutLabels[slot]}</span>
              <button
                type="button"
                className={`qm-keycap${recording ? ' is-recording' : ''}${refusal ? ' is-unregistered' : ''}`}
                aria-pressed={recording}
                data-slot={slot}
                onClick={() => recorder.toggleRecording(slot)}
              >
                {recording ? text.pressShortcutPrompt : formatShortcut(settings[recorder.slotKeys[slot]])}
              </button>
            </div>
            {/* The default stays the setting; the drawer says that it does not work here. */}
            {refusal ? (
              <p className="qm-set-message is-error" data-shortcut-refusal={slot}>
                {refusal}
              </p>
            ) : null}
          </div>
        );
      })}
      <Message ok={recorder.message?.ok}>{recorder.message?.msg}</Message>
    </Section>
  );
}

function BackupSection({ backupStatus, text, open, onToggle, notice, actions }) {
  const ok = Boolean(backupStatus?.dbOk);
  return (
    <Collapsible
      title={text.sqliteTitle}
      summary={text.sqliteStatus(ok, backupStatus?.backupCount ?? 0)}
      open={open}
      onToggle={onToggle}
    >
      {backupStatus?.lastBackupAt ? <p className="qm-set-desc">{text.lastBackup(backupStatus.lastBackupAt)}</p> : null}
      <div className="qm-set-buttons">
        <button type="button" className="qm-set-btn" onClick={() => actions.exportData('md')}>
          {text.exportMdBtn}
        </button>
        <button type="button" className="qm-set-btn" onClick={() => actions.exportData('json')}>
          {text.exportJsonBtn}
        </button>
        <button type="button" className="qm-set-btn is-accent" onClick={actions.importData}>
          {text.importJsonBtn}
        </button>
      </div>
      {notice}
    </Collapsible>
  );
}

export function GeneralTab({ settings, backupStatus, text, recorder, sections, notice, actions }) {
  return (
    <>
      <Section>
        <div className="qm-set-row">
          <span className="qm-set-label">{text.languageLabel}</span>
          <Segmented
            label={text.languageLabel}
            options={text.languageOptions}
            value={settings.language ?? 'auto'}
            onChange={(language) => actions.saveFields({ language })}
          />
        </div>
        <div className="qm-set-row" title={text.rolloverHourHint}>
          <span className="qm-set-label">{text.rolloverHourLabel}</span>
          <select
            className="qm-set-select"
            aria-label={text.rolloverHourLabel}
            value={settings.rolloverHour}
            onChange={(e) => actions.saveFields({ rolloverHour: Number(e.target.value) })}
          >
            {ROLLOVER_HOURS.map((h) => (
              <option key={h.value} value={h.value}>
                {h.label}
              </option>
            ))}
          </select>
        </div>
        <ToggleRow
          label={text.autostartLabel}
          hint={text.autostartHint}
          checked={settings.autostartEnabled}
          onChange={(v) => actions.saveFields({ autostartEnabled: v })}
        />
        <ToggleRow
          label={text.autoCompleteSubtasksLabel}
          hint={text.autoCompleteSubtasksHint}
          checked={settings.autoCompleteOnSubtasksDone !== false}
          onChange={(v) => actions.saveFields({ autoCompleteOnSubtasksDone: v })}
        />
      </Section>
      <ShortcutsSection settings={settings} text={text} recorder={recorder} />
      <BackupSection
        backupStatus={backupStatus}
        text={text}
        open={sections.backup}
        onToggle={() => actions.toggleSection('backup')}
        notice={notice}
        actions={actions}
      />
      <footer className="qm-set-footer">
        <span>Quillmere</span>
        <span className="qm-set-version">v{APP_VERSION}</span>
      </footer>
    </>
  );
}
