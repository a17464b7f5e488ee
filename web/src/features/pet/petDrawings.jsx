// The three pets as drawings: the dewdrop and the cat on a 36-unit square, the otter as
// 16 × 16 pixel art. Parts that move carry the class of their motion.
import { useId } from 'react';

const HAPPY = new Set(['celebrating', 'petted']);
const INK = '#1f2937';
const ROSE = '#fb7185';

function Heart({ x, y, s = 1 }) {
  return (
    <path
      className="qm-pet-heart"
      d={`M${x} ${y + 1.2 * s}c-.9-1.4-3-1-3 .6 0 1.3 1.7 2.4 3 3.4 1.3-1 3-2.1 3-3.4 0-1.6-2.1-2-3-.6z`}
      fill={ROSE}
    />
  );
}

// Eyes shared by the dewdrop and the cat: happy arcs, sleepy lines, else round eyes that blink.
function Eyes({ mood, lx, rx, y, curvedSleep = false }) {
  if (HAPPY.has(mood)) {
    return (
      <g stroke={INK} strokeWidth="1.3" strokeLinecap="round" fill="none">
        <path d={`M${lx - 1.6} ${y + 0.6}q1.6-2 3.2 0`} />
        <path d={`M${rx - 1.6} ${y + 0.6}q1.6-2 3.2 0`} />
      </g>
    );
  }
  if (mood === 'sleepy') {
    const d = (x) => (curvedSleep ? `M${x - 1.6} ${y}q1.6 1.4 3.2 0` : `M${x - 1.6} ${y}h3.2`);
    return (
      <g stroke={INK} strokeWidth="1.2" strokeLinecap="round" fill="none">
        <path d={d(lx)} />
        <path d={d(rx)} />
      </g>
    );
  }
  return (
    <g className="qm-pet-blink">
      {[lx, rx].map((x) => (
        <g key={x}>
          <circle cx={x} cy={y} r="1.7" fill={INK} />
          <circle cx={x + 0.6} cy={y - 0.6} r=".55" fill="#fff" />
        </g>
      ))}
    </g>
  );
}

function mouthPath(mood, cx, y) {
  if (HAPPY.has(mood)) return `M${cx - 2.6} ${y}q2.6 2.8 5.2 0`;
  if (mood === 'focusing') return `M${cx - 1.4} ${y + 0.6}h2.8`;
  return `M${cx - 1.5} ${y}q1.5 1.3 3 0`;
}

function Mouth({ mood, cx, y }) {
  if (mood === 'sleepy') return <circle cx={cx} cy={y + 0.6} r=".9" fill="none" stroke={INK} strokeWidth="1" />;
  return <path d={mouthPath(mood, cx, y)} stroke={INK} strokeWidth="1.1" strokeLinecap="round" fill="none" />;
}

function Star({ x, y, r = 2.4, fill = '#facc15' }) {
  const pts = Array.from({ length: 10 }, (_, i) => {
    const a = (Math.PI / 5) * i - Math.PI / 2;
    const rr = i % 2 ? r * 0.45 : r;
    return `${(x + rr * Math.cos(a)).toFixed(2)},${(y + rr * Math.sin(a)).toFixed(2)}`;
  });
  return <polygon points={pts.join(' ')} fill={fill} />;
}

