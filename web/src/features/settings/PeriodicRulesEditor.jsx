// The break-rule cards; every edit saves the whole list.
import { Minus, Plus, Trash2, X } from 'lucide-react';
import { useLayoutEffect, useRef } from 'react';
import { TimeSlotPicker } from '../time-range/TimeRangePicker.jsx';
import { DraftInput, Section } from './controls.jsx';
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
        <DraftInput
          type="text"
          className="qm-set-input qm-rule-title"
          value={rule.title ?? ''}
          aria-label={text.periodicSectionTitle}
          normalise={(typed) => typed.trim() || text.defaultRuleTitle}
          onCommit={(title) => onEdit({ title })}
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
        <DraftInput
          type="text"
          inputMode="numeric"
          className="qm-set-input qm-rule-interval"
          value={interval}
          aria-label={`${text.everyPrefix} ${text.minSuffix}`}
          normalise={intervalFromText}
          onCommit={(intervalMin) => onEdit({ intervalMin })}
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
  // Edits build on the list last sent, not on the last one received: a title saved on blur and the
  // click that caused the blur are sent before the first reload comes back.
  const latest = useRef(rules);
  useLayoutEffect(() => {
    latest.current = rules;
  }, [rules]);
  const change = (next) => {
    latest.current = next;
    return onChange(next);
  };
  return (
    <Section
      title={text.periodicSectionTitle}
      aside={
        <button
          type="button"
          className="qm-set-btn"
          onClick={() => change([...latest.current, newPeriodicRule(Date.now(), text.defaultRuleTitle)])}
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
          onEdit={(fields) => change(replaceRule(latest.current, rule.id, fields))}
          onDelete={() => change(removeRule(latest.current, rule.id))}
        />
      ))}
    </Section>
  );
}
