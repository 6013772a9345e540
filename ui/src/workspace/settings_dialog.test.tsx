import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { I18nProvider } from '../i18n/i18n_provider';
import { createMemoryAdapter } from '../store/memory_adapter';
import { StorageProvider } from '../store/storage_provider';
import type { StorageAdapter, Theme } from '../store/types';
import { SettingsDialog, type SettingsDialogProps } from './settings_dialog';

function showDialog(storage: StorageAdapter, props: Partial<SettingsDialogProps> = {}) {
  const calls = { theme: [] as Theme[], close: 0, export: 0, sync: 0 };
  render(
    <StorageProvider adapter={storage}>
      <I18nProvider>
        <SettingsDialog
          theme="system"
          onTheme={(theme) => calls.theme.push(theme)}
          onClose={() => (calls.close += 1)}
          onExport={() => (calls.export += 1)}
          onSync={() => (calls.sync += 1)}
          {...props}
        />
      </I18nProvider>
    </StorageProvider>,
  );
  return calls;
}

const switchNamed = (name: string) => screen.getByRole('switch', { name }) as HTMLInputElement;

describe('SettingsDialog', () => {
  let storage: StorageAdapter;
  beforeEach(async () => {
    storage = createMemoryAdapter();
    await storage.seedSettings();
  });
  afterEach(() => cleanup());

  test('shows the stored choices and stores each change at once', async () => {
    await storage.saveSettings({ autoLocation: true, autoSync: false });
    showDialog(storage);
    await waitFor(() => expect(switchNamed('Géolocalisation automatique').checked).toBe(true));
    expect(switchNamed('Météo automatique').checked).toBe(true);
    expect(switchNamed('Synchronisation automatique').checked).toBe(false);
    expect((screen.getByRole('radio', { name: 'Français' }) as HTMLInputElement).checked).toBe(true);

    fireEvent.click(switchNamed('Météo automatique'));
    fireEvent.click(switchNamed('Géolocalisation automatique'));
    fireEvent.click(switchNamed('Synchronisation automatique'));
    fireEvent.click(screen.getByRole('radio', { name: 'English' }));
    await waitFor(async () =>
      expect(await storage.getSettings()).toMatchObject({ autoWeather: false, autoLocation: false, autoSync: true, language: 'en' }),
    );
    expect(switchNamed('Météo automatique').checked).toBe(false);
  });

  test('the theme goes through the workspace; the links open the other dialogs', async () => {
    const calls = showDialog(storage, { theme: 'dark' });
    expect((screen.getByRole('radio', { name: 'Sombre' }) as HTMLInputElement).checked).toBe(true);
    fireEvent.click(screen.getByRole('radio', { name: 'Clair' }));
    expect(calls.theme).toEqual(['light']);
    fireEvent.click(screen.getByRole('button', { name: /Exporter mes données/ }));
    fireEvent.click(screen.getByRole('button', { name: /Synchronisation cloud/ }));
    expect([calls.export, calls.sync]).toEqual([1, 1]);
  });

  test('Escape closes it, Tab stays inside, and the focus goes back to the opener', async () => {
    const opener = document.createElement('button');
    document.body.append(opener);
    opener.focus();
    const calls = showDialog(storage);
    const close = screen.getByRole('button', { name: 'Fermer' });
    expect(document.activeElement).toBe(close);
    await waitFor(() => switchNamed('Synchronisation automatique'));
    const last = screen.getByRole('button', { name: /Synchronisation cloud/ });
    last.focus();
    fireEvent.keyDown(window, { key: 'Tab' });
    expect(document.activeElement).toBe(close);
    fireEvent.keyDown(window, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(last);

    fireEvent.keyDown(window, { key: 'Escape' });
    expect(calls.close).toBe(1);
    cleanup();
    expect(document.activeElement).toBe(opener);
    opener.remove();
  });
});
