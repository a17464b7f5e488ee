// The application's marks and decorative illustrations (hidden from assistive technology).
import { useId } from 'react';

function svgProps(width, height, viewBox) {
  return {
    width,
    height,
    viewBox,
    fill: 'none',
    'aria-hidden': true,
    focusable: 'false',
    xmlns: 'http://www.w3.org/2000/svg',
  };
}

const gradientId = (base) => `qm-${base.replace(/[^a-zA-Z0-9_-]/g, '')}`;

export function AppMark({ size = 20 }) {
  const id = gradientId(useId());
  return (
    <svg {...svgProps(size, size, '0 0 28 28')}>
      <defs>
        <linearGradient id={`${id}-tile`} x1="0" y1="0" x2="28" y2="28" gradientUnits="userSpaceOnUse">
          <stop offset="0" stopColor="#6EE7B7" />
          <stop offset="1" stopColor="#38BDF8" />
        </linearGradient>
        <linearGradient id={`${id}-sheen`} x1="0" y1="0" x2="0" y2="14" gradientUnits="userSpaceOnUse">
          <stop offset="0" stopColor="#FFFFFF" stopOpacity=".45" />
          <stop offset="1" stopColor="#FFFFFF" stopOpacity="0" />
        </linearGradient>
      </defs>
      <rect width="28" height="28" rx="7.5" fill={`url(#${id}-tile)`} />
      <rect x="1" y="1" width="26" height="13" rx="6.5" fill={`url(#${id}-sheen)`} />
      <ellipse cx="14" cy="20" rx="9" ry="3.2" stroke="#FFFFFF" strokeOpacity=".75" strokeWidth="1.1" />
      <ellipse cx="14" cy="20" rx="5" ry="1.6" stroke="#FFFFFF" strokeOpacity=".9" strokeWidth="1.1" />
      <path d="M14 19.5C10.5 16.5 10.8 10.6 16.8 7.2C18.6 11.6 17.6 16.8 14 19.5Z" fill="#FFFFFF" />
      <path d="M14 19C14.8 15.6 15.6 12.4 16.6 8.2" stroke="#10B981" strokeWidth="1" strokeLinecap="round" />
      <circle cx="20.6" cy="9.4" r="1.3" fill="#FFFFFF" />
    </svg>
  );
}

export function SproutMark({ size = 24 }) {
  const id = gradientId(useId());
  return (
    <svg {...svgProps(size, size, '0 0 24 24')}>
      <defs>
        <linearGradient id={`${id}-leaf`} x1="12" y1="6" x2="20" y2="14" gradientUnits="userSpaceOnUse">
          <stop offset="0" stopColor="var(--qm-emerald)" />
          <stop offset="1" stopColor="#6EE7B7" />
        </linearGradient>
      </defs>
      <circle cx="12" cy="12" r="11.5" fill="var(--qm-emerald-soft)" stroke="var(--qm-emerald-border)" />
      <path d="M12 19V11" stroke="var(--qm-emerald)" strokeWidth="1.6" strokeLinecap="round" />
      <path d="M12 11.5C12.4 8 15 6 19 6.4C18.8 10.2 16 12.2 12 11.5Z" fill={`url(#${id}-leaf)`} />
      <path d="M12 13.5C11.6 11.3 9.8 10 7 10.2C7.2 12.6 9.2 13.9 12 13.5Z" fill="var(--qm-emerald)" opacity=".7" />
    </svg>
  );
}

