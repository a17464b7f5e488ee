// Faults of a page reach the application's log (its standard error) through the shell, so a
// fault met in use can be found afterwards; in a plain browser they go to the console.
import { invokeCommand, isInsideShell } from './shell.js';

export function faultText(error) {
  if (error instanceof Error) {
    const head = `${error.name}: ${error.message}`;
    const stack = String(error.stack ?? '');
    // Chromium's stack starts with the head itself, WebKit's with the first frame.
    return stack.startsWith(head) ? stack : `${head}${stack ? `\n${stack}` : ''}`;
  }
  return String(error);
}

// `where` names the screen or feature that failed.
export function reportPageFault(where, error, detail = '') {
  const message = `${faultText(error)}${detail ? `\n${detail}` : ''}`;
  if (!isInsideShell()) {
    console.error(`[${where}] ${message}`);
    return;
  }
  invokeCommand('report_page_error', { where, message }).catch(() => {});
}
