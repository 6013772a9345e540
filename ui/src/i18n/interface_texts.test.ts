// Every text the page shows lives in the fr/en tables: this reads the interface's sources and
// lists the texts written inside them instead.
import { readFileSync, readdirSync } from 'node:fs';
import { join, relative, resolve } from 'node:path';
import ts from 'typescript';
import { describe, expect, test } from 'vitest';

const sourceRoot = resolve(import.meta.dirname, '..');

/** Files whose literals are allowed to hold French, and why. */
const allowed = new Set([
  // The tables themselves.
  'i18n/string_tables.ts',
  // The long French date of the editor's date line, the calendar days' labels and the export,
  // written out and kept in step with the core's copy, case for case.
  'i18n/french_dates.ts',
  // Journal data of the storage adapters' shared tests.
  'store/storage_adapter_contract.ts',
]);

/** Letters and signs found in French texts and in no code name, address or class. */
const frenchSign = /[À-ÖØ-öø-ÿŒœ’«»]/;
const letter = /\p{L}/u;
/** Attributes a person reads or hears. */
const shownAttributes = new Set(['aria-label', 'title', 'placeholder', 'alt', 'label', 'legend', 'hint']);

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((item) => {
    const path = join(folder, item.name);
    if (item.isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(item.name) && !/\.test\.tsx?$/.test(item.name) ? [path] : [];
  });
}

/** The texts of one source that should have come from the tables, as "line: text". */
function writtenTexts(name: string, code: string): string[] {
  const kind = name.endsWith('.tsx') ? ts.ScriptKind.TSX : ts.ScriptKind.TS;
  const source = ts.createSourceFile(name, code, ts.ScriptTarget.Latest, true, kind);
  const found: string[] = [];
  const report = (node: ts.Node, text: string) =>
    found.push(`${source.getLineAndCharacterOfPosition(node.getStart()).line + 1}: ${text.trim()}`);
  const visit = (node: ts.Node): void => {
    if (ts.isStringLiteralLike(node) || ts.isTemplateHead(node) || ts.isTemplateMiddle(node) || ts.isTemplateTail(node)) {
      if (frenchSign.test(node.text)) report(node, node.text);
    } else if (ts.isJsxText(node)) {
      if (letter.test(node.text)) report(node, node.text);
    } else if (ts.isJsxAttribute(node) && shownAttributes.has(node.name.getText())) {
      const value = node.initializer && ts.isJsxExpression(node.initializer) ? node.initializer.expression : node.initializer;
      if (value && ts.isStringLiteralLike(value) && letter.test(value.text)) report(value, value.text);
      return;
    }
    ts.forEachChild(node, visit);
  };
  visit(source);
  return found;
}

describe('interface texts', () => {
  test('no source of the page writes a shown text itself', () => {
    const written = sourceFiles(sourceRoot)
      .map((path) => relative(sourceRoot, path).split('\\').join('/'))
      .filter((name) => !allowed.has(name))
      .flatMap((name) => writtenTexts(name, readFileSync(join(sourceRoot, name), 'utf8')).map((text) => `${name}:${text}`));
    expect(written).toEqual([]);
  });

  test('the check finds the texts a component would write itself, and only those', () => {
    const component = [
      "// Un commentaire en français n'est pas un texte montré : « à côté ».",
      'export const Panel = ({ name }: { name: string }) => (',
      "  <section class=\"photo-panel\" aria-label=\"Photos\" data-state=\"ouvert\">",
      "    <button type=\"button\" title={'Fermer'} onClick={() => confirm(`Supprimer « ${name} » ?`)}>×</button>",
      '    <p>Glissez-déposez vos photos ici</p>',
      "    <p class={name === '' ? 'photo-panel__hint' : undefined}>{t('entry.dropPhotos')} {name}</p>",
      '  </section>',
      ');',
    ].join('\n');
    expect(writtenTexts('panel.tsx', component)).toEqual([
      '3: Photos',
      '4: Fermer',
      '4: Supprimer «',
      '4: » ?',
      '5: Glissez-déposez vos photos ici',
    ]);
  });
});
