// The tab row: Today / Calendar / Journey with a sliding background, the sort toggle and the
// focus board toggle.
import { ArrowDownUp, Calendar, Compass, ListTodo } from 'lucide-react';
import { useLayoutEffect, useRef } from 'react';

export const PANEL_TABS = ['today', 'calendar', 'trajectory'];

const TAB_ICONS = { today: ListTodo, calendar: Calendar, trajectory: Compass };

function tabLabel(text, tab) {
  if (tab === 'today') return text.tabToday;
  return tab === 'calendar' ? text.tabCalendar : text.tabJourney;
}

// Puts the sliding background under the active tab once the row has been laid out, and again
// whenever a tab's size changes (language, the settings drawer giving the row back). Observed
// sizes arrive after the browser's own layout and before it paints, so the first frame has the
// background in place without the first commit forcing the page's first (and largest) layout.
function useTabIndicator(buttons, active) {
  const indicator = useRef(null);
  useLayoutEffect(() => {
    const place = () => {
      const button = buttons.current[active];
      // While the settings drawer hides the row the tabs measure zero: keep the last place.
      if (!button?.offsetWidth || !indicator.current) return;
      indicator.current.style.left = `${button.offsetLeft}px`;
      indicator.current.style.width = `${button.offsetWidth}px`;
    };
    const observer = new ResizeObserver(place);
    for (const tab of PANEL_TABS) if (buttons.current[tab]) observer.observe(buttons.current[tab]);
    return () => observer.disconnect();
  }, [buttons, active]);
  return indicator;
}

export function PanelTabs({ text, active, sortMode, onSelect, onToggleSort, children }) {
  const buttons = useRef({});
  const indicator = useTabIndicator(buttons, active);

  return (
    <div className="qm-tab-row">
      <div className="qm-tabs" role="tablist">
        <span ref={indicator} className="qm-tab-indicator" aria-hidden="true" />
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
