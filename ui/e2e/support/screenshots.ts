// The browser tests draw the pictures of docs/ here, under build/, so that a test run leaves the
// checkout unchanged; `make screenshots` copies them to docs/.
import { join } from 'node:path';
import { repoRoot } from './devserver';

export const screenshotPath = (name: string) => join(repoRoot, 'build', 'screenshots', name);
