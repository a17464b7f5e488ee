// Placeholder until the screen is built; it only names itself.
export default function CapsulePreviewWindow() {
  return <div className="qm-screen" data-screen="CapsulePreviewWindow" />;
}
