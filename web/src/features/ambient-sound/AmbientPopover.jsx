// The ambient-sound card opened from the panel header: four kinds, the volume, and the
// presentation do-not-disturb and quick-guide rows.
import { BookOpen, CloudRain, MonitorOff, Trees, Volume2, VolumeX, Waves } from 'lucide-react';
import { useRef } from 'react';
import { useOutsideClose } from '../../components/useOutsideClose.js';
import { usePopoverFocus } from '../../components/usePopoverFocus.js';
import './ambient.css';

const KINDS = [
  { kind: 'off', zh: '关闭', en: 'Off', Icon: VolumeX },
  { kind: 'rain', zh: '微雨', en: 'Rain', Icon: CloudRain },
  { kind: 'stream', zh: '溪流', en: 'Stream', Icon: Waves },
  { kind: 'forest', zh: '林风', en: 'Forest', Icon: Trees },
];

// The panel header's ambient button.
export function ambientButtonTexts(locale) {
  return locale === 'en'
    ? { title: 'Ambient & DND', name: 'Immersion' }
    : { title: '环境音与免打扰', name: 'Quillmere沉浸' };
}

export function ambientStatusText(state, locale) {
  const en = locale === 'en';
  if (state.mutedByDnd) return en ? 'Paused by DND' : '免打扰静音中';
  if (state.kind === 'off') return en ? 'Offline Audio' : '离线柔声';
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
  const en = locale === 'en';

  useOutsideClose(open && Boolean(onClose), card, onClose, onAmbientButton);
  usePopoverFocus(open, card);

  if (!open) return null;
  const off = state.kind === 'off';
  const volumeLabel = en ? 'Ambient sound volume' : '环境音量';
  return (
    <div
      ref={card}
      className="qm-ambient-popover qm-spring-enter"
      role="dialog"
      aria-label={en ? 'Quillmere Ambient Sound' : 'Quillmere环境音'}
      data-no-drag="true"
      data-ambient-popover=""
      onMouseDown={(e) => e.stopPropagation()}
    >
      <div className="qm-ambient-head">
        <span>{en ? 'Quillmere Ambient Sound' : 'Quillmere环境音'}</span>
        <span className="qm-ambient-status" data-ambient-status="">
          {ambientStatusText(state, locale)}
        </span>
      </div>
      <div className="qm-ambient-kinds">
        {KINDS.map(({ kind, zh, en: label, Icon }) => (
          <button
            key={kind}
            type="button"
            className={`qm-ambient-kind${state.kind === kind ? ' is-on' : ''}`}
            aria-pressed={state.kind === kind}
            data-ambient-kind={kind}
            onClick={() => onSelectKind?.(kind)}
          >
            <Icon size={14} />
            <span>{en ? label : zh}</span>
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
          aria-label={volumeLabel}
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
          <span className="qm-grow">{en ? 'Presentation DND' : '投屏免打扰'}</span>
          <span className={presentationDnd ? 'qm-ambient-on' : 'qm-muted'}>
            {presentationDnd ? (en ? 'On' : '已开启') : en ? 'Off' : '隐藏胶囊'}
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
          <span className="qm-grow">{en ? '30-Second Quick Guide' : '30 秒上手速查卡'}</span>
        </button>
      ) : null}
    </div>
  );
}
