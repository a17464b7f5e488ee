// A short, non-interactive demonstration of a capsule size or of the edge peek.
import { uiText } from '../../i18n/uiText.js';
import { previewLocaleOf, previewOpacityOf, previewSizeOf } from './previewRules.js';
import './capsulePreview.css';

const STRIP_EDGES = new Set(['top', 'right']);

function EqualiserBars() {
  return (
    <span className="qm-cp-eq" aria-hidden="true">
      <span className="qm-eq-bar qm-eq-1" />
      <span className="qm-eq-bar qm-eq-2" />
      <span className="qm-eq-bar qm-eq-3" />
    </span>
  );
}

export function CapsulePreview({ payload, phase, exiting }) {
  const locale = previewLocaleOf(payload.locale);
  const text = uiText(locale).capsule;
  const size = previewSizeOf(payload.capsuleSize);
  const edgePeek = payload.kind === 'edge_peek';
  const edge = payload.dockEdge;
  const rootClass = `qm-cp ${exiting ? 'is-exiting' : ''}`;

  if (edgePeek && phase !== 'peeking') {
    const stripEdge = STRIP_EDGES.has(edge) ? edge : 'left';
    return (
      <div className={rootClass} data-capsule-preview="strip" data-phase={phase} lang={locale}>
        <span className={`qm-cp-strip is-${stripEdge}`} />
      </div>
    );
  }

  const title = edgePeek ? (
    text.previewFocusing
  ) : (
    <>
      <span className="qm-cp-title-prefix">{text.previewCapsulePrefix}</span>
      <span className="qm-cp-title-size" data-preview-size-label="">
        {text.previewSizes[size.name]}
      </span>
    </>
  );
  const pillStyle = {
    height: size.height,
    padding: `0 ${size.padding}px`,
    fontSize: size.fontSize,
    '--cp-opacity': previewOpacityOf(payload.opacity),
  };
  return (
    <div className={rootClass} data-capsule-preview={edgePeek ? 'peek' : 'size'} data-phase={phase} lang={locale}>
      <div
        key={payload.runId}
        className={`glass-capsule qm-cp-pill ${edgePeek ? 'is-peek qm-undock-spring' : 'is-size qm-spring-enter'}`}
        data-dock-edge={edge}
        style={pillStyle}
      >
        <EqualiserBars />
        <span className={`qm-cp-title${edgePeek ? '' : ' is-size'}`}>{title}</span>
        <span className="qm-cp-chip">{text.previewChip}</span>
      </div>
      {edgePeek ? (
        <div key={`bubble-${payload.runId}`} className="qm-cp-bubble">
          <div className="qm-cp-bubble-row">
            <span className="qm-cp-peek-chip">{text.previewPeekChip}</span>
            <span className="qm-cp-bubble-text">{text.previewPeekText}</span>
          </div>
          <span className="qm-cp-bar qm-edge-peek-bar" />
        </div>
      ) : null}
    </div>
  );
}
