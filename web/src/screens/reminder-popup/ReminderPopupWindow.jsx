// Placeholder until the screen is built; it only names itself.
export default function ReminderPopupWindow() {
  return <div className="qm-screen" data-screen="ReminderPopupWindow" />;
}
