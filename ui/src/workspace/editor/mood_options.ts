import type { Mood } from '../../store/types';

export interface MoodOption {
  value: Mood;
  emoji: string;
}

/** The eight moods in the order the mood menu shows them; each label is the text of "mood.{value}". */
export const moodOptions: readonly MoodOption[] = [
  { value: 'happy', emoji: '😊' },
  { value: 'motivated', emoji: '🚀' },
  { value: 'calm', emoji: '😌' },
  { value: 'tired', emoji: '😴' },
  { value: 'stressed', emoji: '😰' },
  { value: 'sad', emoji: '😢' },
  { value: 'angry', emoji: '😠' },
  { value: 'grateful', emoji: '🙏' },
];

/** The option of a stored mood value; none for an absent or unknown value. */
export function moodOptionOf(value: string | undefined): MoodOption | undefined {
  return moodOptions.find((option) => option.value === value);
}
