import { useEffect, useMemo, useState } from 'preact/hooks';
import type { Entry, EntryChanges, Folder, Tag, WorkspaceOpening, WorkspaceStart } from '../store/types';
import { useStorage } from '../store/storage_provider';
import { newEntryCapture } from '../context/new_entry_capture';
import { usePlaceService } from '../context/place_service';
import { useWeatherService } from '../context/weather_service';
import { useI18n } from '../i18n/i18n_provider';
import { ThemeToggle } from '../theme/theme_toggle';
import { useThemeController } from '../theme/theme_controller';
import { AboutDialog } from './about_dialog';
import { ExportDialog } from '../export/export_dialog';
import { SyncDialog } from '../sync/sync_dialog';
import { SyncFooterStatus } from '../sync/sync_footer_status';
import { SyncStateFollower } from '../sync/sync_state_follower';
import { AppLayout } from './app_layout';
import { atTimeOfDay, sameLocalDay, startOfMonth } from './calendar_dates';
import { useEntryListModel } from './list/entry_list_model';
import { EntryEditor } from './editor/entry_editor';
import type { FolderColor } from './sidebar/folder_colors';
import { AboutButton, SettingsButton, SyncAndExportButtons } from './footer_buttons';
import { onJournalChanged } from '../store/journal_changed';
import { SearchBar } from './search/search_bar';
import { SettingsDialog } from './settings_dialog';
import { useShownEntry } from './list/shown_entry';
import { useSearchIndex } from './search/search_index';
import { withSharedEntryReads } from './list/shared_entry_reads';
import { Sidebar } from './sidebar/sidebar';
import { useNewEntryShortcut } from './new_entry_shortcut';
import {
  currentEntryOf,
  neighboursOf,
  newestOfDay,
  visibleEntriesOf,
  withCreatedTag,
} from './list/workspace_selection';

type Dialog = 'sync' | 'export' | 'about' | 'settings';

// Flows stop quietly at a failing store step: nothing is shown to the user.
const ignoreFailure = () => {};

/**
 * What the first frame needs of the list: the first entry and the next one (for "Suivant →"), and
 * the entries of the calendar's month, which opens on the current one.
 */
export function workspaceOpening(): WorkspaceOpening {
  return { since: startOfMonth(new Date()).getTime(), atLeast: 2 };
}

/**
 * The program's one screen: owns the selection, the open dialog, folders, tags and both entry lists.
 * `start` (StorageAdapter.openWorkspace with workspaceOpening) holds everything its first frame
 * shows, so that it is drawn complete at once whatever the journal's size; the whole lists follow.
 */
