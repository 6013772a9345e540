// The photo panel of the entry editor: buttons, count and total, the drop zone with the grid of
// thumbnails, and the enlarged view of one photo. Pictures are shown from their core addresses,
// so nothing has to be released by hand.
import { useRef, useState } from 'preact/hooks';
import { createPortal } from 'preact/compat';
import { useStorage } from '../../store/storage_provider';
import type { Photo } from '../../store/types';
import { Outline } from '../../components/icons';
import { useI18n } from '../../i18n/i18n_provider';
import { fill } from '../../i18n/translate';
import { usePhotoAttachments } from './photo_attachments';
import { photoCountAndSize } from './photo_figures';
import type { PickedFile } from './photo_upload';
import type { UploadPhoto } from './photo_upload';
import './photo_panel.css';

const pictures = 'image/*';
const cameraPicture = 'image/*;capture=camera';

export interface PhotoPanelProps {
  entryId: string;
  /** Replaces the upload to the core (unit tests). */
  upload?: UploadPhoto;
}

export function PhotoPanel({ entryId, upload }: PhotoPanelProps) {
  const { t } = useI18n();
  const storage = useStorage();
  const model = usePhotoAttachments(entryId, storage, upload);
  const { photos, uploading, progress, refused } = model;
  const [dragging, setDragging] = useState(false);
  const [enlarged, setEnlarged] = useState<Photo | undefined>(undefined);
  const chooser = useRef<HTMLInputElement>(null);

  const openChooser = (accept: string) => {
    const input = chooser.current;
    if (!input) return;
    input.accept = accept;
    input.click();
  };

  const add = (files: readonly PickedFile[]) =>
    model.addPhotos(files).catch(() => {
      // Reading the list again failed: the photos appear the next time the panel loads it.
    });

  const onChosen = async (input: HTMLInputElement) => {
    const files = [...(input.files ?? [])];
    if (files.length === 0) return;
    await add(files);
    // Picking the same file again adds it again.
    input.value = '';
  };

  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    setDragging(false);
    const files = [...(event.dataTransfer?.files ?? [])];
    if (files.length > 0) void add(files);
  };

  const remove = (photo: Photo) => {
    if (!window.confirm(t('entry.confirmDeletePhoto'))) return;
    model.deletePhoto(photo.id).catch(() => {
      // The store kept the photo: it stays listed.
    });
  };

  const showEnlarged = (id: string) => setEnlarged(photos.find((photo) => photo.id === id));

  return (
    <section class="photo-panel" aria-label={t('entry.photos')}>
      <div class="photo-panel__buttons">
        <button type="button" class="photo-panel__button" disabled={uploading} onClick={() => openChooser(pictures)}>
          {t('entry.selectPhotos')}
        </button>
        <button type="button" class="photo-panel__button" disabled={uploading} onClick={() => openChooser(cameraPicture)}>
          {`📷 ${t('entry.newPhoto')}`}
        </button>
        {photos.length > 0 && <span class="photo-panel__total">{photoCountAndSize(photos, t)}</span>}
      </div>
      <input
        ref={chooser}
        class="photo-panel__chooser"
        type="file"
        accept={pictures}
        multiple
        onChange={(event) => void onChosen(event.currentTarget)}
      />
      <div
        class={`photo-drop${dragging ? ' photo-drop--dragging' : ''}${photos.length > 0 ? ' photo-drop--filled' : ''}`}
        data-testid="photo-drop-zone"
        onClick={() => {
          if (!uploading) openChooser(pictures);
        }}
        onDragOver={(event) => {
          event.preventDefault();
          setDragging(true);
        }}
        onDragLeave={(event) => {
          // Moving onto a tile inside the zone is no leaving.
          if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setDragging(false);
        }}
        onDrop={onDrop}
      >
        {photos.length > 0 ? (
          <div class="photo-grid">
            {photos.map((photo) => (
              <PhotoTile key={photo.id} photo={photo} url={storage.thumbnailUrl(photo.id)} onOpen={showEnlarged} onDelete={remove} />
            ))}
            <button
              type="button"
              class="photo-grid__add"
              aria-label={t('entry.addPhotos')}
              onClick={(event) => {
                event.stopPropagation();
                openChooser(pictures);
              }}
            >
              +
            </button>
          </div>
        ) : (
          <div class="photo-drop__empty">
            <PictureIcon />
            <p class="photo-drop__hint">{t('entry.dropPhotos')}</p>
            <p class="photo-drop__hint photo-drop__hint--faint">{t('entry.orClickToSelect')}</p>
          </div>
        )}
        {uploading && (
          <div class="photo-drop__overlay" onClick={(event) => event.stopPropagation()}>
            <div
              class="photo-drop__track"
              role="progressbar"
              aria-valuemin={0}
              aria-valuemax={100}
              aria-valuenow={progress}
            >
              <div class="photo-drop__fill" style={{ width: `${progress}%` }} />
            </div>
            <p class="photo-drop__progress">{fill(t('entry.converting'), { progress })}</p>
          </div>
        )}
      </div>
      {refused.length > 0 && (
        <ul class="photo-panel__refused" role="alert">
          {refused.map((file, index) => (
            <li key={index}>{fill(t('entry.photoRefused'), { name: file.name, reason: file.reason })}</li>
          ))}
        </ul>
      )}
      {enlarged &&
        createPortal(
          <div class="photo-viewer" role="dialog" aria-label={enlarged.filename} onClick={() => setEnlarged(undefined)}>
            <img class="photo-viewer__picture" src={storage.photoUrl(enlarged.id)} alt={t('entry.fullSizePhoto')} />
            <button type="button" class="photo-viewer__close" aria-label={t('common.close')}>
              ×
            </button>
          </div>,
          document.body,
        )}
    </section>
  );
}

interface PhotoTileProps {
  photo: Photo;
  url: string;
  onOpen: (id: string) => void;
  onDelete: (photo: Photo) => void;
}

function PhotoTile({ photo, url, onOpen, onDelete }: PhotoTileProps) {
  const { t } = useI18n();
  // A picture the core cannot give (a restored entry whose photos were not in the file) is drawn
  // as a plain frame rather than a broken image, and is not enlarged.
  const [unavailable, setUnavailable] = useState(false);
  return (
    <div
      class={`photo-tile${unavailable ? ' photo-tile--unavailable' : ''}`}
      onClick={(event) => {
        event.stopPropagation();
        if (!unavailable) onOpen(photo.id);
      }}
    >
      {unavailable ? (
        <div class="photo-tile__image photo-tile__placeholder" data-testid="photo-placeholder">
          <PictureIcon />
        </div>
      ) : (
        <img class="photo-tile__image" src={url} alt={photo.filename} draggable={false} onError={() => setUnavailable(true)} />
      )}
      <button
        type="button"
        class="photo-tile__delete"
        aria-label={fill(t('entry.deletePhotoNamed'), { name: photo.filename })}
        onClick={(event) => {
          event.stopPropagation();
          onDelete(photo);
        }}
      >
        ×
      </button>
      <span class="photo-tile__name">{photo.filename}</span>
    </div>
  );
}

const PictureIcon = () => (
  <Outline size={32} class="photo-drop__icon">
    <rect x="3" y="3" width="18" height="18" rx="2" />
    <circle cx="8.5" cy="8.5" r="1.5" />
    <path d="M21 15l-5-5L5 21" />
  </Outline>
);
