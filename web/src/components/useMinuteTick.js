// The current instant, moved on at every minute boundary, so that what depends on the time of
// day (overdue marks, the urgent banner, the order of tasks) follows the clock without any event.
// While the window cannot be seen it waits, and moves on at once when it is seen again.
import { useEffect, useState } from 'react';
import { useWindowSeen } from './useWindowSeen.js';

const MINUTE_MS = 60_000;

const minuteOf = (date) => Math.floor(date.getTime() / MINUTE_MS);

export function useMinuteTick() {
  const seen = useWindowSeen();
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    if (!seen) return undefined;
    const current = new Date();
    setNow((shown) => (minuteOf(shown) === minuteOf(current) ? shown : current));
    let timer = null;
    const schedule = () => {
      timer = setTimeout(
        () => {
          setNow(new Date());
          schedule();
        },
        MINUTE_MS - (Date.now() % MINUTE_MS),
      );
    };
    schedule();
    return () => clearTimeout(timer);
  }, [seen]);
  return now;
}
