// The pet drawing in a mood, with its time-of-day decoration and its body motion.
import { CatDrawing, DewdropDrawing, OtterDrawing } from './petDrawings.jsx';
import { focusMilestone, petTimePhase, petVariantOf } from './petRules.js';
import './pet.css';

const DRAWINGS = { dewdrop: DewdropDrawing, cat: CatDrawing, otter: OtterDrawing };

function bodyMotion(mood, phase) {
  if (mood === 'focusing') return 'qm-pet-focus';
  if (mood === 'celebrating') return 'qm-pet-hop';
  if (mood === 'reminder') return 'qm-pet-wiggle';
  if (mood === 'sleepy') return 'qm-pet-sleep';
  if (mood === 'petted') return 'qm-pet-petted';
  return phase === 'morning' ? 'qm-pet-morning-stretch' : 'qm-pet-float';
}

function Sparkle({ x, y, fill, second = false }) {
  return (
    <path
      className={`qm-pet-sparkle${second ? ' is-second' : ''}`}
      data-pet-sparkle=""
      d={`M${x} ${y - 3}Q${x + 0.5} ${y - 0.5} ${x + 3} ${y}Q${x + 0.5} ${y + 0.5} ${x} ${y + 3}Q${x - 0.5} ${y + 0.5} ${x - 3} ${y}Q${x - 0.5} ${y - 0.5} ${x} ${y - 3}Z`}
      fill={fill}
    />
  );
}

function Cup({ fill, wisps }) {
  return (
    <g data-pet-decor="cup">
      <path d="M27 28h6v3.4a3 3 0 0 1-6 0z" fill={fill} stroke="#fff" strokeWidth=".5" />
      <path d="M33 29h1a1 1 0 0 1 0 2h-1" stroke={fill} strokeWidth=".8" fill="none" />
      {Array.from({ length: wisps }, (_, i) => (
        <path
          key={i}
          className="qm-pet-steam"
          d={`M${29 + i * 2} 26.6q.8-1 0-2`}
          stroke="#94a3b8"
          strokeWidth=".6"
          fill="none"
          strokeLinecap="round"
        />
      ))}
    </g>
  );
}

export function PhaseDecoration({ mood, phase, milestone }) {
  if (mood === 'reminder' || mood === 'petted') return null;
  const sleepy = mood === 'sleepy';
  const parts = [];
  if (phase === 'morning' && mood !== 'celebrating') {
    parts.push(
      <g key="sun" className="qm-pet-sun-pulse" data-pet-decor="sun">
        <circle cx="4.5" cy="4.5" r="2.4" fill="#facc15" />
        <path
          d="M4.5 0v1.2M4.5 7.8V9M0 4.5h1.2M7.8 4.5H9M1.3 1.3l.9.9M6.8 6.8l.9.9M1.3 7.7l.9-.9M6.8 2.2l.9-.9"
          stroke="#facc15"
          strokeWidth=".7"
          strokeLinecap="round"
        />
      </g>,
    );
  }
  if (phase === 'noon' && !sleepy) parts.push(<Cup key="tea" fill="#6ee7b7" wisps={2} />);
  if (phase === 'afternoon' && !sleepy) parts.push(<Cup key="coffee" fill="#f59e0b" wisps={1} />);
  if (phase === 'evening' && !sleepy) {
    parts.push(
      <g key="sunset" className="qm-pet-evening-glow" data-pet-decor="sunset">
        <path d="M1 6a3.6 3.6 0 0 1 7.2 0z" fill="#fb923c" />
        <path d="M0 6.4h9.2" stroke="#fdba74" strokeWidth=".7" strokeLinecap="round" />
      </g>,
    );
  }
  if (phase === 'night') {
    parts.push(<path key="moon" data-pet-decor="moon" d="M5.6 1a3.8 3.8 0 1 0 3 6 3 3 0 1 1-3-6z" fill="#fde047" />);
  }
  if ((phase === 'night' || sleepy) && (sleepy || mood === 'idle')) {
    parts.push(
      <g
        key="zzz"
        className="qm-pet-zzz"
        data-pet-decor="zzz"
        fill="var(--qm-accent)"
        fontFamily="var(--qm-font-mono)"
        fontWeight="700"
      >
        <text x="27" y="9" fontSize="4">
          z
        </text>
        <text x="30" y="5.5" fontSize="6">
          Z
        </text>
      </g>,
    );
  }
  if (milestone !== 'none') parts.push(<Sparkle key="s1" x={31} y={4} fill="#facc15" />);
  if (milestone === 'deep90') parts.push(<Sparkle key="s2" x={3} y={18} fill="#34d399" second />);
  if (parts.length === 0) return null;
  return (
    <svg
      viewBox="0 0 36 36"
      width="100%"
      height="100%"
      style={{ position: 'absolute', inset: 0, pointerEvents: 'none' }}
      aria-hidden="true"
    >
      {parts}
    </svg>
  );
}

export function StillPet({ variant, mood, size = 24, focusedSec = 0, phase }) {
  const kind = petVariantOf(variant);
  const shownPhase = phase ?? petTimePhase(new Date());
  const Drawing = DRAWINGS[kind];
  const milestone = focusMilestone(focusedSec);
  return (
    <span
      className="qm-pet"
      style={{ width: size, height: size }}
      data-pet-variant={kind}
      data-pet-mood={mood}
      data-pet-phase={shownPhase}
      aria-hidden="true"
    >
      <span
        className={`qm-pet-body ${bodyMotion(mood, shownPhase)}`}
        style={{ display: 'block', width: '100%', height: '100%' }}
      >
        <Drawing mood={mood} />
      </span>
      <PhaseDecoration mood={mood} phase={shownPhase} milestone={milestone} />
    </span>
  );
}
