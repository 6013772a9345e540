import { createContext, type ComponentChildren } from 'preact';
import { useContext, useMemo, useState } from 'preact/hooks';
import { translator, type Translate } from './translate';

export interface I18n {
  /** The active language code. */
  language: string;
  /** The text of a dotted key in the active table, or the key itself when it names no text. */
  t: Translate;
  setLanguage: (language: string) => void;
}

const I18nContext = createContext<I18n | undefined>(undefined);

/** Holds the active language for every component inside it; components re-render when it changes. */
export function I18nProvider({ initialLang = 'fr', children }: { initialLang?: string; children?: ComponentChildren }) {
  const [language, setLanguage] = useState(initialLang);
  const value = useMemo(() => ({ language, t: translator(language), setLanguage }), [language]);
  return <I18nContext.Provider value={value}>{children}</I18nContext.Provider>;
}

export function useI18n(): I18n {
  const i18n = useContext(I18nContext);
  if (!i18n) throw new Error('useI18n must be used inside <I18nProvider>');
  return i18n;
}
