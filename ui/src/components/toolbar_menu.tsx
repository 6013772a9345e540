import type { ComponentChildren } from 'preact';
import { useAnchoredPanel, type PanelSide } from './anchored_panel';

export interface ToolbarMenuProps {
  /** What the button shows. */
  label: ComponentChildren;
  /** Drawn filled when the working copy has a known value for this menu. */
  filled: boolean;
  open: boolean;
  onToggle: () => void;
  /** Where the panel opens when it fits there: below the button (folders) or above it (moods). */
  placement: PanelSide;
  panelClass?: string;
  /** The menu's items, shown while open. */
  children: ComponentChildren;
}

/** A small toolbar button of the editor with the menu it opens and closes. */
export function ToolbarMenu({ label, filled, open, onToggle, placement, panelClass, children }: ToolbarMenuProps) {
  const { anchor, panel } = useAnchoredPanel<HTMLButtonElement, HTMLDivElement>(open, placement);
  return (
    <div class="editor-menu">
      <button
        ref={anchor}
        type="button"
        class={`editor-tool${filled ? ' editor-tool--filled' : ''}`}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={onToggle}
      >
        {label}
      </button>
      {open && (
        <div ref={panel} class={`editor-menu__panel${panelClass ? ` ${panelClass}` : ''}`} role="menu">
          {children}
        </div>
      )}
    </div>
  );
}
