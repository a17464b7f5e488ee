// At most one run in flight and one queued: calls made while one runs share the queued run,
// which starts when the running one ends, so it sees every change made before it was asked for.
export function coalesced(runOnce) {
  let running = null;
  let queued = null;
  const start = () => {
    running = new Promise((resolve) => resolve(runOnce())).finally(() => {
      running = null;
    });
    return running;
  };
  return function run() {
    if (!running) return start();
    if (!queued) {
      queued = running
        .catch(() => {})
        .then(() => {
          queued = null;
          return start();
        });
    }
    return queued;
  };
}
