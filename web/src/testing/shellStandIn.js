// A stand-in for the shell's script message handler: answers from a table, rejects with text.
// `sent` lists every message in order.
export function installShell(answers, sent = []) {
  window.__quillmere = { windowLabel: 'main', dispatch: () => {} };
  window.webkit = {
    messageHandlers: {
      quillmere: {
        postMessage(message) {
          sent.push(message);
          const answer = answers[message.cmd];
          if (answer instanceof Error) return Promise.reject(answer.message);
          if (typeof answer === 'function') return Promise.resolve(answer(message.args));
          return Promise.resolve(answer ?? null);
        },
      },
    },
  };
  return sent;
}

export function removeShell() {
  delete window.__quillmere;
  delete window.webkit;
}
