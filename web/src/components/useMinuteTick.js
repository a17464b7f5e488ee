// The current instant, moved on at every minute boundary, so that what depends on the time of
// day (overdue marks, the urgent banner, the order of tasks) follows the clock without any event.
import { useEffect, useState } from 'react';

const MINUTE_MS = 60_000;

export function useMinuteTick() {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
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
  }, []);
  return now;
}
