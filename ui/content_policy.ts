import { createHash } from 'node:crypto';

/**
 * The page's Content-Security-Policy, written into its documents: everything from the page's own
 * origin, pictures also from the blob: and data: addresses the page makes itself, no frames, no
 * plug-ins, and no script or style sheet but the interface's own. The program and style sheet
 * written inside window.html are named by their digests, so that no other inline script or style
 * element runs. Style attributes set by the program go through the CSSOM, which the policy does
 * not restrict, so no 'unsafe-inline' is needed. Anything else the page could be tricked into
 * loading (a folder colour `url(https://…)`, a picture of another site) is refused by the engine.
 */
export function contentSecurityPolicy(inline: { scripts: string[]; styles: string[] }): string {
  const digests = (texts: string[]) => texts.map((text) => ` 'sha256-${createHash('sha256').update(text).digest('base64')}'`).join('');
  return [
    "default-src 'self'",
    `script-src 'self'${digests(inline.scripts)}`,
    `style-src 'self'${digests(inline.styles)}`,
    "img-src 'self' blob: data:",
    "frame-src 'none'",
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
  ].join('; ');
}

/** `html` with the policy as the first element of its head, before anything it governs. */
export function withContentSecurityPolicy(html: string, policy: string): string {
  const charset = /<meta charset="UTF-8" \/>/i;
  if (!charset.test(html)) throw new Error('the document has no <meta charset="UTF-8" /> to put its policy after');
  if (/["<>&]/.test(policy)) throw new Error('the policy cannot be written inside an attribute as it is');
  return html.replace(charset, (tag) => `${tag}\n    <meta http-equiv="Content-Security-Policy" content="${policy}" />`);
}
