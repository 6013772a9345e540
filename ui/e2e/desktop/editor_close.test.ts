// Closing the window right after typing: the change still waiting for its autosave is stored.
import { describe, expect, it } from 'vitest';
import { cleanupsAfterEach } from '../support/cleanups';
import { editorContentArea, freshDataHome, removeDataHome, startDesktopApp } from '../support/desktop_app';

describe('closing the window with a pending change', () => {
  const cleanups = cleanupsAfterEach();

  it('stores the text typed just before the close, found again at the next start', async () => {
    const dataHome = freshDataHome();
    cleanups.push(() => removeDataHome(dataHome));
    const first = await startDesktopApp({ dataHome });
    cleanups.push(() => first.stop());
    await first.session.waitFor(
      `return [...document.querySelectorAll('button')].some((b) => b.textContent.includes('Nouvelle entrée'))`,
    );
    await first.session.execute(
      `[...document.querySelectorAll('button')].find((b) => b.textContent.includes('Nouvelle entrée')).click();`,
    );
    await first.session.waitFor(`return ${editorContentArea} !== null`);
    await first.session.execute(`${editorContentArea}.focus();`);
    const typedAt = Date.now();
    await first.session.pressKeys('S');
    await first.session.pressKeys('o');
    await first.session.pressKeys('i');
    await first.session.pressKeys('r');
    const closedAt = Date.now();
    await first.close();
    // Under the autosave delay: only the closing step can have stored the text.
    expect(closedAt - typedAt).toBeLessThan(800);

    const second = await startDesktopApp({ dataHome });
    cleanups.push(() => second.stop());
    await second.session.waitFor(`return ${editorContentArea}?.value === 'Soir'`);
  });
});
