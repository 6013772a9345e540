import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { afterEach, describe, expect, test } from 'vitest';
import { I18nProvider } from '../../i18n/i18n_provider';
import { createMemoryAdapter } from '../../store/memory_adapter';
import { StorageProvider } from '../../store/storage_provider';
import { PhotoPanel } from './photo_panel';

async function panelWithTwoPhotos() {
  const storage = createMemoryAdapter();
  for (const [id, addedAt] of [['p1', 1], ['p2', 2]] as const) {
    await storage.savePhoto({
      id,
      entryId: 'e1',
      filename: `${id}.webp`,
      mimeType: 'image/webp',
      size: 3,
      addedAt,
      blob: new ArrayBuffer(3),
      thumbnailBlob: new ArrayBuffer(2),
    });
  }
  render(
    <StorageProvider adapter={storage}>
      <PhotoPanel entryId="e1" />
    </StorageProvider>,
    { wrapper: I18nProvider },
  );
  await waitFor(() => expect(screen.getAllByRole('img')).toHaveLength(2));
}

describe('PhotoPanel', () => {
  afterEach(cleanup);

  test('a picture the core cannot give is a plain frame, never a broken image, and opens nothing', async () => {
    await panelWithTwoPhotos();
    fireEvent.error(screen.getByAltText('p1.webp'));
    expect(screen.queryByAltText('p1.webp')).toBeNull();
    expect(screen.getAllByTestId('photo-placeholder')).toHaveLength(1);
    expect(screen.getByText('p1.webp')).toBeTruthy();
    fireEvent.click(screen.getByTestId('photo-placeholder'));
    expect(screen.queryByRole('dialog')).toBeNull();

    // The pictures that load are shown and enlarged as before.
    fireEvent.click(screen.getByAltText('p2.webp'));
    expect(screen.getByRole('dialog', { name: 'p2.webp' })).toBeTruthy();
  });
});
