import type { ComponentChildren } from 'preact';
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { weatherIconUrl } from '../../context/weather_icon_url';
import { formatFrenchDateTime } from '../../i18n/french_dates';
import { useI18n } from '../../i18n/i18n_provider';
import { countText } from '../../i18n/translate';
import type { Entry, Folder, Tag } from '../../store/types';
import { useEntryWorkingCopy, type OnLeave, type OnSave } from './entry_working_copy';
import { FolderMenu } from './folder_menu';
import { BookIcon, FocusIcon } from '../../components/icons';
import { MoodMenu } from './mood_menu';
import { PhotoPanel } from './photo_panel';
import { TagPicker } from './tag_picker';
import { countCharacters, countWords } from './text_counters';
import './entry_editor.css';

export interface EntryEditorProps {
  entry: Entry | undefined;
  /** Every folder, in the order of the folder menu. */
  folders: readonly Folder[];
  /** Every tag, handed on to the tag picker. */
  tags: readonly Tag[];
  /** Bound to `entry`: receives the change records of the changes made on it. */
  onSave: OnSave;
  /** Told when another entry is shown or the page goes, once the entry's saves are stored. */
  onLeave?: OnLeave;
  onDelete: () => void;
  onPrevious?: () => void;
  onNext?: () => void;
  onTagCreated: (tag: Tag) => void;
  /** The title takes the keyboard focus when the entry is shown: a new entry is written at once. */
  focusTitle?: boolean;
}

type OpenMenu = 'folder' | 'mood' | undefined;

/** Fits the text area to its whole text; its CSS minimum height still applies. */
function fitHeight(area: HTMLTextAreaElement | null) {
  if (!area) return;
  area.style.height = 'auto';
  area.style.height = `${area.scrollHeight}px`;
}

