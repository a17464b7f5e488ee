// Desktop notifications through the shell's notification operations; silent on any failure.
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { isInsideShell } from '../../api/shell.js';

let pluginModule = null;

function loadPlugin() {
  pluginModule ??= import('../../api/notifications.js');
  return pluginModule;
}

export async function showOsNotification(title, body) {
  if (!isInsideShell()) return;
  await runAction(ON_FAILURE.STOP, async () => {
    const plugin = await loadPlugin();
    let permission = typeof Notification !== 'undefined' ? Notification.permission : 'default';
    if (permission !== 'granted' && permission !== 'denied') permission = await plugin.notificationPermission();
    if (permission !== 'granted') permission = await plugin.requestNotificationPermission();
    if (permission === 'granted') await plugin.sendNotification(title, body);
  });
}
