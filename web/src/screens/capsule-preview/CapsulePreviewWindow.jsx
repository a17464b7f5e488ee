import { CapsulePreview } from '../../features/capsule-preview/CapsulePreview.jsx';
import { useCapsulePreview } from '../../features/capsule-preview/useCapsulePreview.js';

export default function CapsulePreviewWindow() {
  const preview = useCapsulePreview();
  if (!preview.payload) return null;
  return <CapsulePreview payload={preview.payload} phase={preview.phase} exiting={preview.exiting} />;
}
