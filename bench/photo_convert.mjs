// Photo conversion benchmark: one 4000×3000 camera-like JPEG to the stored picture (2400 px,
// WebP 85) and the thumbnail (300 px, WebP 80), and a batch of 20 such pictures.
//  - core: convertImage in its own process (photo_convert_flow), one picture and a batch of 20:
//    time per picture and peak memory;
//  - the same picture sent by the page to the core (the devserver's upload route), end to end;
//  - the reference: the web engine's canvas route in Chromium, in the same run (decode the file
//    into a bitmap, draw it scaled on a canvas, encode WebP with toBlob, both images side by side).
// Usage: node bench/photo_convert.mjs BUILD_DIR   (BUILD_DIR holds brivane-devserver and
// bench/photo_convert_flow)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launchChromium, startDevServer } from './page_bench_support.mjs';

const build = resolve(process.argv[2] ?? 'build-bench');
const runs = 7;
const batch = 20;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** A 4000×3000 JPEG with the detail of a photograph (gradients, shapes, sensor-like noise). */
async function cameraLikeJpeg(page) {
  const base64 = await page.evaluate(async () => {
    const width = 4000;
    const height = 3000;
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext('2d');
    const sky = context.createLinearGradient(0, 0, 0, height);
    sky.addColorStop(0, '#5b8fd6');
    sky.addColorStop(0.55, '#f1d7a8');
    sky.addColorStop(1, '#3d5a2a');
    context.fillStyle = sky;
    context.fillRect(0, 0, width, height);
    let seed = 7;
    const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
    for (let i = 0; i < 400; i += 1) {
      context.fillStyle = `hsla(${random() * 360}, 60%, ${30 + random() * 40}%, 0.5)`;
      context.beginPath();
      context.arc(random() * width, random() * height, 20 + random() * 300, 0, Math.PI * 2);
      context.fill();
    }
    const pixels = context.getImageData(0, 0, width, height);
    for (let i = 0; i < pixels.data.length; i += 4) {
      const grain = (random() - 0.5) * 24;
      pixels.data[i] += grain;
      pixels.data[i + 1] += grain;
      pixels.data[i + 2] += grain;
    }
    context.putImageData(pixels, 0, 0);
    const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.92 })).arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

/** The canvas route in the page, per picture: both images side by side, as the page once did. */
async function canvasRouteMs(page, base64) {
  return page.evaluate(
    async ({ base64, runs }) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const file = new File([bytes], 'photo.jpg', { type: 'image/jpeg' });
      const convert = async (max, quality) => {
        const bitmap = await createImageBitmap(file);
        const scale = Math.min(1, max / bitmap.width, max / bitmap.height);
        const canvas = document.createElement('canvas');
        canvas.width = Math.round(bitmap.width * scale);
        canvas.height = Math.round(bitmap.height * scale);
        canvas.getContext('2d').drawImage(bitmap, 0, 0, canvas.width, canvas.height);
        bitmap.close();
        const blob = await new Promise((done) => canvas.toBlob(done, 'image/webp', quality));
        if (!blob || blob.type !== 'image/webp') throw new Error('no WebP from the canvas');
        return blob.size;
      };
      const times = [];
      for (let run = 0; run <= runs; run += 1) {
        const start = performance.now();
        await Promise.all([convert(2400, 0.85), convert(300, 0.8)]);
        if (run > 0) times.push(performance.now() - start); // the first run warms the engine up
      }
      return times;
    },
    { base64, runs },
  );
}

/** The page sending the file's bytes to the core, which converts and stores it: per picture. */
async function uploadRouteMs(page, base64, entryId) {
  return page.evaluate(
    async ({ base64, runs, entryId }) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const times = [];
      for (let run = 0; run <= runs; run += 1) {
        const start = performance.now();
        const response = await fetch(`/api/store/entries/${entryId}/photos?filename=photo.jpg&mediaType=image%2Fjpeg`, {
          method: 'POST',
          body: bytes.slice().buffer,
        });
        if (response.status !== 201) throw new Error(`upload → ${response.status}`);
        await response.json();
        if (run > 0) times.push(performance.now() - start);
      }
      return times;
    },
    { base64, runs, entryId },
  );
}

const work = mkdtempSync(join(tmpdir(), 'brivane-photo-bench-'));
const browser = await launchChromium();
const server = await startDevServer(build, join(work, 'data'));
try {
  const page = await (await browser.newContext()).newPage();
  await page.goto(server.url);
  const jpeg = await cameraLikeJpeg(page);
  const file = join(work, 'photo.jpg');
  writeFileSync(file, jpeg);
  console.log(`picture: 4000×3000 JPEG, ${(jpeg.length / 1e6).toFixed(1)} MB`);

  const flow = (count) => JSON.parse(execFileSync(join(build, 'bench/photo_convert_flow'), [file, String(count)]).toString());
  const one = flow(1);
  const many = flow(batch);
  console.log(`core, one picture (fresh process):  ${one.wallMedianMs.toFixed(0)} ms wall, ${one.cpuMedianMs.toFixed(0)} ms CPU, peak ${one.peakMB.toFixed(0)} MB`);
  console.log(`core, batch of ${batch}: ${many.wallMedianMs.toFixed(0)} ms wall per picture (median; mean ${many.wallMeanMs.toFixed(0)}), ${many.cpuMedianMs.toFixed(0)} ms CPU, peak ${many.peakMB.toFixed(0)} MB`);
  console.log(`  WebP sizes: picture ${(many.pictureBytes / 1e3).toFixed(0)} kB, thumbnail ${(many.thumbnailBytes / 1e3).toFixed(1)} kB`);

  const entryId = '00000000-0000-4000-8000-000000000001';
  const entry = { id: entryId, title: 'bench', content: '', dateCreated: 1, dateModified: 1, tags: [], photoIds: [] };
  await page.evaluate(
    (entry) => fetch(`/api/store/entries/${entry.id}`, { method: 'PUT', body: JSON.stringify(entry), headers: { 'Content-Type': 'application/json' } }),
    entry,
  );
  const base64 = jpeg.toString('base64');
  const upload = median(await uploadRouteMs(page, base64, entryId));
  const canvas = median(await canvasRouteMs(page, base64));
  console.log(`page → core upload route (devserver), per picture: ${upload.toFixed(0)} ms (median of ${runs})`);
  console.log(`Chromium canvas route, per picture:                ${canvas.toFixed(0)} ms (median of ${runs})`);
  console.log(`core batch / canvas: ${(many.wallMedianMs / canvas).toFixed(2)}; upload route / canvas: ${(upload / canvas).toFixed(2)}`);
} finally {
  await browser.close();
  await server.stop();
  rmSync(work, { recursive: true, force: true });
}
