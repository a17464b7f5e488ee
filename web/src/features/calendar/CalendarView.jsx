export default function CalendarView() {
  return <div data-calendar-view="" />;
}
