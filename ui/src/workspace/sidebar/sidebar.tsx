import type { ComponentChildren } from 'preact';
import type { EntrySummary, Folder } from '../../store/types';
import { useI18n } from '../../i18n/i18n_provider';
import { LogoMark } from '../../theme/logo_mark';
import type { FolderColor } from './folder_colors';
import { FolderSection } from './folder_section';
import { MonthCalendar } from './month_calendar';
import './sidebar.css';

export interface SidebarProps {
  folders: readonly Folder[];
  selectedFolderId: string | undefined;
  /** The day highlighted in the calendar; today when not given. */
  selectedDate?: Date;
  /** Every entry, newest first, for the calendar's marks. */
  entries?: readonly EntrySummary[];
  onNewEntry: () => void;
  /** A new entry is being prepared (position, weather, place): the button says so and stays active. */
  newEntryUnderWay?: boolean;
  onSelectFolder: (folderId: string | undefined) => void;
  onSelectDate: (day: Date) => void;
  onCreateFolder: (name: string, color: FolderColor) => Promise<void>;
  onDeleteFolder: (folderId: string) => Promise<void>;
  searchBar?: ComponentChildren;
  exportButton?: ComponentChildren;
  aboutButton?: ComponentChildren;
  themeToggle?: ComponentChildren;
  /** A line above the footer's buttons: the state of the automatic sync. */
  syncStatus?: ComponentChildren;
}

/** Logo and new-entry button, search slot, calendar, folders, and the footer's buttons. */
export function Sidebar(props: SidebarProps) {
  const { t } = useI18n();
  const { searchBar, exportButton, aboutButton, themeToggle, syncStatus } = props;
  return (
    <div class="sidebar">
      <div class="sidebar__header">
        <div class="sidebar__brand">
          <span class="sidebar__logo">
            <LogoMark size={36} />
          </span>
          <span class="sidebar__name">{t('app.name')}</span>
        </div>
        <button type="button" class="sidebar__new-entry" onClick={props.onNewEntry} aria-busy={props.newEntryUnderWay ? 'true' : 'false'}>
          {props.newEntryUnderWay ? (
            <span class="sidebar__new-entry-spinner" aria-hidden="true" />
          ) : (
            <span class="sidebar__new-entry-plus" aria-hidden="true">
              +
            </span>
          )}
          {t('nav.newEntry')}
        </button>
        {searchBar && <div class="sidebar__search">{searchBar}</div>}
      </div>
      {/* The one region that scrolls: header and footer stay in view whatever the window's height. */}
      <div class="sidebar__scroll">
        <MonthCalendar
          selectedDate={props.selectedDate ?? new Date()}
          entries={props.entries ?? []}
          onSelectDate={props.onSelectDate}
        />
        <FolderSection
          folders={props.folders}
          selectedFolderId={props.selectedFolderId}
          onSelectFolder={props.onSelectFolder}
          onCreateFolder={props.onCreateFolder}
          onDeleteFolder={props.onDeleteFolder}
        />
      </div>
      {(themeToggle || exportButton) && (
        <footer class="sidebar__footer">
          {syncStatus}
          <div class="sidebar__footer-row">
            <div class="sidebar__footer-start">
              {exportButton}
              {aboutButton}
            </div>
            {themeToggle}
          </div>
        </footer>
      )}
    </div>
  );
}