export function DewdropDrawing({ mood }) {
  const id = useId().replace(/:/g, '');
  const cheek = HAPPY.has(mood) ? 0.85 : 0.45;
  return (
    <svg viewBox="0 0 36 36" width="100%" height="100%" aria-hidden="true">
      <defs>
        <linearGradient id={`${id}-body`} x1="10" y1="6" x2="26" y2="33" gradientUnits="userSpaceOnUse">
          <stop offset="0" stopColor="#a7f3d0" />
          <stop offset=".55" stopColor="#2dd4bf" />
          <stop offset="1" stopColor="#7dd3fc" />
        </linearGradient>
        <linearGradient id={`${id}-leaf`} x1="18" y1="2" x2="24" y2="6" gradientUnits="userSpaceOnUse">
          <stop offset="0" stopColor="#34d399" />
          <stop offset="1" stopColor="#bef264" />
        </linearGradient>
      </defs>
      <ellipse cx="18" cy="33.6" rx="8.5" ry="1.6" fill="var(--qm-accent)" opacity=".22" />
      {mood === 'focusing' ? (
        <circle
          cx="18"
          cy="21"
          r="15"
          fill="none"
          stroke="var(--qm-accent)"
          strokeWidth=".9"
          strokeDasharray="2.6 2.6"
          opacity=".7"
        />
      ) : null}
      <path
        d="M18 6.5C14.6 11.6 8 17 8 23.2a10 10 0 0 0 20 0C28 17 21.4 11.6 18 6.5Z"
        fill={`url(#${id}-body)`}
        stroke="#fff"
        strokeOpacity=".85"
        strokeWidth=".8"
      />
      <ellipse cx="13.4" cy="19.2" rx="1.6" ry="2.8" transform="rotate(28 13.4 19.2)" fill="#fff" opacity=".7" />
      <g className="qm-pet-ear-twitch">
        <path d="M18 7V3.6" stroke="#059669" strokeWidth="1.1" strokeLinecap="round" />
        <path d="M18 4.4C19 2 21.6 1.4 23.8 2.2 23 4.6 20.6 5.6 18 4.4Z" fill={`url(#${id}-leaf)`} />
      </g>
      <ellipse cx="12.6" cy="26" rx="1.9" ry="1.1" fill="#fda4af" opacity={cheek} />
      <ellipse cx="23.4" cy="26" rx="1.9" ry="1.1" fill="#fda4af" opacity={cheek} />
      <Eyes mood={mood} lx={14.4} rx={21.6} y={22.6} />
      <Mouth mood={mood} cx={18} y={26.4} />
      {mood === 'reminder' ? (
        <g>
          <path d="M29 22.5h4.4l-.6 6.2h-3.2z" fill="#fff" stroke="#38bdf8" strokeWidth=".7" />
          <path d="M29.2 23.6h4" stroke="#38bdf8" strokeWidth="1" />
        </g>
      ) : null}
      {mood === 'celebrating' ? (
        <g>
          <Star x={5} y={12} />
          <circle cx="31.5" cy="13" r="1.3" fill="#34d399" />
        </g>
      ) : null}
      {mood === 'petted' ? <Heart x={29} y={7} /> : null}
    </svg>
  );
}

export function CatDrawing({ mood }) {
  const cheek = HAPPY.has(mood) ? 0.85 : 0.45;
  const outline = '#d9a066';
  return (
    <svg viewBox="0 0 36 36" width="100%" height="100%" aria-hidden="true">
      <ellipse cx="18" cy="33.8" rx="9" ry="1.5" fill="var(--qm-accent)" opacity=".2" />
      <path
        className="qm-pet-tail"
        d="M26.5 30c4 .4 6.4-2.2 5.6-6.2"
        stroke={outline}
        strokeWidth="2.6"
        strokeLinecap="round"
        fill="none"
      />
      <ellipse cx="18" cy="27" rx="9" ry="6.4" fill="#fdf3e1" stroke={outline} strokeWidth=".9" />
      <g className="qm-pet-ear-twitch">
        <path d="M9.6 13.2 10.8 5.6 16 10.4Z" fill="#fdf3e1" stroke={outline} strokeWidth=".9" strokeLinejoin="round" />
        <path d="M11.3 11.4 11.8 8 14 10.2Z" fill="#f9a8d4" />
      </g>
      <g className="qm-pet-ear-twitch">
        <path
          d="M26.4 13.2 25.2 5.6 20 10.4Z"
          fill="#fdf3e1"
          stroke={outline}
          strokeWidth=".9"
          strokeLinejoin="round"
        />
        <path d="M24.7 11.4 24.2 8 22 10.2Z" fill="#f9a8d4" />
      </g>
      <ellipse cx="18" cy="17" rx="9.4" ry="7.6" fill="#fdf3e1" stroke={outline} strokeWidth=".9" />
      <g stroke={outline} strokeWidth=".9" strokeLinecap="round">
        <path d="M16.4 10v2.2" />
        <path d="M18 9.6v2.6" />
        <path d="M19.6 10v2.2" />
      </g>
      <g stroke="#b08968" strokeWidth=".5" strokeLinecap="round" opacity=".8">
        <path d="M7 18.4l4 .4" />
        <path d="M7.2 20.6l3.8-.6" />
        <path d="M29 18.4l-4 .4" />
        <path d="M28.8 20.6l-3.8-.6" />
      </g>
      <ellipse cx="12.4" cy="19.6" rx="1.7" ry="1" fill="#f9a8d4" opacity={cheek} />
      <ellipse cx="23.6" cy="19.6" rx="1.7" ry="1" fill="#f9a8d4" opacity={cheek} />
      <Eyes mood={mood} lx={14.2} rx={21.8} y={16.6} curvedSleep />
      <path d="M17 18.6h2l-1 1.1z" fill="#f472b6" />
      <path d="M16.2 20.3q.9 1 1.8 0 .9 1 1.8 0" stroke={INK} strokeWidth=".8" fill="none" strokeLinecap="round" />
      <ellipse cx="14.4" cy="32" rx="2.2" ry="1.4" fill="#fdf3e1" stroke={outline} strokeWidth=".8" />
      <ellipse cx="21.6" cy="32" rx="2.2" ry="1.4" fill="#fdf3e1" stroke={outline} strokeWidth=".8" />
      {mood === 'focusing' ? (
        <g>
          <path d="M8.4 15.4C8.4 7.4 27.6 7.4 27.6 15.4" stroke="#10b981" strokeWidth="1.6" fill="none" />
          <rect x="6.6" y="14" width="3.2" height="5" rx="1.4" fill="#10b981" />
          <rect x="26.2" y="14" width="3.2" height="5" rx="1.4" fill="#10b981" />
        </g>
      ) : null}
      {mood === 'reminder' ? (
        <g>
          <path d="M28.6 24h4.6v3.6a2.3 2.3 0 0 1-4.6 0z" fill="#fff" stroke="#f59e0b" strokeWidth=".8" />
          <path d="M30 22.6v-1.4M31.8 22.6v-1.4" stroke="#f59e0b" strokeWidth=".6" strokeLinecap="round" />
        </g>
      ) : null}
      {mood === 'celebrating' ? <circle cx="5.6" cy="11" r="1.5" fill="#facc15" /> : null}
      {mood === 'petted' ? <Heart x={29.5} y={6} /> : null}
    </svg>
  );
}

