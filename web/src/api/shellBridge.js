// Loaded on first use, only inside the shell.
export function invoke(name, args) {
  const handler = window.webkit.messageHandlers.quillmere;
  return handler.postMessage({ cmd: name, args: args ?? {} });
}
