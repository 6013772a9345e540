import { Outline } from '../workspace/icons';
import { ModalFrame, ModalTitleBar } from '../workspace/modal_frame';
import { exportFormats, type ExportFormatId } from './export_formats';
import { useExportService } from './export_service';
import './export_dialog.css';

const title = 'Exporter mes données';

function DownloadArrow() {
  return (
    <Outline size={16} class="export-dialog__arrow">
      <path d="M12 4v12M6 10l6 6 6-6M5 20h14" />
    </Outline>
  );
}

/** The three export formats, the progress of the running export, closing after each success. */
export function ExportDialog({ onClose }: { onClose: () => void }) {
  const { exporting, progress, exportData } = useExportService();

  const run = async (format: ExportFormatId) => {
    try {
      await exportData(format);
    } catch {
      // A failed export leaves the dialog open with its buttons enabled again, and says nothing.
      return;
    }
    onClose();
  };

  return (
    <ModalFrame onClose={onClose} label={title}>
      <ModalTitleBar title={title} onClose={onClose} closeDisabled={exporting} />
      <div class="export-dialog__body">
        <div class="export-dialog__formats">
          {exportFormats.map((format) => (
            <button
              key={format.id}
              type="button"
              class="export-dialog__format"
              data-format={format.id}
              disabled={exporting}
              onClick={() => void run(format.id)}
            >
              <span class="export-dialog__icon" aria-hidden="true">
                {format.icon}
              </span>
              <span class="export-dialog__text">
                <span class="export-dialog__label">{format.label}</span>
                <span class="export-dialog__description">{format.description}</span>
              </span>
              <DownloadArrow />
            </button>
          ))}
        </div>
        {exporting ? (
          <div class="export-dialog__progress" role="status">
            <div class="export-dialog__progress-line">
              <span>Export en cours…</span>
              <span class="export-dialog__percent">{progress}%</span>
            </div>
            <div class="export-dialog__track">
              <div class="export-dialog__bar" style={{ width: `${progress}%` }} />
            </div>
          </div>
        ) : (
          <p class="export-dialog__note">Vos données ne quittent jamais votre appareil.</p>
        )}
      </div>
    </ModalFrame>
  );
}
