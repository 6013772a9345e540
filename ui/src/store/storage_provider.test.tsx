import { describe, expect, test } from 'vitest';
import { render } from '@testing-library/preact';
import { StorageProvider, defaultAdapter, useStorage } from './storage_provider';
import { createMemoryAdapter } from './memory_adapter';
import type { StorageAdapter } from './types';

function capture(): { adapter?: StorageAdapter; Probe: () => null } {
  const seen: { adapter?: StorageAdapter; Probe: () => null } = {
    Probe() {
      seen.adapter = useStorage();
      return null;
    },
  };
  return seen;
}

describe('StorageProvider and useStorage', () => {
  test('the nearest provider gives its adapter; none given or none around means the default adapter', () => {
    const memory = createMemoryAdapter();
    const inner = capture();
    const outer = capture();
    const bare = capture();
    render(
      <StorageProvider>
        <outer.Probe />
        <StorageProvider adapter={memory}>
          <inner.Probe />
        </StorageProvider>
      </StorageProvider>,
    );
    render(<bare.Probe />);
    expect(inner.adapter).toBe(memory);
    expect(outer.adapter).toBe(defaultAdapter);
    expect(bare.adapter).toBe(defaultAdapter);
  });
});
