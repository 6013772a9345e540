// The page's copy of which entry holds each position of the core's search index, so that a
// search answer carries only a bitmap over the positions, whatever the number of matches. The copy
// is read once and then only its new positions; a compacted index (another generation) is read again.
import { searchPositions, type SearchAnswer } from './search_api';

/** The entries that match a query. */
export interface SearchMatches {
  has(entryId: string): boolean;
}

export const noMatches: SearchMatches = { has: () => false };

/** The index's positions changed between the answer and the reading of its positions. */
export class StaleSearchAnswer extends Error {}

export class SearchPositionCopy {
  private generation: number | undefined;
  private count = 0;
  private readonly positionOf = new Map<string, number>();
  private reading: Promise<void> = Promise.resolve();

  /** The matches of a ready answer; rejects with StaleSearchAnswer when it must be asked again. */
  async matchesOf(answer: Extract<SearchAnswer, { state: 'ready' }>): Promise<SearchMatches> {
    // One reading at a time: answers arriving together share it.
    this.reading = this.reading.catch(() => {}).then(() => this.catchUp(answer.generation, answer.positions));
    await this.reading;
    const bits = atob(answer.matches);
    return {
      has: (entryId) => {
        const position = this.positionOf.get(entryId);
        return position !== undefined && position < answer.positions && ((bits.charCodeAt(position >> 3) >> (position & 7)) & 1) === 1;
      },
    };
  }

  private async catchUp(generation: number, positions: number): Promise<void> {
    if (generation !== this.generation) {
      this.generation = generation;
      this.count = 0;
      this.positionOf.clear();
    }
    while (this.count < positions) {
      const read = await searchPositions(this.count);
      if (read.state !== 'ready' || read.generation !== generation || read.ids.length === 0) throw new StaleSearchAnswer();
      // A later position of the same id (removed, then indexed again) replaces the earlier one.
      for (const id of read.ids) {
        if (id !== '') this.positionOf.set(id, this.count);
        this.count += 1;
      }
    }
  }
}
