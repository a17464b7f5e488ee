// Placeholder until the screen is built; it only names itself.
export default function QuickCaptureWindow() {
  return <div className="qm-screen" data-screen="QuickCaptureWindow" />;
}
