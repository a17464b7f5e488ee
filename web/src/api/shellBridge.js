// Loaded on first use, only inside the shell.

// WebKit rejects a reply's error as an exception object; the pages want the native text itself.
function plainText(error) {
  if (error && typeof error === 'object' && typeof error.message === 'string') return error.message;
  return String(error);
}

export function invoke(name, args) {
  const handlers = window.webkit.messageHandlers;
  const message = { cmd: name, args: args ?? {} };
  // The shell's JSON handler answers with the reply's text: parsing it here is far cheaper
  // than having a large reply built as a value on the native side.
  const reply = handlers.quillmereJson
    ? Promise.resolve(handlers.quillmereJson.postMessage(message)).then((text) => JSON.parse(text))
    : Promise.resolve(handlers.quillmere.postMessage(message));
  return reply.catch((error) => {
    throw plainText(error);
  });
}
