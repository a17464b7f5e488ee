// The shell's notification operations (checked against the window's permission set natively).
import { invokeCommand, isInsideShell } from './shell.js';

// "granted", "denied" or "default"; a plain browser answers from its own Notification API.
export async function notificationPermission() {
  if (isInsideShell()) return invokeCommand('shell:notification_permission');
  return typeof Notification === 'undefined' ? 'denied' : Notification.permission;
}

export async function requestNotificationPermission() {
  if (isInsideShell()) return invokeCommand('shell:notification_request');
  return typeof Notification === 'undefined' ? 'denied' : Notification.requestPermission();
}

export async function sendNotification(title, body) {
  if (isInsideShell()) return invokeCommand('shell:notify', { title, body });
  if (typeof Notification !== 'undefined' && Notification.permission === 'granted') new Notification(title, { body });
  return undefined;
}
