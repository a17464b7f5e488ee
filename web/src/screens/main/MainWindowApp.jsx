// Placeholder until the screen is built; it only names itself.
export default function MainWindowApp() {
  return <div className="qm-screen" data-screen="MainWindowApp" />;
}