export function SailIllustration({ size = 148 }) {
  const id = gradientId(useId());
  const height = Math.round((size * 96) / 148);
  return (
    <svg {...svgProps(size, height, '0 0 148 96')}>
      <defs>
        <radialGradient id={`${id}-glow`} cx="74" cy="52" r="62" gradientUnits="userSpaceOnUse">
          <stop offset="0" stopColor="#6EE7B7" stopOpacity=".28" />
          <stop offset=".6" stopColor="#7DD3FC" stopOpacity=".14" />
          <stop offset="1" stopColor="#7DD3FC" stopOpacity="0" />
        </radialGradient>
      </defs>
      <ellipse cx="74" cy="52" rx="70" ry="42" fill={`url(#${id}-glow)`} />
      <circle cx="108" cy="24" r="9" fill="#FDE68A" opacity=".9" />
      <path
        d="M22 30a7 7 0 0 1 13-3 5 5 0 0 1 4 9H24a4 4 0 0 1-2-6Z"
        stroke="var(--qm-border-strong)"
        strokeWidth="1.4"
      />
      <path
        d="M118 44a5 5 0 0 1 9-2 4 4 0 0 1 3 7h-11a3 3 0 0 1-1-5Z"
        stroke="var(--qm-border-strong)"
        strokeWidth="1.4"
      />
      <path d="M72 20v42" stroke="var(--qm-text-3)" strokeWidth="1.4" strokeLinecap="round" />
      <path d="M73 22l20 36H73Z" fill="var(--qm-accent)" opacity=".85" />
      <path d="M71 28L56 58h15Z" fill="var(--qm-emerald)" opacity=".75" />
      <path d="M52 63h42l-6 8H58Z" fill="var(--qm-card)" stroke="var(--qm-border-strong)" strokeWidth="1.2" />
      <path
        d="M30 78c8-4 14 4 22 0s14 4 22 0 14 4 22 0 14 4 22 0"
        stroke="var(--qm-accent)"
        strokeOpacity=".55"
        strokeWidth="1.5"
        strokeLinecap="round"
      />
      <path
        d="M44 86c7-3 12 3 19 0s12 3 19 0 12 3 19 0"
        stroke="var(--qm-emerald)"
        strokeOpacity=".45"
        strokeWidth="1.3"
        strokeLinecap="round"
      />
      <path d="M128 66l1.5 3 3 1.5-3 1.5-1.5 3-1.5-3-3-1.5 3-1.5Z" fill="#FDE68A" />
      <path d="M18 56l1 2 2 1-2 1-1 2-1-2-2-1 2-1Z" fill="#7DD3FC" />
    </svg>
  );
}

export function LeafPondIllustration({ size = 74 }) {
  const id = gradientId(useId());
  const height = Math.round((size * 46) / 74);
  return (
    <svg {...svgProps(size, height, '0 0 74 46')}>
      <defs>
        <linearGradient id={`${id}-leaf`} x1="30" y1="8" x2="46" y2="30" gradientUnits="userSpaceOnUse">
          <stop offset="0" stopColor="#6EE7B7" />
          <stop offset="1" stopColor="var(--qm-emerald)" />
        </linearGradient>
      </defs>
      <ellipse cx="37" cy="34" rx="33" ry="9" fill="var(--qm-accent-soft)" />
      <ellipse cx="37" cy="34" rx="22" ry="6" stroke="var(--qm-accent-border)" />
      <ellipse cx="37" cy="34" rx="11" ry="3" stroke="var(--qm-accent-border)" />
      <path d="M37 33C31 27 32 15 44 9C47 18 45 28 37 33Z" fill={`url(#${id}-leaf)`} />
      <path
        d="M37 32.5C39 25 41 18 43.5 11.5"
        stroke="#FFFFFF"
        strokeOpacity=".7"
        strokeWidth="1"
        strokeLinecap="round"
      />
      <circle cx="14" cy="22" r="1.6" fill="var(--qm-emerald)" opacity=".6" />
      <circle cx="60" cy="18" r="1.2" fill="var(--qm-accent)" opacity=".6" />
      <path d="M58 6l1 2 2 1-2 1-1 2-1-2-2-1 2-1Z" fill="#FDE68A" />
    </svg>
  );
}

export function WedgeDiscIllustration({ size = 104 }) {
  const height = Math.round((size * 64) / 104);
  return (
    <svg {...svgProps(size, height, '0 0 104 64')}>
      <ellipse cx="52" cy="52" rx="40" ry="9" fill="var(--qm-accent-soft)" />
      <ellipse cx="52" cy="52" rx="28" ry="5.5" stroke="var(--qm-border-strong)" />
      <path d="M52 30L52 8A22 22 0 1 0 71 19Z" fill="var(--qm-accent)" opacity=".85" />
      <path d="M55 27L55 6A22 22 0 0 1 74 17Z" fill="var(--qm-emerald)" opacity=".8" />
      <path d="M38 16a16 16 0 0 1 9-6" stroke="#FFFFFF" strokeOpacity=".7" strokeWidth="2" strokeLinecap="round" />
      <circle cx="18" cy="26" r="2" fill="var(--qm-emerald)" opacity=".55" />
      <circle cx="88" cy="34" r="1.6" fill="var(--qm-accent)" opacity=".55" />
    </svg>
  );
}
