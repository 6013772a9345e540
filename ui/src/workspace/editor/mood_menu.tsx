import { useI18n } from '../../i18n/i18n_provider';
import { moodOptionOf, moodOptions } from './mood_options';
import { ToolbarMenu } from '../../components/toolbar_menu';

export interface MoodMenuProps {
  mood: string | undefined;
  open: boolean;
  onToggle: () => void;
  onChoose: (mood: string | undefined) => void;
}

/** The toolbar's mood button and, while open, the grid of the eight moods with "Retirer". */
export function MoodMenu({ mood, open, onToggle, onChoose }: MoodMenuProps) {
  const { t } = useI18n();
  const current = moodOptionOf(mood);
  const label = (
    <>
      <span aria-hidden="true">{current ? current.emoji : '😊'}</span>
      <span>{current ? t(`mood.${current.value}`) : t('entry.noMood')}</span>
    </>
  );
  return (
    <ToolbarMenu
      label={label}
      filled={current !== undefined}
      open={open}
      onToggle={onToggle}
      placement="above"
      panelClass="mood-grid"
    >
      {moodOptions.map((option) => (
        <button
          key={option.value}
          type="button"
          role="menuitem"
          class={`mood-grid__cell${option.value === current?.value ? ' mood-grid__cell--current' : ''}`}
          onClick={() => onChoose(option.value)}
        >
          <span class="mood-grid__emoji" aria-hidden="true">
            {option.emoji}
          </span>
          <span class="mood-grid__label">{t(`mood.${option.value}`)}</span>
        </button>
      ))}
      {mood !== undefined && (
        <button type="button" role="menuitem" class="mood-grid__remove" onClick={() => onChoose(undefined)}>
          {t('entry.removeMood')}
        </button>
      )}
    </ToolbarMenu>
  );
}
