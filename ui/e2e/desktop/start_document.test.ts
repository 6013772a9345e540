// The document the window starts from carries what the first frame shows; a reload asks the core
// again, so that it never shows what the journal held at launch.
import { describe, expect, it } from 'vitest';
import { cleanupsAfterEach } from '../support/cleanups';
import { editorContentArea, freshDataHome, removeDataHome, startDesktopApp } from '../support/desktop_app';

const startElementText = `return document.getElementById('workspace-start').textContent`;
// Text that would end the start element, or open a comment in it, were it written as it stands.
const hostile = 'Avant </script><script>window.ran = 1</script> <!-- </SCRIPT';

describe('the window’s start document', () => {
  const cleanups = cleanupsAfterEach();

  it('shows the first entry as the journal holds it, at launch and after a reload', async () => {
    const dataHome = freshDataHome();
    cleanups.push(() => removeDataHome(dataHome));
    const first = await startDesktopApp({ dataHome });
    await first.session.execute(
      `const [content] = args;
      const now = Date.now();
      const entry = { id: 'e1', title: 'Titre', content, dateCreated: now, dateModified: now, tags: [], photoIds: [] };
      const response = await fetch('/api/store/entries/e1', { method: 'PUT', body: JSON.stringify(entry) });
      if (response.status !== 204) throw new Error('PUT answered ' + response.status);`,
      hostile,
    );
    await first.stop();

    const second = await startDesktopApp({ dataHome });
    cleanups.push(() => second.stop());
    await second.session.waitFor(`return ${editorContentArea}?.value === ${JSON.stringify(hostile)}`);
    const handed = JSON.parse(await second.session.execute<string>(startElementText));
    expect(handed.start.firstEntry.content).toBe(hostile);
    expect(await second.session.execute('return window.ran')).toBeNull();

    await second.session.execute(`
      const response = await fetch('/api/store/entries/e1', { method: 'PATCH', body: JSON.stringify({ content: 'Après' }) });
      if (!response.ok) throw new Error('PATCH answered ' + response.status);
      setTimeout(() => location.reload(), 0);`);
    await second.session.waitFor(`return ${editorContentArea}?.value === 'Après'`);
    expect(await second.session.execute(startElementText)).toBe('');
  });
});
