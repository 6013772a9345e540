// Where a menu's panel goes next to the button that opens it: on the preferred side when it fits
// there, on the other side when that has more room, and shifted so that it stays inside the
// viewport. The panel is fixed to the viewport, so no scrolling pane around the button cuts it.
import { useLayoutEffect, useRef } from 'preact/hooks';

export type PanelSide = 'below' | 'above';

interface Box {
  top: number;
  bottom: number;
  left: number;
}

interface Size {
  width: number;
  height: number;
}

export interface PanelPlace {
  top: number;
  left: number;
  /** Set when the panel is taller than the room on its side: it scrolls inside that height. */
  maxHeight?: number;
}

/** The gap between the button and its panel, and the panel's least distance to the viewport's edges. */
const gap = 4;
const margin = 8;

/** The panel's place for a button at `anchor`, in a viewport of `viewport`'s size. */
export function placePanel(anchor: Box, panel: Size, viewport: Size, preferred: PanelSide): PanelPlace {
  const roomBelow = viewport.height - margin - (anchor.bottom + gap);
  const roomAbove = anchor.top - gap - margin;
  const fits = (side: PanelSide) => panel.height <= (side === 'below' ? roomBelow : roomAbove);
  const other: PanelSide = preferred === 'below' ? 'above' : 'below';
  const roomOf = (side: PanelSide) => (side === 'below' ? roomBelow : roomAbove);
  const side = fits(preferred) || roomOf(preferred) >= roomOf(other) ? preferred : other;
  const room = Math.max(roomOf(side), 0);
  const height = Math.min(panel.height, room);
  const top = side === 'below' ? anchor.bottom + gap : anchor.top - gap - height;
  const left = Math.max(margin, Math.min(anchor.left, viewport.width - margin - panel.width));
  return { top, left, ...(height < panel.height ? { maxHeight: room } : {}) };
}

/**
 * Keeps the panel (while `open`) beside the anchor, inside the viewport, as the window is resized,
 * the page scrolls or the panel's contents change. Returns the refs of the anchor and of the panel.
 */
export function useAnchoredPanel<A extends HTMLElement, P extends HTMLElement>(open: boolean, preferred: PanelSide) {
  const anchor = useRef<A>(null);
  const panel = useRef<P>(null);
  useLayoutEffect(() => {
    if (!open) return;
    const place = () => {
      const shown = panel.current;
      if (!anchor.current || !shown) return;
      shown.style.maxHeight = '';
      const { top, left, maxHeight } = placePanel(
        anchor.current.getBoundingClientRect(),
        { width: shown.offsetWidth, height: shown.offsetHeight },
        { width: document.documentElement.clientWidth, height: document.documentElement.clientHeight },
        preferred,
      );
      shown.style.top = `${top}px`;
      shown.style.left = `${left}px`;
      if (maxHeight !== undefined) shown.style.maxHeight = `${maxHeight}px`;
    };
    place();
    // The panel's own size changes too, as a search narrows its list.
    const resized = new ResizeObserver(place);
    if (panel.current) resized.observe(panel.current);
    window.addEventListener('resize', place);
    window.addEventListener('scroll', place, true);
    return () => {
      resized.disconnect();
      window.removeEventListener('resize', place);
      window.removeEventListener('scroll', place, true);
    };
  }, [open, preferred]);
  return { anchor, panel };
}
