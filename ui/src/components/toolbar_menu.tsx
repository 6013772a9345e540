import type { ComponentChildren } from 'preact';

export interface ToolbarMenuProps {
  /** What the button shows. */
  label: ComponentChildren;
  /** Drawn filled when the working copy has a known value for this menu. */
  filled: boolean;
  open: boolean;
  onToggle: () => void;
  /** Where the panel opens: below the button (folders) or above it (moods). */
  placement: 'below' | 'above';
  panelClass?: string;
  /** The menu's items, shown while open. */
  children: ComponentChildren;
}

/** A small toolbar button of the editor with the menu it opens and closes. */
export function ToolbarMenu({ label, filled, open, onToggle, placement, panelClass, children }: ToolbarMenuProps) {
  return (
    <div class="editor-menu">
      <button
        type="button"
        class={`editor-tool${filled ? ' editor-tool--filled' : ''}`}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={onToggle}
      >
        {label}
      </button>
      {open && (
        <div class={`editor-menu__panel editor-menu__panel--${placement}${panelClass ? ` ${panelClass}` : ''}`} role="menu">
          {children}
        </div>
      )}
    </div>
  );
}
