import { QuickCaptureCard } from '../../features/quick-capture/QuickCaptureCard.jsx';
import { useQuickCaptureWindow } from '../../features/quick-capture/useQuickCaptureWindow.js';

export default function QuickCaptureWindow() {
  const qc = useQuickCaptureWindow();
  return <QuickCaptureCard qc={qc} />;
}
