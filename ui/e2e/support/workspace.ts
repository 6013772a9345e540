// Opens the workspace in Chromium on a devserver and reads what it shows, the way a person would.
import { afterAll, afterEach, beforeAll, beforeEach, expect } from 'vitest';
import type { Browser, Page, Request } from 'playwright-core';
import { launchBrowser, openPage } from './browser';
import { startDevServer, type DevServer } from './devserver';

export interface WorkspaceOptions {
  width?: number;
  height?: number;
  colorScheme?: 'light' | 'dark';
  /** A fixed clock for the page (timers still run). */
  now?: Date;
}

/** The workspace once its first load has ended (an entry or the empty state is shown). */
export async function openWorkspace(
  browser: Browser,
  server: DevServer,
  { width = 1280, height = 800, colorScheme = 'light', now }: WorkspaceOptions = {},
): Promise<{ page: Page; consoleErrors: string[] }> {
  const opened = await openPage(browser, server.url, { viewport: { width, height }, colorScheme }, async (page) => {
    if (now) await page.clock.setFixedTime(now);
  });
  await workspaceShown(opened.page);
  return opened;
}

/**
 * The workspace on a clock that moves only when the test moves it (page.clock.runFor), to follow
 * the editor's timers to the millisecond.
 */
export async function openWorkspaceOnPausedClock(
  browser: Browser,
  server: DevServer,
  now: Date,
): Promise<{ page: Page; consoleErrors: string[] }> {
  const opened = await openPage(browser, server.url, {}, (page) => page.clock.install({ time: now }));
  await workspaceShown(opened.page);
  await opened.page.clock.pauseAt(new Date(now.getTime() + 60_000));
  return opened;
}

/** Records the autosaves (updates) of one entry the page sends to the store, as they leave the page. */
export function recordSaves(page: Page, entryId: string): Request[] {
  const saves: Request[] = [];
  page.on('request', (request) => {
    if (request.method() === 'PATCH' && request.url().endsWith(`/api/store/entries/${entryId}`)) saves.push(request);
  });
  return saves;
}

/** Lets a request the page may have just started reach the test, so that its absence means something. */
export const settle = () => new Promise((resolve) => setTimeout(resolve, 300));

export async function workspaceShown(page: Page): Promise<void> {
  await page
    .getByText('Aucune entrée pour cette date')
    .or(page.getByRole('button', { name: 'Supprimer', exact: true }))
    .waitFor();
}

/** The title of the entry shown in the content area. */
export function shownTitle(page: Page): Promise<string> {
  return page.getByPlaceholder("Titre de l'entrée").inputValue();
}

export async function expectShownTitle(page: Page, title: string): Promise<void> {
  await expect.poll(() => shownTitle(page)).toBe(title);
}

/** Answers the next confirmation box with OK (true) or Cancel (false) and returns its text. */
export function answerNextConfirm(page: Page, ok: boolean): Promise<string> {
  return new Promise((resolve) => {
    page.once('dialog', async (dialog) => {
      const text = dialog.message();
      await (ok ? dialog.accept() : dialog.dismiss());
      resolve(text);
    });
  });
}

/** The content pane's editor, to tell its buttons from the sidebar's. */
export const editorPane = (page: Page) => page.getByRole('article');

export const previousButton = (page: Page) => page.getByRole('button', { name: '← Précédent' });
export const nextButton = (page: Page) => page.getByRole('button', { name: 'Suivant →' });

/** The calendar cell of a day, by its French long date ("mercredi 5 mars 2025"). */
export function calendarDay(page: Page, day: Date): ReturnType<Page['getByRole']> {
  const label = new Intl.DateTimeFormat('fr-FR', {
    weekday: 'long',
    day: 'numeric',
    month: 'long',
    year: 'numeric',
    timeZone: 'Europe/Paris',
  }).format(day);
  return page.getByRole('button', { name: label, exact: true });
}

export interface TestBed {
  browser: Browser;
  server: DevServer;
}

/**
 * Registers the hooks of a test file: one browser for the file, and a devserver on a fresh data
 * folder for each test ("each") or one shared by the file's tests that only read ("shared").
 */
export function workspaceTestBed(servers: 'each' | 'shared'): TestBed {
  const bed = {} as TestBed;
  beforeAll(async () => {
    bed.browser = await launchBrowser();
    if (servers === 'shared') bed.server = await startDevServer();
  });
  afterAll(async () => {
    await bed.browser?.close();
    if (servers === 'shared') await bed.server?.stop();
  });
  if (servers === 'each') {
    beforeEach(async () => {
      bed.server = await startDevServer();
    });
    afterEach(async () => {
      await bed.server?.stop();
    });
  }
  return bed;
}
