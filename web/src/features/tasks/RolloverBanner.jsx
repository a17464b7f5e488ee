// Notice of unfinished tasks from earlier days, with one move-all and one dismiss.
import { History } from 'lucide-react';
import { uiText } from '../../i18n/uiText.js';
import './tasks.css';

export function RolloverBanner({ rolloverTasks, locale, onMoveAll, onAbandonAll }) {
  if (!rolloverTasks?.length) return null;
  const text = uiText(locale).panel;
  return (
    <div className="qm-banner qm-rollover" data-no-drag="true" data-rollover-banner="">
      <History size={13} />
      <span className="qm-grow">
        {text.rolloverPrefix}
        <b className="qm-mono">{rolloverTasks.length}</b>
        {text.rolloverSuffix}
      </span>
      <button type="button" className="qm-accent-button" data-rollover="move_all" onClick={onMoveAll}>
        {text.moveAll}
      </button>
      <button type="button" className="qm-chip" data-rollover="abandon_all" onClick={onAbandonAll}>
        {text.ignoreAll}
      </button>
    </div>
  );
}
