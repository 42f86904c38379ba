// The browser edition's figures, each beside its baseline in the same run
// (docs/performance.md): the transfer size of each edition's page (gzip)
// beside the blank page's; the time from navigation to the first menu
// frame beside the blank page's first frame; the main thread's share of
// the processor playing Hard beside the same page idle in its menu.
//
//   node bench/web/figures.js SITE BASELINE [ROUNDS]
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require(path.join(__dirname, '../../tests/browser/node_modules/playwright-core'));

const [site, baseline] = process.argv.slice(2, 4);
const rounds = Number(process.argv[4] || 5);
const SPAN = Number(process.env.ORVALIS_BENCH_QUICK ? 3000 : 10000);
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
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(full)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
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

(async () => {
  const sizes = {};
  for (const program of ['quarnel', 'quarnel-fixedpace'])
    sizes[program] = gzipped([program + '.html', 'page.js', 'page.css', program + '.js',
                              program + '.wasm'].map((f) => path.join(site, f)));
  sizes.blank = gzipped(['blank.html', 'blank-page.js', 'blank.js', 'blank.wasm']
                        .map((f) => path.join(baseline, f)));

  const server = await serve();
  const url = 'http://127.0.0.1:' + server.address().port + '/';
  const browser = await chromium.launch({
    executablePath: process.env.ORVALIS_CHROMIUM || '/usr/bin/chromium',
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run'] });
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
  ];
  console.log('| Figure | Orvalis | Baseline | Ratio |\n|---|---|---|---|');
  for (const r of rows)
    console.log('| ' + r.join(' | ') + ' |');
})().catch((e) => { console.error(e.stack || e); process.exit(1); });
