// The browser edition's figures, each beside its baseline in the same run
// (docs/performance.md): the transfer size of each edition's page (gzip)
// beside the blank page's; the time from navigation to the first menu
// frame beside the blank page's first frame; the main thread's share of
// the processor playing Hard beside the same page idle in its menu; the
// memory the page holds after a long play beside its first minute.
//
//   node bench/web/figures.js SITE BASELINE [ROUNDS]
//
// The memory figure plays two minutes (ORVALIS_BENCH_QUICK: half a minute);
// ORVALIS_BENCH_LONG=1 plays ten, and then measures only the memory.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require(path.join(__dirname, '../../tests/browser/node_modules/playwright-core'));

const [site, baseline] = process.argv.slice(2, 4);
const rounds = Number(process.argv[4] || 5);
const QUICK = !!process.env.ORVALIS_BENCH_QUICK;
const LONG = !!process.env.ORVALIS_BENCH_LONG;
const SPAN = Number(QUICK ? 3000 : 10000);
// The handset's seconds of play at which the memory is read: the first is
// the baseline of the others.
const MEMORY_AT = LONG ? [60, 600] : QUICK ? [15, 30] : [60, 120];
// The menu edition's field at 240 x 320 is 15 cells across (16 pixels each):
// a lap of the helix below is fewer moves than that, so that the head never
// meets the row it runs along.
const HARD_MOVE_MS = 67;
const LAP_MOVES = 7;
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.ico': 'image/x-icon' };

function gzipped(files) {
  return files.reduce((n, f) => n + zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length, 0);
}

function serve() {
  const server = http.createServer((req, res) => {
    const name = path.basename(new URL(req.url, 'http://x').pathname);
    const full = [site, baseline].map((d) => path.join(d, name)).find((f) => fs.existsSync(f));
    if (!full) { res.writeHead(404); res.end(); return; }
    const headers = { 'Content-Type': TYPES[path.extname(full)] || 'application/octet-stream',
                      'Cache-Control': 'no-store' };
    // ?isolated=1: a page isolated from other origins, which may measure
    // its own memory (performance.measureUserAgentSpecificMemory).
    if (new URL(req.url, 'http://x').searchParams.get('isolated') === '1') {
      headers['Cross-Origin-Opener-Policy'] = 'same-origin';
      headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
    }
    res.writeHead(200, headers);
    fs.createReadStream(full).pipe(res);
  });
  return new Promise((r) => server.listen(0, '127.0.0.1', () => r(server)));
}

function median(v) {
  const s = v.slice().sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

async function taskSeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

async function share(page, cdp) {
  const t0 = await taskSeconds(cdp);
  const w0 = Date.now();
  await page.waitForTimeout(SPAN);
  return (await taskSeconds(cdp) - t0) / ((Date.now() - w0) / 1000);
}

// What the page holds, after a garbage collection: the JavaScript heap in
// use (the DevTools protocol's JSHeapUsedSize), the program's WebAssembly
// memory (its buffer's byteLength), and the browser's own measure of the
// page where it has one (measureUserAgentSpecificMemory).
async function memory(page, cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  const { metrics } = await cdp.send('Performance.getMetrics');
  const agent = await page.evaluate(async () => {
    if (!self.crossOriginIsolated || !performance.measureUserAgentSpecificMemory)
      return null;
    return (await performance.measureUserAgentSpecificMemory()).bytes;
  });
  return {
    js: metrics.find((m) => m.name === 'JSHeapUsedSize').value,
    wasm: await page.evaluate(() => window.orvalis.wasmBytes()),
    heap: await page.evaluate(() => window.orvalis.heapTop()),
    agent,
    // The page keeps the input so far for its Recording button.
    recording: await page.evaluate(() => window.orvalis.recording().length),
    // The snake's length: each cell has three pixels of its top-left colour.
    cells: await page.evaluate(() => {
      const c = document.getElementById('screen');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4)
        if (d[i] === 91 && d[i + 1] === 228 && d[i + 2] === 99)
          ++n;
      return n / 3;
    }),
  };
}

