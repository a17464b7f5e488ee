// The tab row: Today / Calendar / Journey with a sliding background, the sort toggle and the
// focus board toggle.
import { ArrowDownUp, Calendar, Compass, ListTodo } from 'lucide-react';
import { useLayoutEffect, useRef, useState } from 'react';

export const PANEL_TABS = ['today', 'calendar', 'trajectory'];

const TAB_ICONS = { today: ListTodo, calendar: Calendar, trajectory: Compass };
const START_INDICATOR = { left: 2, width: 54 };

function tabLabel(text, tab) {
  if (tab === 'today') return text.tabToday;
  return tab === 'calendar' ? text.tabCalendar : text.tabJourney;
}

export function PanelTabs({ text, locale, active, settingsOpen, sortMode, onSelect, onToggleSort, children }) {
  const buttons = useRef({});
  const [indicator, setIndicator] = useState(START_INDICATOR);

  // While the settings drawer hides the row the buttons measure zero, so wait for it to close.
  useLayoutEffect(() => {
    if (settingsOpen) return;
    const button = buttons.current[active];
    if (!button) return;
    setIndicator({ left: button.offsetLeft, width: button.offsetWidth });
  }, [active, locale, settingsOpen]);

  return (
    <div className="qm-tab-row">
      <div className="qm-tabs" role="tablist">
        <span
          className="qm-tab-indicator"
          aria-hidden="true"
          style={{ left: `${indicator.left}px`, width: `${indicator.width}px` }}
        />
        {PANEL_TABS.map((tab) => {
          const Icon = TAB_ICONS[tab];
          return (
            <button
              key={tab}
              ref={(el) => {
                buttons.current[tab] = el;
              }}
              type="button"
              role="tab"
              aria-selected={active === tab}
              data-panel-tab={tab}
              className={`qm-tab${active === tab ? ' is-active' : ''}`}
              title={tab === 'trajectory' ? text.journeyTabTitle : undefined}
              onClick={() => onSelect(tab)}
            >
              <Icon size={12} />
              {tabLabel(text, tab)}
            </button>
          );
        })}
      </div>
      <span className="qm-grow" />
      {active === 'today' ? (
        <button
          type="button"
          className="qm-chip"
          title={text.sortTitle}
          aria-label={text.sortTitle}
          data-sort-toggle=""
          onClick={onToggleSort}
        >
          <ArrowDownUp size={11} />
          {sortMode === 'manual' ? text.sortManual : text.sortSmart}
        </button>
      ) : null}
      {children}
    </div>
  );
}
