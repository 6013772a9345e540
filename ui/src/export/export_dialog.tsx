import { useRef, useState } from 'preact/hooks';
import { apiJson } from '../api/client';
import { Outline } from '../components/icons';
import { ModalFrame, ModalTitleBar } from '../components/modal_frame';
import { useI18n } from '../i18n/i18n_provider';
import { fill, type Translate } from '../i18n/translate';
import { exportFormats, type ExportFormatId } from './export_formats';
import { useExportService, type SavedExport } from './export_service';
import { useImportService, type ImportCounts, type ImportSummary } from './import_service';
import './export_dialog.css';

function DownloadArrow() {
  return (
    <Outline size={16} class="export-dialog__arrow">
      <path d="M12 4v12M6 10l6 6 6-6M5 20h14" />
    </Outline>
  );
}

function ProgressLine({ label, progress }: { label: string; progress: number }) {
  return (
    <div class="export-dialog__progress" role="status">
      <div class="export-dialog__progress-line">
        <span>{label}</span>
        <span class="export-dialog__percent">{progress}%</span>
      </div>
      <div class="export-dialog__track">
        <div class="export-dialog__bar" style={{ width: `${progress}%` }} />
      </div>
    </div>
  );
}

/** Where the last export went, with the way to its folder. */
function SavedFile({ saved }: { saved: SavedExport }) {
  const { t } = useI18n();
  const [openError, setOpenError] = useState<string>();
  const openFolder = () => {
    setOpenError(undefined);
    apiJson('POST', '/api/export/show-folder').catch((failure: Error) => setOpenError(failure.message));
  };
  return (
    <div class="export-dialog__result" role="status">
      <p class="export-dialog__result-title">{t('settings.exportSaved')}</p>
      <p class="export-dialog__file">{saved.fileName}</p>
      <p class="export-dialog__folder">{fill(t('settings.exportSavedIn'), { folder: saved.folder })}</p>
      <button type="button" class="export-dialog__link" onClick={openFolder}>
        {t('settings.openFolder')}
      </button>
      {openError && <p class="export-dialog__error">{openError}</p>}
    </div>
  );
}

/** The kinds an import counts; `feminine` is the grammatical gender of the kind's French word. */
const kinds: { key: keyof ImportSummary; labelKey: string; feminine: boolean }[] = [
  { key: 'entries', labelKey: 'settings.importEntries', feminine: true },
  { key: 'folders', labelKey: 'settings.importFolders', feminine: false },
  { key: 'tags', labelKey: 'settings.importTags', feminine: true },
  { key: 'photos', labelKey: 'settings.importPhotos', feminine: true },
];

/** "2 ajoutées, 1 mise à jour, 0 inchangée": the participles agree with the kind and the count. */
export function countsText(t: Translate, { added, updated, unchanged }: ImportCounts, feminine: boolean): string {
  const agreed = (participleKey: string, count: number) => {
    const agreement = (feminine ? 2 : 0) + (count > 1 ? 1 : 0);
    return fill(t(`${participleKey}.${agreement}`), { n: count });
  };
  return [
    agreed('settings.importAdded', added),
    agreed('settings.importUpdated', updated),
    agreed('settings.importUnchanged', unchanged),
  ].join(', ');
}

function ImportResult({ summary }: { summary: ImportSummary }) {
  const { t } = useI18n();
  return (
    <div class="export-dialog__result" role="status">
      <p class="export-dialog__result-title">{t('settings.importDone')}</p>
      <ul class="export-dialog__counts">
        {kinds.map(({ key, labelKey, feminine }) => (
          <li key={key}>
            {fill(t('settings.importLine'), { kind: t(labelKey), counts: countsText(t, summary[key], feminine) })}
          </li>
        ))}
      </ul>
    </div>
  );
}

/**
 * The three export formats and the import of a backup. After an export the dialog tells where
 * the file went; after an import, what it brought. The core does the work; the dialog follows it.
 */
export function ExportDialog({ onClose }: { onClose: () => void }) {
  const { t } = useI18n();
  const title = t('settings.export');
  const { exporting, progress, exportData } = useExportService();
  const imports = useImportService();
  const [saved, setSaved] = useState<SavedExport>();
  const fileInput = useRef<HTMLInputElement>(null);
  const busy = exporting || imports.importing;

  const run = async (format: ExportFormatId) => {
    setSaved(undefined);
    try {
      setSaved(await exportData(format));
    } catch {
      // A failed export leaves the dialog open with its buttons enabled again, and says nothing.
    }
  };

  const startImport = async () => {
    setSaved(undefined);
    // Without the window's file chooser, the page's own file input picks the file.
    if (!(await imports.importWithHostChooser())) fileInput.current?.click();
  };

  const filePicked = (event: Event) => {
    const input = event.currentTarget as HTMLInputElement;
    const file = input.files?.[0];
    input.value = '';
    if (file) void imports.importFile(file);
  };

  return (
    <ModalFrame onClose={onClose} label={title}>
      <ModalTitleBar title={title} onClose={onClose} closeDisabled={busy} />
      <div class="export-dialog__body">
        <div class="export-dialog__formats">
          {exportFormats.map((format) => (
            <button
              key={format.id}
              type="button"
              class="export-dialog__format"
              data-format={format.id}
              disabled={busy}
              onClick={() => void run(format.id)}
            >
              <span class="export-dialog__icon" aria-hidden="true">
                {format.icon}
              </span>
              <span class="export-dialog__text">
                <span class="export-dialog__label">{t(format.labelKey)}</span>
                <span class="export-dialog__description">{t(format.descriptionKey)}</span>
              </span>
              <DownloadArrow />
            </button>
          ))}
          <button
            type="button"
            class="export-dialog__format export-dialog__import"
            disabled={busy}
            onClick={() => void startImport()}
          >
            <span class="export-dialog__icon" aria-hidden="true">
              📥
            </span>
            <span class="export-dialog__text">
              <span class="export-dialog__label">{t('settings.importBackup')}</span>
              <span class="export-dialog__description">{t('settings.importDescription')}</span>
            </span>
          </button>
          <input
            ref={fileInput}
            type="file"
            accept=".json,.zip,application/json,application/zip"
            class="export-dialog__file-input"
            aria-label={t('settings.importFile')}
            onChange={filePicked}
          />
        </div>
        {exporting && <ProgressLine label={t('settings.exportRunning')} progress={progress} />}
        {imports.importing && <ProgressLine label={t('settings.importRunning')} progress={imports.progress} />}
        {!busy && saved && <SavedFile saved={saved} />}
        {!busy && imports.summary && <ImportResult summary={imports.summary} />}
        {!busy && imports.error && (
          <p class="export-dialog__error" role="alert">
            {imports.error}
          </p>
        )}
        {!busy && <p class="export-dialog__note">{t('settings.exportNote')}</p>}
      </div>
    </ModalFrame>
  );
}
