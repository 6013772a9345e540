const ink = '#6366f1';

/** The product's mark: a circle with two curves rising from a dot, drawn on an 80-unit square. */
export function LogoMark({ size }: { size: number }) {
  return (
    <svg
      class="logo-mark"
      width={size}
      height={size}
      viewBox="0 0 80 80"
      fill="none"
      stroke={ink}
      stroke-linecap="round"
      stroke-linejoin="round"
      aria-hidden="true"
    >
      <circle cx="40" cy="40" r="33" stroke-width="0.9" />
      <circle cx="40" cy="50" r="2.2" fill={ink} stroke="none" />
      <path d="M40 50 C34 38 22 24 14 12" stroke-width="0.8" />
      <path d="M40 50 C46 38 58 24 66 12" stroke-width="0.8" />
    </svg>
  );
}
