// The four priority buttons, the effective one in its badge colours.
import { priorityOptions } from '../../lib/taskRules.js';
import { badgeStyleOf } from './priorityBadges.js';

export function PriorityButtons({ locale, effective, onPick }) {
  return priorityOptions('code', locale).map((option) => (
    <button
      key={option.value}
      type="button"
      className="qm-capture-priority"
      title={option.label}
      aria-pressed={effective === option.value}
      style={effective === option.value ? badgeStyleOf(option.value) : undefined}
      onClick={() => onPick(option.value)}
    >
      {option.short}
    </button>
  ));
}