// Plays Hard for the longest of MEMORY_AT seconds of the handset's clock,
// reading the memory at each of them. The page itself steers, by its own
// timer on the handset's clock, so that a slow turn of the driver never
// leaves a key late: the snake runs a helix round the field (it wraps at
// the edges), right for a lap of LAP_MOVES moves, then one row down, so
// that it passes every cell in turn, eats what lies there and never meets
// its body. A game that ends all the same is started again from the menu,
// and counted.
async function playForMemory(browser, url) {
  const context = await browser.newContext();
  const p = await context.newPage();
  const cdp = await context.newCDPSession(p);
  await cdp.send('Performance.enable');
  await p.goto(url + 'quarnel.html?isolated=1');
  await p.waitForFunction(() => window.orvalis.frames > 0 &&
                          window.orvalis.softKeys[1].label === 'HELP');
  const start = await p.evaluate(({ lap, move }) => {
    const press = (code) => {
      for (const type of ['keydown', 'keyup'])
        document.dispatchEvent(new KeyboardEvent(type, { code, bubbles: true }));
    };
    const choose = () => ['ArrowDown', 'ArrowDown', 'Enter'].forEach(press);
    const o = window.orvalis;
    const d = window.benchPlay = { games: 1, phase: 'right', next: o.handsetTime + lap * move };
    choose();
    setInterval(() => {
      const t = o.handsetTime;
      if (d.phase === 'over') {
        if (o.softKeys[1].label === 'HELP') { // the menu again
          choose();
          ++d.games;
          d.phase = 'right';
          d.next = t + lap * move;
        }
      } else if (o.softKeys[0].label === 'ok') { // "You died!"
        press('Enter');
        d.phase = 'over';
      } else if (t >= d.next && d.phase === 'right') {
        press('ArrowDown');
        d.phase = 'down';
        d.next = t + 2 * move; // at least one move down, at most two
      } else if (t >= d.next) {
        press('ArrowRight');
        d.phase = 'right';
        d.next = t + lap * move;
      }
    }, 5);
    return o.handsetTime;
  }, { lap: LAP_MOVES, move: HARD_MOVE_MS });
  const samples = [];
  for (const at of MEMORY_AT) {
    await p.waitForFunction((t) => window.orvalis.handsetTime >= t, start + at * 1000,
                            { timeout: at * 2000 + 60000, polling: 250 });
    const games = await p.evaluate(() => window.benchPlay.games);
    samples.push(Object.assign({ at, games }, await memory(p, cdp)));
  }
  await context.close();
  return samples;
}

function memoryRows(samples) {
  const mib = (n) => (n / 1048576).toFixed(2) + ' MiB';
  const first = samples[0];
  const rows = [];
  for (const s of samples.slice(1)) {
    const span = s.at / 60 + ' min beside ' + first.at / 60 + ' min';
    rows.push(['WebAssembly memory, ' + span, mib(s.wasm), mib(first.wasm),
               (s.wasm / first.wasm).toFixed(2) + '×']);
    rows.push(['Its heap\'s top (sbrk), ' + span, mib(s.heap), mib(first.heap),
               (s.heap / first.heap).toFixed(2) + '×']);
    rows.push(['JavaScript heap in use, ' + span, mib(s.js), mib(first.js),
               (s.js / first.js).toFixed(2) + '×']);
    if (s.agent !== null && first.agent !== null)
      rows.push(['The page as the browser measures it, ' + span, mib(s.agent),
                 mib(first.agent), (s.agent / first.agent).toFixed(2) + '×']);
    rows.push(['The recording the page keeps, ' + span, (s.recording / 1024).toFixed(1) + ' KiB',
               (first.recording / 1024).toFixed(1) + ' KiB',
               (s.recording / first.recording).toFixed(2) + '×']);
    rows.push(['Snake cells at the end, games played', s.cells + ', ' + s.games,
               first.cells + ', ' + first.games, '-']);
  }
  return rows;
}

