import { describe, expect, test } from 'vitest';
import { placePanel, type PanelSide } from './anchored_panel';

const viewport = { width: 900, height: 600 };
const panel = { width: 300, height: 200 };
const at = (top: number, left: number) => ({ top, bottom: top + 30, left });

describe('placePanel', () => {
  test.each<[string, ReturnType<typeof at>, PanelSide, { width: number; height: number }, ReturnType<typeof placePanel>]>([
    ['below, where it fits', at(100, 50), 'below', panel, { top: 134, left: 50 }],
    ['above, where it fits', at(400, 50), 'above', panel, { top: 196, left: 50 }],
    ['flipped above when the room below is short', at(450, 50), 'below', panel, { top: 246, left: 50 }],
    ['flipped below when the room above is short', at(60, 50), 'above', panel, { top: 94, left: 50 }],
    ['shifted left from the right edge', at(100, 800), 'below', panel, { top: 134, left: 592 }],
    ['kept off the left edge', at(100, -20), 'below', panel, { top: 134, left: 8 }],
    ['held to the larger side and scrolled when it fits on neither', at(250, 50), 'below', { width: 300, height: 500 }, { top: 284, left: 50, maxHeight: 308 }],
    ['above and scrolled, the larger side', at(350, 50), 'below', { width: 300, height: 500 }, { top: 8, left: 50, maxHeight: 338 }],
  ])('%s', (_, anchor, side, size, expected) => {
    expect(placePanel(anchor, size, viewport, side)).toEqual(expected);
  });
});
