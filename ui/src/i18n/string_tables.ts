// The two string tables of the interface, one per language code. Both hold the same groups and
// keys; the group order is the table order that lookups and tests rely on.

/** A group maps keys to texts; the calendar group holds ordered lists instead. */
export type StringGroup = Readonly<Record<string, string | readonly string[]>>;
export type StringTable = Readonly<Record<string, StringGroup>>;

const fr: StringTable = {
  app: {
    name: 'Brivane',
    tagline: 'Le brivane que vous laissez dans la vie',
  },
  nav: {
    newEntry: 'Nouvelle entrée',
    search: 'Rechercher...',
    folders: 'Dossiers',
    tags: 'Tags',
    settings: 'Paramètres',
    sync: 'Synchronisation',
  },
  entry: {
    titlePlaceholder: "Titre de l'entrée",
    contentPlaceholder: 'Écrivez votre journal...',
    noFolder: 'Aucun dossier',
    noLocation: 'Aucun lieu',
    addTag: 'Ajouter un tag...',
    addMood: 'Humeur',
    selectPhotos: 'Sélectionner des photos',
    newPhoto: 'Nouvelle photo',
    dragDrop: 'Glissez-déposez pour ajouter des images',
    previous: 'Précédent',
    next: 'Suivant',
    delete: 'Supprimer',
    chars: 'car.',
    words: 'mots',
  },
  mood: {
    happy: 'Heureux',
    motivated: 'Motivé',
    calm: 'Calme',
    tired: 'Fatigué',
    stressed: 'Stressé',
    sad: 'Triste',
    angry: 'En colère',
    grateful: 'Reconnaissant',
  },
  folder: {
    new: 'Nouveau dossier',
    edit: 'Modifier',
    delete: 'Supprimer',
    namePlaceholder: 'Nom du dossier',
  },
  calendar: {
    months: [
      'Janvier', 'Février', 'Mars', 'Avril', 'Mai', 'Juin',
      'Juillet', 'Août', 'Septembre', 'Octobre', 'Novembre', 'Décembre',
    ],
    days: ['Lu', 'Ma', 'Me', 'Je', 'Ve', 'Sa', 'Di'],
  },
  settings: {
    title: 'Paramètres',
    theme: 'Thème',
    language: 'Langue',
    themeLight: 'Clair',
    themeDark: 'Sombre',
    themeSystem: 'Système',
    autoWeather: 'Météo automatique',
    autoLocation: 'Géolocalisation automatique',
    encryption: 'Chiffrement local',
    export: 'Exporter mes données',
    sync: 'Synchronisation cloud',
  },
  sync: {
    notConfigured: 'Aucune synchronisation configurée',
    provider: 'Fournisseur',
    lastSync: 'Dernière synchronisation',
    syncNow: 'Synchroniser maintenant',
    serverIgnoresConditions:
      'Ce serveur ne respecte pas les écritures conditionnelles : si deux appareils se synchronisent en même temps, l’un peut écraser les modifications de l’autre. Synchronisez un appareil à la fois.',
    nextcloud: 'Nextcloud (WebDAV)',
    gdrive: 'Google Drive',
    onedrive: 'OneDrive',
    trustCertificate: 'Faire confiance à ce certificat',
  },
  common: {
    save: 'Enregistrer',
    cancel: 'Annuler',
    confirm: 'Confirmer',
    delete: 'Supprimer',
    close: 'Fermer',
    loading: 'Chargement...',
    error: 'Une erreur est survenue',
    noEntries: 'Aucune entrée pour cette date',
    offline: 'Hors ligne — vos données sont en sécurité',
  },
};

const en: StringTable = {
  app: {
    name: 'Brivane',
    tagline: 'The wake you leave in life',
  },
  nav: {
    newEntry: 'New entry',
    search: 'Search...',
    folders: 'Folders',
    tags: 'Tags',
    settings: 'Settings',
    sync: 'Sync',
  },
  entry: {
    titlePlaceholder: 'Entry title',
    contentPlaceholder: 'Write your journal...',
    noFolder: 'No folder',
    noLocation: 'No location',
    addTag: 'Add tag...',
    addMood: 'Mood',
    selectPhotos: 'Select photos',
    newPhoto: 'New photo',
    dragDrop: 'Drag and drop to add images',
    previous: 'Previous',
    next: 'Next',
    delete: 'Delete',
    chars: 'chars',
    words: 'words',
  },
  mood: {
    happy: 'Happy',
    motivated: 'Motivated',
    calm: 'Calm',
    tired: 'Tired',
    stressed: 'Stressed',
    sad: 'Sad',
    angry: 'Angry',
    grateful: 'Grateful',
  },
  folder: {
    new: 'New folder',
    edit: 'Edit',
    delete: 'Delete',
    namePlaceholder: 'Folder name',
  },
  calendar: {
    months: [
      'January', 'February', 'March', 'April', 'May', 'June',
      'July', 'August', 'September', 'October', 'November', 'December',
    ],
    days: ['Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa', 'Su'],
  },
  settings: {
    title: 'Settings',
    theme: 'Theme',
    language: 'Language',
    themeLight: 'Light',
    themeDark: 'Dark',
    themeSystem: 'System',
    autoWeather: 'Auto weather',
    autoLocation: 'Auto location',
    encryption: 'Local encryption',
    export: 'Export my data',
    sync: 'Cloud sync',
  },
  sync: {
    notConfigured: 'No sync configured',
    provider: 'Provider',
    lastSync: 'Last sync',
    syncNow: 'Sync now',
    serverIgnoresConditions:
      'This server ignores conditional writes: if two devices sync at the same time, one may overwrite the other’s changes. Sync one device at a time.',
    nextcloud: 'Nextcloud (WebDAV)',
    gdrive: 'Google Drive',
    onedrive: 'OneDrive',
    trustCertificate: 'Trust this certificate',
  },
  common: {
    save: 'Save',
    cancel: 'Cancel',
    confirm: 'Confirm',
    delete: 'Delete',
    close: 'Close',
    loading: 'Loading...',
    error: 'An error occurred',
    noEntries: 'No entries for this date',
    offline: 'Offline — your data is safe',
  },
};

/** The tables by language code. */
export const stringTables: Readonly<Record<string, StringTable>> = { fr, en };
