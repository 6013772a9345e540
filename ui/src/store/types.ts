// The journal's record types as the page sees them (the core's JSON form). Optional fields are
// absent rather than null; times are integer milliseconds since the Unix epoch.

export type Mood = 'happy' | 'motivated' | 'calm' | 'tired' | 'stressed' | 'sad' | 'angry' | 'grateful';

export interface WeatherSnapshot {
  temp: number;
  description: string;
  icon: string;
  city: string;
  fetchedAt: number;
}

export interface PlaceInfo {
  city: string;
  country: string;
  lat: number;
  lon: number;
}

export interface Entry {
  id: string;
  title: string;
  content: string;
  dateCreated: number;
  dateModified: number;
  folderId?: string;
  tags: string[];
  photoIds: string[];
  mood?: Mood;
  weather?: WeatherSnapshot;
  location?: PlaceInfo;
}

export interface Folder {
  id: string;
  name: string;
  color: string;
  createdAt: number;
}

export interface Tag {
  id: string;
  name: string;
}

/** A photo's record without its pictures; the bytes are fetched by URL (see StorageAdapter). */
export interface Photo {
  id: string;
  entryId: string;
  filename: string;
  mimeType: string;
  size: number;
  addedAt: number;
}

/** The pictures of a photo being saved: the full picture and its thumbnail, both WebP. */
export interface PhotoPictures {
  blob: ArrayBuffer;
  thumbnailBlob: ArrayBuffer;
}

export interface SyncConfig {
  provider: string;
  url: string;
  username: string;
  password?: string;
}

export type Theme = 'system' | 'light' | 'dark';

export interface Settings {
  id?: number;
  theme: Theme;
  language: 'fr' | 'en';
  autoWeather: boolean;
  autoLocation: boolean;
  encryptionEnabled: boolean;
  /** Sync by itself once an account is saved: at start, every 15 minutes, 30 s after a change. */
  autoSync: boolean;
  syncProvider?: string;
  syncConfig?: SyncConfig;
}

/**
 * The fields a saveSettings call names. A field named with no value (undefined or null) is
 * removed from the settings record; fields not named stay as they are.
 */
export type SettingsChanges = { [K in keyof Settings]?: Settings[K] | null };

/**
 * The fields an updateEntry call changes: the ones the editor edits. `folderId` or `mood` named
 * with no value (undefined) is removed from the entry; fields not named stay as stored.
 */
export type EntryChanges = Partial<Pick<Entry, 'title' | 'content' | 'tags'>> & {
  folderId?: string | undefined;
  mood?: Mood | undefined;
};

export interface EntryFilter {
  folderId?: string;
  mood?: string;
  query?: string;
  tags?: string[];
  dateFrom?: number;
  dateTo?: number;
}

export interface ExportData {
  entries: Entry[];
  folders: Folder[];
  tags: Tag[];
}

/** What the screen's entry lists hold of an entry: enough to order, count and mark it. */
export type EntrySummary = Pick<Entry, 'id' | 'dateCreated'>;

/** What the workspace asks for when it opens (see WorkspaceStart.headSummaries). */
export interface WorkspaceOpening {
  since: number;
  atLeast: number;
}

/** What the workspace's first frame shows, read in one step so that the frame is complete. */
export interface WorkspaceStart {
  settings: Settings;
  folders: Folder[];
  tags: Tag[];
  /**
   * The head of getEntrySummaries without filter: the entries created at or after `since`, and at
   * least the first `atLeast` ones. The whole list is read afterwards.
   */
  headSummaries: EntrySummary[];
  /** The first entry read whole; null in an empty journal. */
  firstEntry: Entry | null;
}

/** The one interface through which components read and write journal data. */
export interface StorageAdapter {
  getEntry(id: string): Promise<Entry | undefined>;
  getEntries(filter?: EntryFilter): Promise<Entry[]>;
  /** The list of getEntries, in its order, with each entry's id and dateCreated only. */
  getEntrySummaries(filter?: EntryFilter): Promise<EntrySummary[]>;
  getEntriesByDate(year: number, month?: number, day?: number): Promise<Entry[]>;
  saveEntry(entry: Entry): Promise<void>;
  /**
   * Applies the named fields to the stored entry and stamps its dateModified, in one step, so that
   * an older copy changes only what it names. A folder or tag id that names no stored folder or tag
   * and that the entry does not already hold is not taken in. The entry as stored, or undefined when
   * there is no such entry (nothing changes).
   */
  updateEntry(id: string, changes: EntryChanges): Promise<Entry | undefined>;
  deleteEntry(id: string): Promise<void>;
  /**
   * The page leaves the entry: one left as it was made (no title, text, photo, tag, folder or
   * mood) is deleted with its photos. Whether it was.
   */
  leaveEntry(id: string): Promise<boolean>;
  getFolders(): Promise<Folder[]>;
  saveFolder(folder: Folder): Promise<void>;
  deleteFolder(id: string): Promise<void>;
  getTags(): Promise<Tag[]>;
  saveTag(tag: Tag): Promise<void>;
  deleteTag(id: string): Promise<void>;
  getPhoto(id: string): Promise<Photo | undefined>;
  getPhotosByEntry(entryId: string): Promise<Photo[]>;
  /** Address of the photo's full picture (image/webp). */
  photoUrl(id: string): string;
  /** Address of the photo's thumbnail (image/webp). */
  thumbnailUrl(id: string): string;
  /** Inserts or replaces the photo whole; its size is the full picture's byte count. */
  savePhoto(photo: Photo & PhotoPictures): Promise<void>;
  deletePhoto(id: string): Promise<void>;
  getSettings(): Promise<Settings>;
  saveSettings(changes: SettingsChanges): Promise<void>;
  exportAll(): Promise<ExportData>;
  /** Adds the settings row when there is none (language from the system's); never replaces it. */
  seedSettings(): Promise<void>;
  /** Seeds the settings, then reads what the workspace's first frame shows, as one snapshot. */
  openWorkspace(opening: WorkspaceOpening): Promise<WorkspaceStart>;
  /** A random UUID version 4, lower case, from a secure random source. */
  generateId(): string;
}
