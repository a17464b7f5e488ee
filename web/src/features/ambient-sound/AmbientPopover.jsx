// The ambient-sound card opened from the panel header: four kinds, the volume, and the
// presentation do-not-disturb and quick-guide rows.
import { BookOpen, CloudRain, MonitorOff, Trees, Volume2, VolumeX, Waves } from 'lucide-react';
import { useRef } from 'react';
import { useOutsideClose } from '../../components/useOutsideClose.js';
import { usePopoverFocus } from '../../components/usePopoverFocus.js';
import { uiText } from '../../i18n/uiText.js';
import './ambient.css';

const KINDS = [
  { kind: 'off', Icon: VolumeX },
  { kind: 'rain', Icon: CloudRain },
  { kind: 'stream', Icon: Waves },
  { kind: 'forest', Icon: Trees },
];

export function ambientStatusText(state, locale) {
  const text = uiText(locale).ambient;
  if (state.mutedByDnd) return text.statusPausedByDnd;
  if (state.kind === 'off') return text.statusOff;
  return `${Math.round(state.volume * 100)}%`;
}

// A press on the header's own button toggles the popover; it is not a press outside.
const onAmbientButton = (event) => Boolean(event.target.closest?.('[data-ambient-button]'));

export function AmbientPopover({
  open,
  locale,
  state,
  presentationDnd = false,
  onSelectKind,
  onChangeVolume,
  onTogglePresentationDnd,
  onOpenQuickGuide,
  onClose,
}) {
  const card = useRef(null);
  const text = uiText(locale).ambient;

  useOutsideClose(open && Boolean(onClose), card, onClose, onAmbientButton);
  usePopoverFocus(open, card);

  if (!open) return null;
  const off = state.kind === 'off';
  return (
    <div
      ref={card}
      className="qm-ambient-popover qm-spring-enter"
      role="dialog"
      aria-label={text.title}
      data-no-drag="true"
      data-ambient-popover=""
      onMouseDown={(e) => e.stopPropagation()}
    >
      <div className="qm-ambient-head">
        <span>{text.title}</span>
        <span className="qm-ambient-status" data-ambient-status="">
          {ambientStatusText(state, locale)}
        </span>
      </div>
      <div className="qm-ambient-kinds">
        {KINDS.map(({ kind, Icon }) => (
          <button
            key={kind}
            type="button"
            className={`qm-ambient-kind${state.kind === kind ? ' is-on' : ''}`}
            aria-pressed={state.kind === kind}
            data-ambient-kind={kind}
            onClick={() => onSelectKind?.(kind)}
          >
            <Icon size={14} />
            <span>{text.kinds[kind]}</span>
          </button>
        ))}
      </div>
      <label className={`qm-ambient-volume${off ? ' is-off' : ''}`}>
        <Volume2 size={13} />
        <input
          type="range"
          className="qm-range"
          min={5}
          max={100}
          value={Math.round(state.volume * 100)}
          disabled={off}
          aria-label={text.volume}
          data-ambient-volume=""
          onChange={(e) => onChangeVolume?.(Number(e.target.value) / 100)}
        />
      </label>
      {onTogglePresentationDnd || onOpenQuickGuide ? <div className="qm-ambient-divider" /> : null}
      {onTogglePresentationDnd ? (
        <button
          type="button"
          className="qm-ambient-row"
          data-ambient-dnd=""
          onClick={() => {
            onTogglePresentationDnd();
            onClose?.();
          }}
        >
          <MonitorOff size={13} />
          <span className="qm-grow">{text.presentationDnd}</span>
          <span className={presentationDnd ? 'qm-ambient-on' : 'qm-muted'}>
            {presentationDnd ? text.presentationOn : text.presentationOff}
          </span>
        </button>
      ) : null}
      {onOpenQuickGuide ? (
        <button
          type="button"
          className="qm-ambient-row"
          onClick={() => {
            onClose?.();
            onOpenQuickGuide();
          }}
        >
          <BookOpen size={13} />
          <span className="qm-grow">{text.quickGuide}</span>
        </button>
      ) : null}
    </div>
  );
}
