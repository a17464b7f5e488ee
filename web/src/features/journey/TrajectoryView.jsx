// The journey tab: the last 7 or 30 logical days at a glance, the day picked from the ripples,
// the highlights, and the share dialog.
import { Flame, Share2, Sparkles } from 'lucide-react';
import { Suspense, lazy, useEffect, useMemo, useState } from 'react';
import { createPortal } from 'react-dom';
import { LeafPondIllustration, SproutMark, WedgeDiscIllustration } from '../../components/marks.jsx';
import { useExitTransition } from '../../components/motion.js';
import { useMinuteTick } from '../../components/useMinuteTick.js';
import { uiText } from '../../i18n/uiText.js';
import { formatFocusMinutes } from '../../lib/timeFormat.js';
import { RANGE_OPTIONS, highlightDateLabel, shareDataOf, summarizeTrajectory } from './trajectory.js';
import './journey.css';

const loadShareDialog = () => import('../share-poster/ShareDialog.jsx');
const ShareDialog = lazy(loadShareDialog);
const DAY_TASKS_SHOWN = 3;
const PRIORITY_CHIPS = ['P0', 'P1', 'P2'];

function dotSize(intensity) {
  return intensity > 0 ? Math.round(14 + 14 * intensity) : 10;
}

function WeekRipples({ buckets, logicalToday, selected, onSelect, texts }) {
  return (
    <div className="qm-journey-week" role="list">
      {buckets.map((b) => {
        const size = dotSize(b.intensity);
        const isToday = b.dateStr === logicalToday;
        const style =
          b.intensity > 0
            ? {
                width: size,
                height: size,
                opacity: 0.38 + 0.62 * b.intensity,
                boxShadow:
                  b.intensity > 0.35 ? `0 0 ${Math.round(6 + 10 * b.intensity)}px var(--qm-accent-border)` : 'none',
              }
            : { width: size, height: size };
        return (
          <button
            key={b.dateStr}
            type="button"
            role="listitem"
            className={`qm-journey-day${b.dateStr === selected ? ' is-selected' : ''}`}
            data-journey-day={b.dateStr}
            data-intensity={b.intensity}
            onClick={() => onSelect(b.dateStr)}
          >
            <span className="qm-journey-dot-slot">
              <span className={`qm-journey-dot${b.intensity > 0 ? ' is-filled' : ''}`} style={style} />
            </span>
            <span className={`qm-journey-day-label${isToday ? ' is-today' : ''}`}>
              {isToday ? texts.nowShort : b.weekdayLabel}
            </span>
          </button>
        );
      })}
    </div>
  );
}

function MonthRipples({ buckets, selected, onSelect, texts }) {
  return (
    <div className="qm-journey-month" role="list">
      {buckets.map((b) => (
        <button
          key={b.dateStr}
          type="button"
          role="listitem"
          className={`qm-journey-bar${b.intensity > 0 ? ' is-filled' : ''}${b.dateStr === selected ? ' is-selected' : ''}`}
          style={b.intensity > 0 ? { opacity: 0.25 + 0.75 * b.intensity } : undefined}
          title={texts.dayTooltip(b.shortLabel, formatFocusMinutes(b.focusedSec), b.completedTasks.length)}
          aria-label={texts.dayTooltip(b.shortLabel, formatFocusMinutes(b.focusedSec), b.completedTasks.length)}
          data-journey-day={b.dateStr}
          data-intensity={b.intensity}
          onClick={() => onSelect(b.dateStr)}
        />
      ))}
    </div>
  );
}

function DayPanel({ bucket, logicalToday, texts }) {
  const done = bucket.completedTasks;
  const title =
    bucket.dateStr === logicalToday
      ? texts.todayTitle(bucket.shortLabel)
      : texts.dayTitle(bucket.shortLabel, bucket.weekdayLabel);
  return (
    <div className="qm-journey-daypanel" data-journey-selected={bucket.dateStr}>
      <div className="qm-journey-daypanel-head">
        <strong>{title}</strong>
        <span>
          {formatFocusMinutes(bucket.focusedSec)} · {texts.dayDone(done.length)}
        </span>
      </div>
      {done.length === 0 ? (
        <p className="qm-journey-muted">{texts.quietDay}</p>
      ) : (
        <ul className="qm-journey-daylist">
          {done.slice(0, DAY_TASKS_SHOWN).map((t) => (
            <li key={t.id}>
              <SproutMark size={12} />
              <span title={t.title}>{t.title}</span>
            </li>
          ))}
          {done.length > DAY_TASKS_SHOWN ? (
            <li className="qm-journey-muted">{texts.moreDone(done.length - DAY_TASKS_SHOWN)}</li>
          ) : null}
        </ul>
      )}
    </div>
  );
}