/** The content pane: one entry, its working copy saved automatically, or the empty state. */
export function EntryEditor(props: EntryEditorProps) {
  const { entry, folders, tags, onSave, onLeave, onDelete, onPrevious, onNext, onTagCreated, focusTitle } = props;
  const { t } = useI18n();
  const working = useEntryWorkingCopy(entry, onSave, onLeave);
  const { copy, change } = working;
  const [openMenu, setOpenMenu] = useState<OpenMenu>(undefined);
  const [focusMode, setFocusMode] = useState(false);
  const contentArea = useRef<HTMLTextAreaElement>(null);
  const titleField = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (focusTitle) titleField.current?.focus();
  }, [entry?.id, focusTitle]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'F11') {
        event.preventDefault();
        setFocusMode((on) => !on);
      } else if (event.key === 'Escape') {
        setFocusMode(false);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  // A loaded entry shows its whole text, as the area does once the user types in it.
  useLayoutEffect(() => fitHeight(contentArea.current), [working.loadedId, entry === undefined, focusMode]);

  if (!entry) return <EmptyState />;

  const toggleMenu = (menu: Exclude<OpenMenu, undefined>) => setOpenMenu((open) => (open === menu ? undefined : menu));
  // Bound to the entry of this render: a tag whose creation ends after another entry has been
  // loaded still goes to the entry it was made on.
  const shownId = entry.id;
  const changeTags = (ids: string[]) => working.changeOn(shownId, onSave, { tags: ids });
  const photoCount = entry.photoIds?.length ?? 0;

  return (
    <article class={`entry-editor${focusMode ? ' entry-editor--focus' : ''}`} onClick={() => setOpenMenu(undefined)}>
      <Collapsible hidden={focusMode}>
        <header class="entry-editor__header">
          <div class="entry-editor__nav">
            <button type="button" class="entry-editor__step" disabled={!onPrevious} onClick={onPrevious}>
              {`← ${t('entry.previous')}`}
            </button>
            <span class="entry-editor__date">{formatFrenchDateTime(entry.dateCreated)}</span>
            <button type="button" class="entry-editor__step" disabled={!onNext} onClick={onNext}>
              {`${t('entry.next')} →`}
            </button>
          </div>
          <div class="entry-editor__actions">
            <button
              type="button"
              class="entry-editor__focus"
              title={t('entry.focusMode')}
              aria-label={t('entry.focusMode')}
              onClick={(event) => {
                event.stopPropagation();
                setFocusMode(true);
              }}
            >
              <FocusIcon size={16} />
            </button>
            <button type="button" class="entry-editor__delete" onClick={onDelete}>
              {t('entry.delete')}
            </button>
          </div>
        </header>
      </Collapsible>
      {working.saveFailed && (
        <p class="entry-editor__unsaved" role="alert">
          {t('entry.unsaved')}
        </p>
      )}
      <div class="entry-editor__scroll">
        <div class="entry-editor__column">
          <input
            ref={titleField}
            class="entry-editor__title"
            value={copy.title}
            placeholder={t('entry.titlePlaceholder')}
            onInput={(event) => change({ title: event.currentTarget.value })}
            onKeyDown={(event) => {
              // The title is one line: Enter goes on to the text.
              if (event.key !== 'Enter' || event.isComposing) return;
              event.preventDefault();
              contentArea.current?.focus();
            }}
          />
          <textarea
            ref={contentArea}
            class="entry-editor__content"
            value={copy.content}
            placeholder={t('entry.contentPlaceholder')}
            onInput={(event) => {
              change({ content: event.currentTarget.value });
              fitHeight(event.currentTarget);
            }}
          />
          <Collapsible hidden={focusMode}>
            <MetaLine entry={entry} content={copy.content} />
            <div class="entry-editor__toolbar" onClick={(event) => event.stopPropagation()}>
              <FolderMenu
                folders={folders}
                folderId={copy.folderId}
                open={openMenu === 'folder'}
                onToggle={() => toggleMenu('folder')}
                onChoose={(folderId) => {
                  change({ folderId });
                  setOpenMenu(undefined);
                }}
              />
              <span class="entry-editor__dot" aria-hidden="true">·</span>
              <div class="entry-editor__tags">
                <TagPicker
                  key={entry.id}
                  selectedTagIds={copy.tags}
                  allTags={tags}
                  onTagsChange={changeTags}
                  onTagCreated={onTagCreated}
                />
              </div>
              <span class="entry-editor__dot" aria-hidden="true">·</span>
              <MoodMenu
                mood={copy.mood}
                open={openMenu === 'mood'}
                onToggle={() => toggleMenu('mood')}
                onChoose={(mood) => {
                  change({ mood });
                  setOpenMenu(undefined);
                }}
              />
              <span class="entry-editor__dot" aria-hidden="true">·</span>
              <button
                type="button"
                class={`editor-tool${working.photosOpen ? ' editor-tool--filled' : ''}`}
                aria-pressed={working.photosOpen}
                onClick={() => working.setPhotosOpen(!working.photosOpen)}
              >
                <span aria-hidden="true">📷</span>
                <span>{photoCount === 0 ? t('entry.photos') : countText(t, 'entry.photoCount', photoCount)}</span>
              </button>
            </div>
            {/* One panel per entry: a batch stays bound to the entry it was started for. */}
            {working.photosOpen && <PhotoPanel key={entry.id} entryId={entry.id} />}
          </Collapsible>
        </div>
      </div>
      {focusMode && (
        <button
          type="button"
          class="entry-editor__leave-focus"
          title={t('entry.leaveFocusTitle')}
          onClick={() => {
            // A click in the editor outside the toolbar: the open menus close too.
            setFocusMode(false);
          }}
        >
          {t('entry.leaveFocus')}
        </button>
      )}
    </article>
  );
}

/** Fades out and folds away in focus mode; what it holds can then not be reached. */
function Collapsible({ hidden, children }: { hidden: boolean; children: ComponentChildren }) {
  return (
    <div class={`entry-editor__collapsible${hidden ? ' entry-editor__collapsible--hidden' : ''}`} inert={hidden}>
      <div class="entry-editor__collapsible-inner">{children}</div>
    </div>
  );
}

function MetaLine({ entry, content }: { entry: Entry; content: string }) {
  const { t } = useI18n();
  const { weather, location } = entry;
  return (
    <div class="entry-editor__meta">
      <div class="entry-editor__context">
        {weather && (
          <span class="entry-editor__weather">
            <img class="entry-editor__weather-icon" src={weatherIconUrl(weather.icon)} alt="" />
            {`${Math.round(weather.temp)}°C · ${weather.description}`}
          </span>
        )}
        {location && <span>{`📍 ${location.city}${location.country ? `, ${location.country}` : ''}`}</span>}
      </div>
      <span class="entry-editor__counters">
        {`${countCharacters(content)} ${t('entry.chars')} · ${countWords(content)} ${t('entry.words')}`}
      </span>
    </div>
  );
}

function EmptyState() {
  const { t } = useI18n();
  return (
    <div class="entry-empty">
      <span class="entry-empty__icon">
        <BookIcon size={48} />
      </span>
      <p class="entry-empty__title">{t('common.noEntries')}</p>
      <p class="entry-empty__hint">{t('entry.emptyHint')}</p>
    </div>
  );
}
