import { describe, expect, test } from 'vitest';
import { createMemoryAdapter } from './memory_adapter';
import { describeStorageAdapter } from './storage_adapter_contract';

process.env.TZ = 'Europe/Paris';

describeStorageAdapter('in memory', async () => createMemoryAdapter());

describe('in-memory adapter', () => {
  test('seeds the language from the system language it is given', async () => {
    for (const [system, language] of [['fr-CA', 'fr'], ['de-DE', 'en']]) {
      const store = createMemoryAdapter({ systemLanguage: system });
      await store.seedSettings();
      expect((await store.getSettings()).language).toBe(language);
    }
  });
});
