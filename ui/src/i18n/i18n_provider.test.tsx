import { describe, expect, test } from 'vitest';
import { act, render, screen } from '@testing-library/preact';
import { I18nProvider, useI18n, type I18n } from './i18n_provider';

function Probe({ expose }: { expose: (i18n: I18n) => void }) {
  const i18n = useI18n();
  expose(i18n);
  return <p>{`${i18n.language}: ${i18n.t('nav.newEntry')}`}</p>;
}

describe('I18nProvider', () => {
  test('starts in French by default, and setLanguage re-renders the texts from the new table', () => {
    let i18n: I18n | undefined;
    render(
      <I18nProvider>
        <Probe expose={(value) => (i18n = value)} />
      </I18nProvider>,
    );
    expect(screen.getByText('fr: Nouvelle entrée')).toBeTruthy();
    act(() => i18n!.setLanguage('en'));
    expect(screen.getByText('en: New entry')).toBeTruthy();
    act(() => i18n!.setLanguage('de'));
    expect(screen.getByText('de: nav.newEntry')).toBeTruthy();
  });

  test('initialLang chooses the starting table', () => {
    render(
      <I18nProvider initialLang="en">
        <Probe expose={() => {}} />
      </I18nProvider>,
    );
    expect(screen.getByText('en: New entry')).toBeTruthy();
  });

  test('useI18n outside a provider is a programming error', () => {
    expect(() => render(<Probe expose={() => {}} />)).toThrow('useI18n must be used inside <I18nProvider>');
  });
});
