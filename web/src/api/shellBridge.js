// Loaded on first use, only inside the shell.

// WebKit rejects a reply's error as an exception object; the pages want the native text itself.
function plainText(error) {
  if (error && typeof error === 'object' && typeof error.message === 'string') return error.message;
  return String(error);
}

export function invoke(name, args) {
  const handler = window.webkit.messageHandlers.quillmere;
  return Promise.resolve(handler.postMessage({ cmd: name, args: args ?? {} })).catch((error) => {
    throw plainText(error);
  });
}
