import { ReminderPill } from '../../features/reminder-popup/ReminderPill.jsx';
import { useReminderPopup } from '../../features/reminder-popup/useReminderPopup.js';

export default function ReminderPopupWindow() {
  const popup = useReminderPopup();
  if (!popup.payload) return null;
  return (
    <ReminderPill
      payload={popup.payload}
      locale={popup.locale}
      exiting={popup.exiting}
      entryKey={popup.entryKey}
      railKey={popup.railKey}
      onAction={popup.close}
      onPointerDown={popup.startDrag}
    />
  );
}
