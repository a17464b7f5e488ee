// The break-rule cards; every edit saves the whole list.
import { Minus, Plus, Trash2, X } from 'lucide-react';
import { TimeSlotPicker } from '../time-range/TimeRangePicker.jsx';
import { Section } from './controls.jsx';
import {
  intervalFromText,
  newPeriodicRule,
  quietRangesWithAdded,
  quietRangesWithEdit,
  quietRangesWithout,
  removeRule,
  replaceRule,
  stepInterval,
} from './settingsRules.js';

function QuietRanges({ ranges, texts, onChange }) {
  return (
    <div className="qm-rule-quiet">
      <div className="qm-set-field-head">
        <span className="qm-set-desc">{texts.quietTitle}</span>
        <button type="button" className="qm-set-link" onClick={() => onChange(quietRangesWithAdded(ranges))}>
          {texts.addQuietBtn}
        </button>
      </div>
      {ranges.map((range, index) => (
        <div className="qm-set-inline" key={index}>
          <TimeSlotPicker
            value={range.startTime}
            ariaLabel="Quiet start time"
            onChange={(startTime) => onChange(quietRangesWithEdit(ranges, index, { startTime }))}
          />
          <span aria-hidden="true">→</span>
          <TimeSlotPicker
            value={range.endTime}
            ariaLabel="Quiet end time"
            onChange={(endTime) => onChange(quietRangesWithEdit(ranges, index, { endTime }))}
          />
          <button
            type="button"
            className="qm-set-icon-btn"
            title={texts.removeQuietTitle}
            aria-label={texts.removeQuietTitle}
            onClick={() => onChange(quietRangesWithout(ranges, index))}
          >
            <X size={12} aria-hidden="true" />
          </button>
        </div>
      ))}
    </div>
  );
}

function RuleCard({ rule, text, texts, onEdit, onDelete }) {
  const interval = rule.intervalMin ?? 60;
  return (
    <div className="qm-rule-card" data-rule-id={rule.id}>
      <div className="qm-set-inline">
        <input
          type="checkbox"
          className="qm-rule-check"
          checked={Boolean(rule.enabled)}
          aria-label={rule.title}
          onChange={(e) => onEdit({ enabled: e.target.checked })}
        />
        <input
          type="text"
          className="qm-set-input qm-rule-title"
          value={rule.title ?? ''}
          aria-label={text.periodicSectionTitle}
          onChange={(e) => onEdit({ title: e.target.value })}
        />
        <button
          type="button"
          className="qm-set-icon-btn"
          title={text.deleteRuleTitle}
          aria-label={text.deleteRuleTitle}
          onClick={onDelete}
        >
          <Trash2 size={12} aria-hidden="true" />
        </button>
      </div>
      <div className="qm-set-inline">
        <span>{text.everyPrefix}</span>
        <button
          type="button"
          className="qm-set-icon-btn"
          aria-label="-5"
          onClick={() => onEdit({ intervalMin: stepInterval(interval, -1) })}
        >
          <Minus size={11} aria-hidden="true" />
        </button>
        <input
          type="text"
          inputMode="numeric"
          className="qm-set-input qm-rule-interval"
          value={interval}
          aria-label={`${text.everyPrefix} ${text.minSuffix}`}
          onChange={(e) => onEdit({ intervalMin: intervalFromText(e.target.value) })}
        />
        <button
          type="button"
          className="qm-set-icon-btn"
          aria-label="+5"
          onClick={() => onEdit({ intervalMin: stepInterval(interval, 1) })}
        >
          <Plus size={11} aria-hidden="true" />
        </button>
        <span>{text.minSuffix}</span>
      </div>
      <div className="qm-set-inline">
        <TimeSlotPicker value={rule.startTime} ariaLabel="Start time" onChange={(startTime) => onEdit({ startTime })} />
        <span aria-hidden="true">→</span>
        <TimeSlotPicker value={rule.endTime} ariaLabel="End time" onChange={(endTime) => onEdit({ endTime })} />
        <label className="qm-set-inline qm-rule-weekdays">
          <input
            type="checkbox"
            className="qm-rule-check"
            checked={Boolean(rule.weekdaysOnly)}
            onChange={(e) => onEdit({ weekdaysOnly: e.target.checked })}
          />
          {text.weekdaysLabel}
        </label>
      </div>
      <QuietRanges ranges={rule.quietRanges ?? []} texts={texts} onChange={(quietRanges) => onEdit({ quietRanges })} />
    </div>
  );
}

export function PeriodicRulesEditor({ rules, text, texts, onChange }) {
  return (
    <Section
      title={text.periodicSectionTitle}
      aside={
        <button
          type="button"
          className="qm-set-btn"
          onClick={() => onChange([...rules, newPeriodicRule(Date.now(), text.defaultRuleTitle)])}
        >
          <Plus size={11} aria-hidden="true" /> {text.addRuleBtn}
        </button>
      }
    >
      {rules.length === 0 ? <p className="qm-set-desc">{text.noRulesHint}</p> : null}
      {rules.map((rule) => (
        <RuleCard
          key={rule.id}
          rule={rule}
          text={text}
          texts={texts}
          onEdit={(fields) => onChange(replaceRule(rules, rule.id, fields))}
          onDelete={() => onChange(removeRule(rules, rule.id))}
        />
      ))}
    </Section>
  );
}
