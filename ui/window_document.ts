import type { Plugin } from 'vite';
import { contentSecurityPolicy, withContentSecurityPolicy } from './content_policy';

/**
 * Emits window.html: the interface document with its program and style sheet written inside it.
 * The application window loads it as it starts, so that nothing its first frame needs waits for a
 * request that the window's busy thread must answer. index.html stays for browsers and reloads.
 * Both documents carry the page's Content-Security-Policy, which names the inline program and
 * style sheet of window.html by their digests.
 */
export function windowDocument(): Plugin {
  return {
    name: 'brivane-window-document',
    apply: 'build',
    enforce: 'post',
    generateBundle(_, bundle) {
      const index = bundle['index.html'];
      if (index?.type !== 'asset') this.error('index.html is missing from the build');
      const fileText = (file: string) => {
        const output = bundle[file];
        if (!output) this.error(`${file}, named by index.html, is not in the build`);
        return output.type === 'chunk' ? output.code : String(output.source);
      };
      // Inside a script or style element, only its own end tag (and, in a script, "<!--") would
      // end or change it: the build refuses a file holding one rather than write a broken page.
      const inline = { scripts: [] as string[], styles: [] as string[] };
      const inside = (element: 'script' | 'style', file: string) => {
        const text = fileText(file);
        if (new RegExp(`</${element}|<!--`, 'i').test(text)) this.error(`${file} cannot be written inside <${element}>`);
        (element === 'script' ? inline.scripts : inline.styles).push(text);
        return text;
      };
      const html = String(index.source)
        .replace(/<script type="module" crossorigin src="\/([^"]+)"><\/script>/g, (_tag, file: string) =>
          `<script type="module">${inside('script', file)}</script>`,
        )
        .replace(/<link rel="stylesheet" crossorigin href="\/([^"]+)">/g, (_tag, file: string) =>
          `<style>${inside('style', file)}</style>`,
        );
      if (/(src|href)="\/assets\//.test(html)) this.error('window.html still names a file under /assets/');
      const policy = contentSecurityPolicy(inline);
      index.source = withContentSecurityPolicy(String(index.source), policy);
      this.emitFile({ type: 'asset', fileName: 'window.html', source: withContentSecurityPolicy(html, policy) });
    },
  };
}
