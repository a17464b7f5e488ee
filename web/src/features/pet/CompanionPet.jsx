// The clickable pet: its tooltip follows petting, and a short bubble answers each click.
import { useEffect, useRef, useState } from 'react';
import { useWindowSeen } from '../../components/useWindowSeen.js';
import { focusMilestone, petLine, petTimePhase, petTooltip } from './petRules.js';
import { StillPet } from './StillPet.jsx';

const PETTED_MS = 2000;
const PHASE_REFRESH_MS = 60_000;

export function CompanionPet({
  variant,
  mood,
  locale,
  size = 24,
  showBubble = false,
  bubbleAlign = 'left',
  focusedSec = 0,
}) {
  const [counter, setCounter] = useState(0);
  const [petted, setPetted] = useState(false);
  const [bubble, setBubble] = useState(null);
  const [phase, setPhase] = useState(() => petTimePhase(new Date()));
  const timer = useRef(null);

  // The time of day's phase follows while the window can be seen, and at once when it is again.
  const seen = useWindowSeen();
  useEffect(() => {
    if (!seen) return undefined;
    setPhase(petTimePhase(new Date()));
    const id = setInterval(() => setPhase(petTimePhase(new Date())), PHASE_REFRESH_MS);
    return () => clearInterval(id);
  }, [seen]);
  useEffect(() => () => clearTimeout(timer.current), []);

  const milestone = focusMilestone(focusedSec);
  const shownMood = petted ? 'petted' : mood;
  const tooltip = petTooltip(petLine(variant, shownMood, locale, counter, phase, milestone), locale);

  const onClick = (event) => {
    event.stopPropagation();
    const next = counter + 1;
    setCounter(next);
    setPetted(true);
    if (showBubble) setBubble(petLine(variant, 'petted', locale, next, phase, milestone));
    clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      setPetted(false);
      setBubble(null);
    }, PETTED_MS);
  };

  return (
    <button
      type="button"
      className="qm-companion-pet"
      title={tooltip}
      aria-label={tooltip}
      data-no-drag="true"
      data-companion-pet=""
      onMouseDown={(e) => e.stopPropagation()}
      onClick={onClick}
    >
      <StillPet variant={variant} mood={shownMood} size={size} focusedSec={focusedSec} phase={phase} />
      {bubble ? (
        <span className="qm-pet-bubble" data-align={bubbleAlign} data-pet-bubble="">
          {bubble}
        </span>
      ) : null}
    </button>
  );
}