export function WorkspaceView({ start }: { start: WorkspaceStart }) {
  const { t } = useI18n();
  const adapter = useStorage();
  const storage = useMemo(() => withSharedEntryReads(adapter), [adapter]);
  const [selectedDate, setSelectedDate] = useState(() => new Date());
  const [selectedFolderId, setSelectedFolderId] = useState<string | undefined>(undefined);
  const [selectedEntryId, setSelectedEntryId] = useState<string | undefined>(undefined);
  const [folders, setFolders] = useState<readonly Folder[]>(start.folders);
  const [tags, setTags] = useState<readonly Tag[]>(start.tags);
  const [openDialog, setOpenDialog] = useState<Dialog | undefined>(undefined);

  const folderList = useEntryListModel(
    storage,
    selectedFolderId === undefined ? undefined : { folderId: selectedFolderId },
    start.headSummaries,
  );
  const completeList = useEntryListModel(storage, undefined, start.headSummaries);
  const { fetchWeather } = useWeatherService();
  const { fetchLocation } = usePlaceService();
  // The search index is asked for once the first screen is shown (see useSearchIndex).
  const [firstScreenShown, setFirstScreenShown] = useState(false);
  const search = useSearchIndex(firstScreenShown);
  const { theme, setTheme, cycleTheme } = useThemeController(storage, start.settings.theme);
  // Held here, not by the dialog: a sync run goes on after the dialog closes.
  const syncFollower = useMemo(() => new SyncStateFollower(), []);

  const loadFolders = () => storage.getFolders().then(setFolders);

  // After a sync run has written the journal, everything the screen lists is read again.
  useEffect(
    () =>
      onJournalChanged(() => {
        loadFolders().catch(ignoreFailure);
        storage.getTags().then(setTags, ignoreFailure);
        folderList.reload().catch(ignoreFailure);
        completeList.reload().catch(ignoreFailure);
      }),
    [storage, folderList.reload, completeList.reload],
  );

  const visibleEntries = useMemo(() => visibleEntriesOf(folderList.entries, search), [folderList.entries, search.isSearching, search.results]);
  const current = currentEntryOf(visibleEntries, selectedEntryId);
  const { previous, next } = neighboursOf(visibleEntries, current);
  const shown = useShownEntry(storage, current?.id, folderList, start.firstEntry);
  const currentEntry = shown.entry;
  useEffect(() => {
    if (shown.settled) setFirstScreenShown(true);
  }, [shown.settled]);

  // New entries under way (each press starts one): the button shows it is working meanwhile.
  const [entriesUnderWay, setEntriesUnderWay] = useState(0);
  // The entry made last by the new-entry button: its title takes the focus when it is shown.
  const [newEntryId, setNewEntryId] = useState<string | undefined>(undefined);

  const newEntry = async () => {
    // Dated on the picked day at the time it is written; only an entry of today takes the
    // weather and the place (a day's weather is not another day's).
    const now = new Date();
    const dated = atTimeOfDay(selectedDate, now);
    const dateCreated = dated.getTime();
    setEntriesUnderWay((count) => count + 1);
    try {
      // The core says which lookups the settings allow; the position is asked for only then.
      const capture = sameLocalDay(dated, now) ? await newEntryCapture() : { weather: false, location: false };
      const [weather, location] = await Promise.all([
        capture.weather ? fetchWeather() : undefined,
        capture.location ? fetchLocation() : undefined,
      ]);
      const entry = await folderList.createEntry({ dateCreated, weather, location });
      setSelectedEntryId(entry.id);
      setNewEntryId(entry.id);
      // A new entry has no folder: show every entry, unsearched, so that it is in view.
      setSelectedFolderId(undefined);
      search.setQuery('');
      completeList.reload().catch(ignoreFailure);
    } finally {
      setEntriesUnderWay((count) => count - 1);
    }
  };

  // Bound to the entry handed in with it: a late save still reaches the entry it was made on.
  const saveFor = (entry: Entry | undefined) => async (changes: EntryChanges) => {
    if (!entry) return;
    await folderList.updateEntry(entry.id, changes);
  };

  // The core does not keep an entry left as it was made: the lists lose it when it goes.
  const leaveEntry = async (entryId: string) => {
    if (!(await storage.leaveEntry(entryId))) return;
    await Promise.all([folderList.reload(), completeList.reload()]);
  };

  const deleteCurrentEntry = async () => {
    if (!currentEntry) return;
    if (!window.confirm(t('entry.confirmDelete'))) return;
    await folderList.deleteEntry(currentEntry.id);
    setSelectedEntryId(undefined);
    completeList.reload().catch(ignoreFailure);
  };

  const createFolder = async (name: string, color: FolderColor) => {
    await storage.saveFolder({ id: storage.generateId(), name, color, createdAt: Date.now() });
    await loadFolders();
  };

  const deleteFolder = async (folderId: string) => {
    await storage.deleteFolder(folderId);
    await loadFolders();
  };

  const addCreatedTag = (tag: Tag) => setTags((known) => withCreatedTag(known, tag));

  const selectFolder = (folderId: string | undefined) => {
    setSelectedFolderId(folderId);
    setSelectedEntryId(undefined);
  };

  // A day with entries shows its newest one; the list is not filtered by day. When that entry is
  // outside the selected folder or the search, every entry is shown again, as for a new entry.
  const selectDate = (day: Date) => {
    setSelectedDate(day);
    const visible = newestOfDay(visibleEntries, day);
    const anywhere = visible ?? newestOfDay(completeList.entries, day);
    setSelectedEntryId(anywhere?.id);
    if (!visible && anywhere) {
      setSelectedFolderId(undefined);
      search.setQuery('');
    }
  };

  const changeQuery = (query: string) => {
    search.setQuery(query);
    setSelectedEntryId(undefined);
  };

  const closeDialog = () => setOpenDialog(undefined);

  const startNewEntry = () => void newEntry().catch(ignoreFailure);
  useNewEntryShortcut(startNewEntry, openDialog === undefined);

  const sidebar = (
    <Sidebar
      folders={folders}
      selectedFolderId={selectedFolderId}
      selectedDate={selectedDate}
      entries={completeList.entries}
      onNewEntry={startNewEntry}
      newEntryUnderWay={entriesUnderWay > 0}
      onSelectFolder={selectFolder}
      onSelectDate={selectDate}
      onCreateFolder={createFolder}
      onDeleteFolder={deleteFolder}
      searchBar={
        <SearchBar
          query={search.query}
          onChange={changeQuery}
          onSearchStart={search.prepare}
          resultCount={search.isSearching ? visibleEntries.length : undefined}
          isSearching={search.isSearching}
        />
      }
      themeToggle={<ThemeToggle theme={theme} onCycle={cycleTheme} />}
      exportButton={<SyncAndExportButtons onSync={() => setOpenDialog('sync')} onExport={() => setOpenDialog('export')} />}
      aboutButton={
        <>
          <AboutButton onAbout={() => setOpenDialog('about')} />
          <SettingsButton onSettings={() => setOpenDialog('settings')} />
        </>
      }
      syncStatus={<SyncFooterStatus follower={syncFollower} onOpen={() => setOpenDialog('sync')} />}
    />
  );

  // The placeholder stays until the first entry to show has been read, so no empty state flashes.
  const content = !shown.settled ? (
    <div class="workspace-loading">{t('common.loading')}</div>
  ) : (
    <EntryEditor
      entry={currentEntry}
      folders={folders}
      tags={tags}
      onSave={saveFor(currentEntry)}
      onLeave={(entryId) => leaveEntry(entryId).catch(ignoreFailure)}
      onTagCreated={addCreatedTag}
      onDelete={() => void deleteCurrentEntry().catch(ignoreFailure)}
      onPrevious={previous && (() => setSelectedEntryId(previous.id))}
      onNext={next && (() => setSelectedEntryId(next.id))}
      focusTitle={currentEntry !== undefined && currentEntry.id === newEntryId}
    />
  );

  return (
    <>
      <AppLayout sidebar={sidebar} content={content} />
      {openDialog === 'sync' && <SyncDialog onClose={closeDialog} follower={syncFollower} />}
      {openDialog === 'export' && <ExportDialog onClose={closeDialog} />}
      {openDialog === 'about' && <AboutDialog onClose={closeDialog} />}
      {openDialog === 'settings' && (
        <SettingsDialog
          theme={theme}
          onTheme={setTheme}
          onClose={closeDialog}
          onExport={() => setOpenDialog('export')}
          onSync={() => setOpenDialog('sync')}
        />
      )}
    </>
  );
}