function printRows(rows) {
  console.log('| Figure | Orvalis | Baseline | Ratio |\n|---|---|---|---|');
  for (const r of rows)
    console.log('| ' + r.join(' | ') + ' |');
}

(async () => {
  const server = await serve();
  const url = 'http://127.0.0.1:' + server.address().port + '/';
  const browser = await chromium.launch({
    executablePath: process.env.ORVALIS_CHROMIUM || '/usr/bin/chromium',
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run',
           // The page's own measure of its memory at once, not at the
           // browser's next collection.
           '--enable-blink-features=ForceEagerMeasureMemory'] });
  if (LONG) {
    printRows(memoryRows(await playForMemory(browser, url)));
    await browser.close();
    server.close();
    return;
  }

  const sizes = {};
  for (const program of ['quarnel', 'quarnel-fixedpace'])
    sizes[program] = gzipped([program + '.html', 'page.js', 'page.css', program + '.js',
                              program + '.wasm'].map((f) => path.join(site, f)));
  sizes.blank = gzipped(['blank.html', 'blank-page.js', 'blank.js', 'blank.wasm']
                        .map((f) => path.join(baseline, f)));

  const first = { quarnel: [], blank: [] };
  for (let i = 0; i < rounds; ++i)
    for (const [name, page, ready] of [
      ['quarnel', 'quarnel.html', () => window.orvalis && window.orvalis.firstFrameAt],
      ['blank', 'blank.html', () => window.blank && window.blank.firstFrameAt]]) {
      const context = await browser.newContext();
      const p = await context.newPage();
      await p.goto(url + page);
      first[name].push(await (await p.waitForFunction(ready, null, { timeout: 60000 })).jsonValue());
      await context.close();
    }

  const shares = { hard: [], idle: [] };
  for (let i = 0; i < Math.max(1, Math.floor(rounds / 2)); ++i) {
    for (const play of [false, true]) {
      const context = await browser.newContext();
      const p = await context.newPage();
      const cdp = await context.newCDPSession(p);
      await cdp.send('Performance.enable');
      await p.goto(url + 'quarnel.html');
      await p.waitForFunction(() => window.orvalis.frames > 0);
      if (play) {
        await p.keyboard.press('ArrowDown');
        await p.keyboard.press('ArrowDown');
        await p.keyboard.press('Enter');
        await p.waitForFunction(() => window.orvalis.frames > 5);
      }
      shares[play ? 'hard' : 'idle'].push(await share(p, cdp));
      await context.close();
    }
  }
  const memorySamples = await playForMemory(browser, url);
  await browser.close();
  server.close();

  const kib = (n) => (n / 1024).toFixed(0) + ' KiB';
  const ms = (n) => n.toFixed(0) + ' ms';
  const pc = (n) => (100 * n).toFixed(1) + ' %';
  const rows = [
    ['Transfer size, quarnel (gzip)', kib(sizes.quarnel), kib(sizes.blank), (sizes.quarnel / sizes.blank).toFixed(1) + '×'],
    ['Transfer size, quarnel-fixedpace (gzip)', kib(sizes['quarnel-fixedpace']), kib(sizes.blank),
     (sizes['quarnel-fixedpace'] / sizes.blank).toFixed(1) + '×'],
    ['Navigation to the first menu frame (median of ' + rounds + ')', ms(median(first.quarnel)),
     ms(median(first.blank)), (median(first.quarnel) / median(first.blank)).toFixed(2) + '×'],
    ['Main thread busy, playing Hard vs idle in the menu (' + SPAN / 1000 + ' s, median)',
     pc(median(shares.hard)), pc(median(shares.idle)),
     (median(shares.hard) / Math.max(median(shares.idle), 1e-4)).toFixed(1) + '×'],
  ].concat(memoryRows(memorySamples));
  printRows(rows);
})().catch((e) => { console.error(e.stack || e); process.exit(1); });