function Highlights({ highlights, logicalToday, texts }) {
  return (
    <section className="qm-journey-section" aria-label={texts.highlightsTitle}>
      <header className="qm-journey-section-head">
        <h3>{texts.highlightsTitle}</h3>
        <span>{texts.highlightsCount(highlights.length)}</span>
      </header>
      {highlights.length === 0 ? (
        <div className="qm-journey-empty">
          <WedgeDiscIllustration size={84} />
          <p>{texts.highlightsEmpty}</p>
        </div>
      ) : (
        <ul className="qm-journey-highlights">
          {highlights.map(({ task, date }) => {
            const steps = (task.subtasks ?? []).filter((s) => s.completed).length;
            return (
              <li key={task.id} data-highlight={task.id}>
                <SproutMark size={15} />
                <div className="qm-journey-highlight-body">
                  <div className="qm-journey-highlight-title">
                    <span title={task.title}>{task.title}</span>
                    {PRIORITY_CHIPS.includes(task.priority) ? (
                      <span className={`qm-journey-chip is-${task.priority.toLowerCase()}`}>{task.priority}</span>
                    ) : null}
                  </div>
                  <div className="qm-journey-highlight-meta">
                    <span>{highlightDateLabel(task, date, logicalToday, texts)}</span>
                    {(task.actualSec ?? 0) >= 60 ? (
                      <span className="is-accent">{formatFocusMinutes(task.actualSec)}</span>
                    ) : null}
                    {steps > 0 ? <span>{texts.stepsDone(steps)}</span> : null}
                  </div>
                </div>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}

function ShareOverlay({ open, data, onClose }) {
  const { mounted, exiting } = useExitTransition(open, 165);
  if (!mounted) return null;
  const host = document.getElementById('qm-main-panel-card') ?? document.body;
  return createPortal(
    <Suspense fallback={null}>
      <ShareDialog data={data} exiting={exiting} onClose={onClose} covering={host !== document.body} />
    </Suspense>,
    host,
  );
}

export default function TrajectoryView({
  tasks,
  logicalToday,
  rolloverHour = 4,
  locale,
  aiActivityCount = 0,
  aiActivities = [],
}) {
  const texts = uiText(locale).panel.journey;
  const [rangeDays, setRangeDays] = useState(7);
  const [selectedDate, setSelectedDate] = useState(logicalToday);
  const [shareOpen, setShareOpen] = useState(false);
  const now = useMinuteTick();
  // The dialog's chunk comes with the tab, so the first press on share does not wait.
  useEffect(() => {
    loadShareDialog().catch(() => {});
  }, []);

  const summary = useMemo(
    () =>
      summarizeTrajectory({ tasks, logicalToday, rolloverHour, rangeDays, aiActivities, aiActivityCount, now, texts }),
    [tasks, logicalToday, rolloverHour, rangeDays, aiActivities, aiActivityCount, now, texts],
  );
  const shareData = useMemo(() => shareDataOf(summary, { locale, texts }), [summary, locale, texts]);
  const selected = summary.buckets.find((b) => b.dateStr === selectedDate) ?? summary.buckets.at(-1);

  return (
    <div className="qm-journey qm-scroll" data-trajectory-view="" data-journey-range={rangeDays}>
      <div className="qm-journey-toolbar">
        <div className="qm-journey-range" role="group">
          {RANGE_OPTIONS.map((n) => (
            <button
              key={n}
              type="button"
              className={n === rangeDays ? 'is-active' : ''}
              aria-pressed={n === rangeDays}
              onClick={() => setRangeDays(n)}
            >
              {texts.rangeOption(n)}
            </button>
          ))}
        </div>
        <button
          type="button"
          className="qm-journey-share"
          title={texts.shareBtnTitle}
          onClick={() => setShareOpen(true)}
          data-no-drag="true"
        >
          <Share2 size={13} aria-hidden="true" />
          {texts.shareBtn}
        </button>
      </div>

      <section className="qm-journey-echo">
        <div className="qm-journey-echo-head">
          <div>
            <h2>{texts.echoTitle}</h2>
            <p>{texts.echoSubtitle}</p>
          </div>
          <LeafPondIllustration size={64} />
        </div>
        <div className="qm-journey-figures">
          <div>
            <span>{texts.focusedLabel}</span>
            <strong className="is-accent" data-journey-figure="focused">
              {formatFocusMinutes(summary.totalFocusedSec)}
            </strong>
          </div>
          <div>
            <span>{texts.completedLabel}</span>
            <strong className="is-emerald" data-journey-figure="completed">
              {texts.completedValue(summary.totalCompleted)}
            </strong>
          </div>
          <div>
            <span>{texts.rhythmLabel}</span>
            <strong data-journey-figure="rhythm">
              {summary.streakDays >= 2 ? (
                <>
                  <Flame size={14} aria-hidden="true" className="qm-journey-flame" />
                  {texts.streakValue(summary.streakDays)}
                </>
              ) : (
                texts.activeValue(summary.activeDays)
              )}
            </strong>
          </div>
        </div>
        <p className="qm-journey-insight" data-journey-insight>
          <Sparkles size={13} aria-hidden="true" />
          <span>{shareData.echoInsight}</span>
        </p>
      </section>

      <section className="qm-journey-section" aria-label={texts.ripplesTitle}>
        <header className="qm-journey-section-head">
          <h3>{texts.ripplesTitle}</h3>
          <span>{texts.ripplesHint}</span>
        </header>
        {rangeDays === 7 ? (
          <WeekRipples
            buckets={summary.buckets}
            logicalToday={logicalToday}
            selected={selected.dateStr}
            onSelect={setSelectedDate}
            texts={texts}
          />
        ) : (
          <MonthRipples
            buckets={summary.buckets}
            selected={selected.dateStr}
            onSelect={setSelectedDate}
            texts={texts}
          />
        )}
        <DayPanel bucket={selected} logicalToday={logicalToday} texts={texts} />
      </section>

      <Highlights highlights={summary.highlights} logicalToday={logicalToday} texts={texts} />

      <ShareOverlay open={shareOpen} data={shareData} onClose={() => setShareOpen(false)} />
    </div>
  );
}

export { TrajectoryView };
