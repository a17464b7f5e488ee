import { QuickCaptureCard } from '../../features/quick-capture/QuickCaptureCard.jsx';
import { useQuickCaptureWindow } from '../../features/quick-capture/useQuickCaptureWindow.js';

export default function QuickCaptureWindow() {
  const { qc, inputRef } = useQuickCaptureWindow();
  return <QuickCaptureCard qc={qc} inputRef={inputRef} />;
}
