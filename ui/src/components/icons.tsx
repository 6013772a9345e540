// Small outline icons drawn with the current text colour.
import type { ComponentChildren } from 'preact';

type IconProps = { size?: number };

export function Outline({ size = 20, class: className, children }: IconProps & { class?: string; children: ComponentChildren }) {
  return (
    <svg
      class={className}
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      stroke-width="2"
      stroke-linecap="round"
      stroke-linejoin="round"
      aria-hidden="true"
    >
      {children}
    </svg>
  );
}

export const MenuIcon = (props: IconProps) => (
  <Outline {...props}>
    <path d="M4 6h16M4 12h16M4 18h16" />
  </Outline>
);

export const CrossIcon = (props: IconProps) => (
  <Outline {...props}>
    <path d="M6 6l12 12M18 6L6 18" />
  </Outline>
);

export const PlusIcon = (props: IconProps) => (
  <Outline {...props}>
    <path d="M12 5v14M5 12h14" />
  </Outline>
);

export const ChevronLeftIcon = (props: IconProps) => (
  <Outline {...props}>
    <path d="M15 18l-6-6 6-6" />
  </Outline>
);

export const ChevronRightIcon = (props: IconProps) => (
  <Outline {...props}>
    <path d="M9 18l6-6-6-6" />
  </Outline>
);

export const BookIcon = (props: IconProps) => (
  <Outline {...props}>
    <path d="M12 6.5C10.5 5 8 4.5 4 4.5v13c4 0 6.5.5 8 2 1.5-1.5 4-2 8-2v-13c-4 0-6.5.5-8 2z" />
    <path d="M12 6.5v13" />
  </Outline>
);

export const FocusIcon = (props: IconProps) => (
  <Outline {...props}>
    <path d="M4 9V4h5M15 4h5v5M20 15v5h-5M9 20H4v-5" />
  </Outline>
);

export const SearchIcon = (props: IconProps) => (
  <Outline {...props}>
    <circle cx="11" cy="11" r="7" />
    <path d="M20 20l-4-4" />
  </Outline>
);
