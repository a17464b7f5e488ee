// The AI activity feed, its ribbon and the highlight of the tasks an agent just touched. Items of
// a burst (a batch of agent tasks) are gathered and drawn once, so each event costs almost nothing.
import { useCallback, useEffect, useRef, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { uiText } from '../../i18n/uiText.js';
import { readAppearancePrefs, subscribeAppearance } from '../appearance/appearance.js';
import { feedWithItems, makeAiActivityItem } from './aiActivity.js';

const RIBBON_MS = 4_200;
const HIGHLIGHT_MS = 2_500;
const FLUSH_MS = 16;

export function useAiFeed({ current, load, locale }) {
  const [feed, setFeed] = useState([]);
  const [ribbon, setRibbon] = useState(null);
  const [ribbonPaused, setRibbonPaused] = useState(false);
  const [highlightedIds, setHighlightedIds] = useState(() => new Set());
  const ambient = useRef(readAppearancePrefs().aiAmbientFeedback !== false);
  const feedLength = useRef(0);
  const shownRibbon = useRef(null);
  const pending = useRef([]);
  const timers = useRef({ flush: null, ribbon: null, highlights: new Set() });

  useEffect(
    () =>
      subscribeAppearance((prefs) => {
        ambient.current = prefs.aiAmbientFeedback !== false;
      }),
    [],
  );

  useEffect(() => {
    const t = timers.current;
    return () => {
      clearTimeout(t.flush);
      clearTimeout(t.ribbon);
      t.highlights.forEach(clearTimeout);
    };
  }, []);

  const startRibbonTimer = useCallback(() => {
    clearTimeout(timers.current.ribbon);
    timers.current.ribbon = setTimeout(() => {
      shownRibbon.current = null;
      setRibbon(null);
    }, RIBBON_MS);
  }, []);

  const flush = useCallback(() => {
    timers.current.flush = null;
    const items = pending.current;
    pending.current = [];
    if (items.length === 0) return;
    setFeed((list) => {
      const next = feedWithItems(list, items);
      feedLength.current = next.length;
      return next;
    });
    if (!ambient.current) return;
    const newest = items[items.length - 1];
    shownRibbon.current = newest;
    setRibbonPaused(false);
    setRibbon(newest);
    startRibbonTimer();
    const ids = [...new Set(items.map((item) => item.taskId).filter(Boolean))];
    if (ids.length === 0) return;
    setHighlightedIds((current) => new Set([...current, ...ids]));
    const timer = setTimeout(() => {
      timers.current.highlights.delete(timer);
      setHighlightedIds((current) => {
        const next = new Set(current);
        ids.forEach((id) => next.delete(id));
        return next;
      });
    }, HIGHLIGHT_MS);
    timers.current.highlights.add(timer);
  }, [startRibbonTimer]);

  const push = useCallback(
    (fields, locale) => {
      pending.current.push(makeAiActivityItem(fields, locale));
      if (timers.current.flush === null) timers.current.flush = setTimeout(flush, FLUSH_MS);
    },
    [flush],
  );

  const pauseRibbon = useCallback(
    (paused) => {
      setRibbonPaused(paused);
      if (paused) clearTimeout(timers.current.ribbon);
      else if (shownRibbon.current) startRibbonTimer();
    },
    [startRibbonTimer],
  );

  const dismissRibbon = useCallback(() => {
    clearTimeout(timers.current.ribbon);
    shownRibbon.current = null;
    setRibbon(null);
  }, []);

  // Undoing what an agent did: a created task is deleted, a completed one reopened.
  const undo = useCallback(
    (item) => {
      if (!item?.taskId) return undefined;
      dismissRibbon();
      const reverse = { created: 'softDeleteTask', completed: 'toggleComplete' }[item.kind];
      if (!reverse) return undefined;
      return runAction(ON_FAILURE.STOP, async () => {
        await backendApi[reverse](item.taskId);
        await load();
      });
    },
    [dismissRibbon, load],
  );

  // A demonstration item for the settings screen; its failure goes back to the caller.
  const simulate = useCallback(async () => {
    const snap = current();
    if (!snap) return;
    const titles = uiText(locale).aiActivity.simulatedTitles;
    const title = titles[(feedLength.current + pending.current.length) % 3];
    await runAction(ON_FAILURE.RETURN, async () => {
      const created = await backendApi.createTask({ title, priority: 'P1', scheduledDate: snap.logicalToday });
      await load();
      push({ kind: 'created', taskId: created?.id ?? null, title: created?.title ?? title, sourceApp: 'MCP' }, locale);
    });
  }, [current, load, locale, push]);

  return { feed, ribbon, ribbonPaused, highlightedIds, push, pauseRibbon, dismissRibbon, undo, simulate };
}
