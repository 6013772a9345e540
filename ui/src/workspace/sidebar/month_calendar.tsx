import { useMemo, useState } from 'preact/hooks';
import {
  addMonths,
  daysInMonth,
  formatLocalDate,
  leadingEmptyCells,
  monthTitle,
  sameLocalDay,
  startOfMonth,
} from '../calendar_dates';
import { formatFrenchDate } from '../../i18n/french_dates';
import { useI18n } from '../../i18n/i18n_provider';
import { ChevronLeftIcon, ChevronRightIcon } from '../../components/icons';
import type { EntrySummary } from '../../store/types';
import { markedDaysOf } from '../list/workspace_selection';
import './month_calendar.css';

export interface MonthCalendarProps {
  selectedDate: Date;
  /** Every entry, newest first: the days of the shown month that hold one are marked. */
  entries: readonly EntrySummary[];
  onSelectDate: (day: Date) => void;
}

/**
 * One month, Monday first, with a dot under each day that has entries. The month shown moves only
 * with its own buttons, independently of the selected day.
 */
export function MonthCalendar({ selectedDate, entries, onSelectDate }: MonthCalendarProps) {
  const { t } = useI18n();
  const [displayedMonth, setDisplayedMonth] = useState(() => startOfMonth(new Date()));
  const today = new Date();
  const marked = useMemo(() => markedDaysOf(entries, displayedMonth), [entries, displayedMonth]);
  const year = displayedMonth.getFullYear();
  const month = displayedMonth.getMonth();
  const days = Array.from({ length: daysInMonth(displayedMonth) }, (_, index) => new Date(year, month, index + 1));

  return (
    <section class="month-calendar" aria-label={t('nav.calendar')}>
      <div class="month-calendar__title-row">
        <button
          type="button"
          class="month-calendar__step"
          aria-label={t('nav.previousMonth')}
          onClick={() => setDisplayedMonth(addMonths(displayedMonth, -1))}
        >
          <ChevronLeftIcon size={16} />
        </button>
        <h2 class="month-calendar__title">{monthTitle(displayedMonth, t)}</h2>
        <button
          type="button"
          class="month-calendar__step"
          aria-label={t('nav.nextMonth')}
          onClick={() => setDisplayedMonth(addMonths(displayedMonth, 1))}
        >
          <ChevronRightIcon size={16} />
        </button>
      </div>
      <div class="month-calendar__grid">
        {/* The tables' weekday initials begin with Monday, as the grid. */}
        {Array.from({ length: 7 }, (_, weekday) => (
          <span key={weekday} class="month-calendar__weekday" role="columnheader">
            {t(`calendar.days.${weekday}`)}
          </span>
        ))}
        {Array.from({ length: leadingEmptyCells(displayedMonth) }, (_, index) => (
          <span key={`empty-${index}`} class="month-calendar__empty" role="presentation" />
        ))}
        {days.map((day) => {
          const look = sameLocalDay(day, selectedDate) ? 'selected' : sameLocalDay(day, today) ? 'today' : 'other';
          const hasEntries = marked.has(formatLocalDate(day));
          return (
            <button
              key={day.getDate()}
              type="button"
              class={`month-calendar__day month-calendar__day--${look}`}
              aria-pressed={look === 'selected'}
              aria-current={sameLocalDay(day, today) ? 'date' : undefined}
              aria-label={formatFrenchDate(day)}
              data-has-entries={hasEntries}
              onClick={() => onSelectDate(day)}
            >
              <span class="month-calendar__number">{day.getDate()}</span>
              {hasEntries && <span class="month-calendar__dot" />}
            </button>
          );
        })}
      </div>
    </section>
  );
}