// Pixel art: each entry is [x, y, w, h, colour] on a 16 × 16 grid.
function Pixels({ cells, className }) {
  return (
    <g className={className}>
      {cells.map(([x, y, w, h, fill]) => (
        <rect key={`${x}-${y}-${w}-${h}-${fill}`} x={x} y={y} width={w} height={h} fill={fill} />
      ))}
    </g>
  );
}

const BROWN = '#8b5e3c';
const LIGHT = '#ead2ac';
const DARK = '#4a3020';

function otterEyes(mood) {
  if (HAPPY.has(mood))
    return [
      [5, 6, 2, 1, DARK],
      [9, 6, 2, 1, DARK],
    ];
  if (mood === 'sleepy')
    return [
      [5, 7, 2, 1, DARK],
      [9, 7, 2, 1, DARK],
    ];
  return [
    [6, 5, 1, 2, DARK],
    [9, 5, 1, 2, DARK],
  ];
}

export function OtterDrawing({ mood }) {
  const cheek = HAPPY.has(mood) ? '#f472b6' : '#f9a8d4';
  const held = mood === 'reminder' ? '#60a5fa' : '#34d399';
  return (
    <svg viewBox="0 0 16 16" width="100%" height="100%" className="qm-pet-pixel" aria-hidden="true">
      <Pixels
        className="qm-pet-ear-twitch"
        cells={[
          [3, 2, 2, 2, BROWN],
          [11, 2, 2, 2, BROWN],
        ]}
      />
      <Pixels
        cells={[
          [4, 3, 8, 6, BROWN],
          [3, 4, 10, 4, BROWN],
          [5, 5, 6, 4, LIGHT],
          [4, 9, 8, 5, BROWN],
          [5, 10, 6, 3, LIGHT],
          [12, 12, 3, 1, BROWN],
          [14, 11, 1, 1, BROWN],
          [4, 14, 3, 1, DARK],
          [9, 14, 3, 1, DARK],
          [7, 7, 2, 1, DARK],
          [4, 7, 1, 1, cheek],
          [11, 7, 1, 1, cheek],
          [6, 10, 4, 2, held],
        ]}
      />
      <Pixels className={HAPPY.has(mood) || mood === 'sleepy' ? '' : 'qm-pet-blink'} cells={otterEyes(mood)} />
      {mood === 'focusing' ? (
        <Pixels
          cells={[
            [6, 0, 1, 1, '#38bdf8'],
            [9, 0, 1, 1, '#34d399'],
          ]}
        />
      ) : null}
      {mood === 'celebrating' ? (
        <Pixels
          cells={[
            [0, 3, 2, 2, '#facc15'],
            [14, 4, 2, 2, '#34d399'],
          ]}
        />
      ) : null}
      {mood === 'petted' ? (
        <Pixels
          className="qm-pet-heart"
          cells={[
            [13, 0, 1, 1, ROSE],
            [15, 0, 1, 1, ROSE],
            [13, 1, 3, 1, ROSE],
            [14, 2, 1, 1, ROSE],
          ]}
        />
      ) : null}
    </svg>
  );
}
