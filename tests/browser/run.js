// The browser edition's tests, in Debian's Chromium driven by
// playwright-core. Each case is one ctest test (label "browser"):
//
//   node run.js CASE --site DIR --bin DIR --scripts DIR
//
// --site is the web build's folder of pages and programs, --bin the
// release build's, whose headless programs give the screens the canvas
// must equal. Every wait is for a condition the page exposes (its frame
// counter, the handset's time, a screenshot line it holds at), never for
// a time; the timeouts only bound a case that would hang.
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');
const { readPng } = require('./png.js');

const BOUND = Number(process.env.ORVALIS_BROWSER_BOUND || 120000); // ms a wait may take before the case fails

function parseArgs(argv) {
  const out = { case: argv[0] };
  for (let i = 1; i + 1 < argv.length; i += 2)
    out[argv[i].replace(/^--/, '')] = argv[i + 1];
  for (const k of ['case', 'site', 'bin', 'scripts'])
    if (!out[k])
      throw new Error('usage: node run.js CASE --site DIR --bin DIR --scripts DIR');
  return out;
}

const args = parseArgs(process.argv.slice(2));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'orvalis-browser-'));

// ---- a server of the site on a loopback port of its own; /t/ is the
// case's own folder of recordings

const TYPES = { '.html': 'text/html', '.js': 'text/javascript',
                '.css': 'text/css', '.wasm': 'application/wasm',
                '.rec': 'text/plain', '.png': 'image/png' };

function serve() {
  const served = fs.mkdtempSync(path.join(work, 't-'));
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let file = decodeURIComponent(url.pathname);
    const root = file.startsWith('/t/') ? served : args.site;
    if (file.startsWith('/t/'))
      file = file.slice(2);
    const full = path.join(root, path.normalize(file));
    if (!full.startsWith(root) || !fs.existsSync(full) ||
        !fs.statSync(full).isFile()) {
      res.writeHead(404);
      res.end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(full)] ||
                         'application/octet-stream' });
    fs.createReadStream(full).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      server, served,
      url: 'http://127.0.0.1:' + server.address().port + '/',
    }));
  });
}

async function browse(fn) {
  const site = await serve();
  const browser = await chromium.launch({
    executablePath: process.env.ORVALIS_CHROMIUM || '/usr/bin/chromium',
    args: ['--disable-gpu', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run',
           '--disable-background-timer-throttling',
           '--disable-renderer-backgrounding',
           '--disable-backgrounding-occluded-windows'],
  });
  try {
    const context = await browser.newContext({ acceptDownloads: true });
    const errors = [];
    const log = [];
    context.on('page', (p) => {
      p.on('pageerror', (e) => errors.push(e.message));
      p.on('console', (m) => log.push(m.text()));
    });
    try {
      await fn(context, site);
    } catch (e) {
      e.message += '\nthe pages said:\n' + log.concat(errors).join('\n');
      throw e;
    }
    assert.deepStrictEqual(errors, [], 'the page threw');
  } finally {
    await browser.close();
    site.server.close();
  }
}

async function open(context, site, page, query) {
  const p = await context.newPage();
  await p.goto(site.url + page + (query || ''));
  return p;
}

// On a timeout the page's state goes into the failure, to show how far it
// got.
async function waitFor(page, fn, arg) {
  try {
    await page.waitForFunction(fn, arg, { timeout: BOUND, polling: 20 });
  } catch (e) {
    const state = await page.evaluate(() => JSON.stringify(window.orvalis))
      .catch(() => 'unknown');
    throw new Error(e.message + '\nthe page stood at: ' + state);
  }
}

// ---- the headless device: the same script, its screenshots

function headless(program, script, until, extra) {
  const dir = fs.mkdtempSync(path.join(work, 'headless-'));
  const env = Object.assign({}, process.env, {
    HOME: dir, XDG_CACHE_HOME: path.join(dir, 'cache'),
    XDG_CONFIG_HOME: path.join(dir, 'config'),
    XDG_RUNTIME_DIR: '', XDG_PICTURES_DIR: dir,
  });
  const run = childProcess.spawnSync(path.join(args.bin, program),
    ['--headless', '--script', script, '--until', String(until)].concat(extra || []),
    { cwd: dir, env, encoding: 'utf8' });
  assert.strictEqual(run.status, 3, program + ' did not run to its bound: ' +
                     run.stderr);
  return dir;
}

// The screenshot lines of a script, in order: "1400 screenshot NAME".
function screenshotLines(text) {
  return text.split('\n').map((l) => l.match(/^([0-9]+) screenshot (\S+)$/))
    .filter(Boolean).map((m) => ({ at: Number(m[1]), name: m[2] }));
}

async function canvasPixels(page) {
  return Buffer.from(await page.evaluate(() => {
    const c = document.getElementById('screen');
    return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
  }));
}

function differingPixels(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4)
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2])
      ++n;
  return n;
}

// The page held at each screenshot line of the script shows, pixel for
// pixel, the screen the headless device saved at that time.
async function expectSameScreens(page, shots, dir) {
  for (const shot of shots) {
    await waitFor(page, (n) => window.orvalis.held &&
                  window.orvalis.held.name === n, shot.name);
    assert.strictEqual(await page.evaluate(() => window.orvalis.held.time),
                       shot.at, shot.name + ' held at another time');
    const want = readPng(path.join(dir, shot.name));
    const got = await canvasPixels(page);
    assert.strictEqual(got.length, want.rgba.length, shot.name + ': size');
    const diff = differingPixels(got, want.rgba);
    if (diff) {
      fs.writeFileSync(path.join(work, 'canvas-' + shot.name + '.rgba'), got);
      assert.fail(shot.name + ': ' + diff + ' pixels differ from the ' +
                  'headless screenshot (canvas kept in ' + work + ')');
    }
    await page.evaluate(() => window.orvalis.release());
  }
}

// ---- the cases

// Each script on the page's own screen, and some on VGA-class screens
// too, where the device draws at scale 2 with the table's larger glyphs.
const SCRIPTS = {
  'menu-and-game': { program: 'quarnel', until: 5100, screens: ['480x640'] },
  'about': { program: 'quarnel', until: 2900, screens: ['640x480'] },
  'death-quarnel': { program: 'quarnel', until: 8000, screens: [] },
  'death-fixedpace': { program: 'quarnel-fixedpace', until: 3500,
                       screens: ['480x480'] },
};

const cases = {};

// A script replayed in the page gives the headless device's screens at
// its screenshot lines, on the screen the page's address names.
for (const [name, s] of Object.entries(SCRIPTS)) {
  for (const screen of [null].concat(s.screens)) {
    cases['pixels.' + name + (screen ? '.' + screen : '')] = async () => {
      const script = path.join(args.scripts, name + '.rec');
      const text = fs.readFileSync(script, 'utf8');
      const dir = headless(s.program, script, s.until,
                           screen ? ['--screen', screen] : []);
      await browse(async (context, site) => {
        fs.copyFileSync(script, path.join(site.served, name + '.rec'));
        const page = await open(context, site, s.program + '.html',
                                '?hold=1&replay=t/' + name + '.rec' +
                                (screen ? '&screen=' + screen : ''));
        const shots = screenshotLines(text);
        assert.ok(shots.length >= 3, 'the script has its screenshot lines');
        await expectSameScreens(page, shots, dir);
        const size = await page.evaluate(() => {
          const c = document.getElementById('screen');
          return c.width + 'x' + c.height;
        });
        assert.strictEqual(size, screen || '240x320', 'the canvas size');
      });
    };
  }
}

// The death box is the message box's: its one soft key is "ok".
cases['death-box-soft-key'] = async () => {
  await browse(async (context, site) => {
    fs.copyFileSync(path.join(args.scripts, 'death-quarnel.rec'),
                    path.join(site.served, 'd.rec'));
    const page = await open(context, site, 'quarnel.html', '?hold=1&replay=t/d.rec');
    await waitFor(page, () => window.orvalis.held &&
                  window.orvalis.held.name === 'grown.png');
    await page.evaluate(() => window.orvalis.release());
    await waitFor(page, () => window.orvalis.held &&
                  window.orvalis.held.name === 'death-box.png');
    assert.deepStrictEqual(await page.evaluate(() => window.orvalis.softKeys),
      [{ label: 'ok', enabled: true }, { label: '', enabled: false }]);
    assert.strictEqual(await page.locator('#soft-left').textContent(), 'ok');
    assert.ok(await page.locator('#soft-right').isDisabled());
  });
};

// A recording with screenshot lines at these times: its header first,
// then every line by its time (a stable sort keeps the recording's order).
function withShots(recording, times) {
  const key = (l) => (l.startsWith('#') ? -1 : parseFloat(l));
  return recording.split('\n').filter((l) => l.length)
    .concat(times.map((t) => t + ' screenshot at-' + t + '.png'))
    .sort((a, b) => key(a) - key(b)).join('\n') + '\n';
}

// A recording made in the page, on the real clock, replays as the same
// game in the page and headless: the screens at the same handset times
// are the same.
cases['replay-page-recording'] = async () => {
  let recording;
  await browse(async (context, site) => {
    const page = await open(context, site, 'quarnel.html');
    await waitFor(page, () => window.orvalis.frames > 0);
    for (const key of ['Enter', 'ArrowDown', 'ArrowLeft', 'ArrowUp']) {
      const t = await page.evaluate(() => window.orvalis.handsetTime);
      await page.keyboard.press(key);
      await waitFor(page, (u) => window.orvalis.handsetTime > u + 300, t);
    }
    recording = await page.evaluate(() => window.orvalis.recording());
  });
  const times = recording.split('\n').filter((l) => /^[0-9]/.test(l))
    .map((l) => Math.floor(parseFloat(l)));
  assert.strictEqual(times.length, 8, 'four presses and releases recorded');
  const last = Math.max.apply(null, times);
  const shots = [times[2] + 100, times[4] + 150, last + 1, last + 250];
  const dir = fs.mkdtempSync(path.join(work, 'page-recording-'));
  const replay = path.join(dir, 'replay.rec');
  fs.writeFileSync(replay, withShots(recording, shots));
  const shotsDir = headless('quarnel', replay, last + 300);
  await browse(async (context, site) => {
    fs.copyFileSync(replay, path.join(site.served, 'game.rec'));
    const page = await open(context, site, 'quarnel.html', '?hold=1&replay=t/game.rec');
    await expectSameScreens(page, shots.map((t) => ({ at: t, name: 'at-' + t + '.png' })),
                            shotsDir);
  });
};

// A recording made headless replays in the page as the same game: the
// screens at the same handset times are the same.
cases['replay-headless-recording'] = async () => {
  const dir = fs.mkdtempSync(path.join(work, 'recorded-'));
  const input = path.join(dir, 'input.rec');
  fs.writeFileSync(input, '300 key DOWN\n300 key DOWN\n700 key RETURN\n' +
                   '1500 key UP\n2300 key LEFT\n3100 key DOWN\n');
  const recording = path.join(dir, 'game.rec');
  headless('quarnel', input, 4000, ['--record', recording]);
  const times = [1000, 2000, 2900, 3900];
  const replay = path.join(dir, 'replay.rec');
  fs.writeFileSync(replay, withShots(fs.readFileSync(recording, 'utf8'), times));
  const shotsDir = headless('quarnel', replay, 4000);
  await browse(async (context, site) => {
    fs.copyFileSync(replay, path.join(site.served, 'game.rec'));
    const page = await open(context, site, 'quarnel.html', '?hold=1&replay=t/game.rec');
    await expectSameScreens(page, times.map((t) => ({ at: t, name: 'at-' + t + '.png' })),
                            shotsDir);
  });
};

// The README's demo recording plays to its end in the page, which then
// shows the screen the headless run ends on.
cases['demo-recording'] = async () => {
  const demo = path.join(args.site, 'demo-game.rec');
  const until = Number(fs.readFileSync(demo, 'utf8').match(/^# until: ([0-9]+)$/m)[1]);
  const dir = headless('quarnel', demo, until, ['--screenshot', 'end.png']);
  await browse(async (context, site) => {
    const page = await open(context, site, 'quarnel.html', '?replay=demo-game.rec');
    await waitFor(page, () => window.orvalis.exitStatus !== null);
    assert.strictEqual(await page.evaluate(() => window.orvalis.exitStatus), 3);
    assert.match(await page.locator('#message').textContent(), /played to its end/);
    const diff = differingPixels(await canvasPixels(page),
                                 readPng(path.join(dir, 'end.png')).rgba);
    assert.strictEqual(diff, 0, 'the last screen differs in ' + diff + ' pixels');
  });
};

// What a ?replay= or a ?screen= cannot use: one message, the text quoted
// as the device quotes outside text, and nothing plays.
const VGA_HEADER = '# Orvalis input recording, format 1\n# program: quarnel\n' +
  '# screen: 480x640\n# device scale: 2\n';
const VGA_RECORDING = VGA_HEADER + '300 key UP\n';
const REFUSALS = [
  { name: 'missing', replay: 't/none.rec', says: /'t\/none\.rec' cannot be read: the server answered 404/ },
  { name: 'other program', replay: 't/fixed.rec',
    file: '# Orvalis input recording, format 1\n# program: quarnel-fixedpace\n# screen: 240x320\n300 key UP\n',
    says: /t\/fixed\.rec.*quarnel-fixedpace/ },
  { name: 'other screen', replay: 't/vga.rec', file: VGA_RECORDING,
    says: /t\/vga\.rec: recorded on a 480x640 screen, not on 240x320/ },
  { name: 'other screen than the address names', replay: 't/qvga.rec', screen: '480x640',
    file: '# Orvalis input recording, format 1\n# program: quarnel\n# screen: 240x320\n300 key UP\n',
    says: /t\/qvga\.rec: recorded on a 240x320 screen, not on 480x640/ },
  { name: 'no screen size', screen: 'big', says: /^quarnel: --screen: 'big' is not a screen size WxH/ },
  { name: 'a screen too small', screen: '95x320', says: /--screen: '95x320' is not a screen size WxH with each side from 96 to 4096$/ },
  { name: 'a screen too large', screen: '480x4097', says: /--screen: '480x4097' is not a screen size/ },
  { name: 'markup as the screen', screen: '<b>480</b>x640', says: /--screen: '<b>480<\/b>x640' is not a screen size/ },
  { name: 'control characters as the screen', screen: '480\nx640', says: /--screen: '480\\nx640' is not a screen size/ },
  { name: 'an empty screen', screen: '', says: /quarnel: option '--screen' needs a value/ },
  { name: 'malformed', replay: 't/bad.rec', file: '300 key RETURN\nthis is no event\n',
    says: /t\/bad\.rec: line 2/ },
  { name: 'another origin', replay: 'http://127.0.0.2:9/x.rec', says: /'http:\/\/127\.0\.0\.2:9\/x\.rec' is not a recording of this site/ },
  { name: 'no origin', replay: '//127.0.0.2:9/x.rec', says: /is not a recording of this site/ },
  { name: 'markup in the name', replay: 't/<img src=x onerror=alert(1)>.rec',
    says: /'t\/<img src=x onerror=alert\(1\)>\.rec' cannot be read/ },
  { name: 'control characters in the name', replay: 't/a\nb.rec', says: /'t\/a\\nb\.rec' cannot be read/ },
];

cases['refusals'] = async () => {
  await browse(async (context, site) => {
    const requests = [];
    context.on('request', (r) => requests.push(r.url()));
    for (const r of REFUSALS) {
      if (r.file)
        fs.writeFileSync(path.join(site.served, r.replay.slice(2)), r.file);
      const query = new URLSearchParams();
      if (r.screen !== undefined)
        query.set('screen', r.screen);
      if (r.replay !== undefined)
        query.set('replay', r.replay);
      const page = await open(context, site, 'quarnel.html', '?' + query);
      await waitFor(page, () => window.orvalis.exitStatus !== null);
      const state = await page.evaluate(() => ({
        status: window.orvalis.exitStatus, frames: window.orvalis.frames,
        time: window.orvalis.handsetTime, message: window.orvalis.message,
        shown: document.getElementById('message').textContent,
        markup: document.querySelectorAll('#message *').length,
        visible: !document.getElementById('message').hidden,
      }));
      assert.strictEqual(state.status, 2, r.name + ': status');
      assert.strictEqual(state.frames, 0, r.name + ': something played');
      assert.strictEqual(state.time, 0, r.name + ': the clock moved');
      assert.ok(state.visible, r.name + ': no message shown');
      assert.match(state.shown, r.says, r.name + ': the message');
      assert.strictEqual(state.shown.split('\n').length, 1, r.name + ': one line');
      assert.strictEqual(state.markup, 0, r.name + ': markup in the message');
      await page.close();
    }
    const elsewhere = requests.filter((u) => !u.startsWith(site.url));
    assert.deepStrictEqual(elsewhere, [], 'the page fetched from elsewhere');
  });
};

// A recording of the screen the address names plays there: the canvas
// takes that screen's size, and the recording's key moves the menu's
// pointer as it does headless.
cases['replay-vga-recording'] = async () => {
  const dir = fs.mkdtempSync(path.join(work, 'vga-'));
  const replay = path.join(dir, 'vga.rec');
  fs.writeFileSync(replay, VGA_HEADER + '# until: 800\n300 key UP\n' +
                   '700 screenshot menu.png\n');
  const shotsDir = headless('quarnel', replay, 800);
  await browse(async (context, site) => {
    fs.copyFileSync(replay, path.join(site.served, 'vga.rec'));
    const page = await open(context, site, 'quarnel.html',
                            '?hold=1&screen=480x640&replay=t/vga.rec');
    await expectSameScreens(page, [{ at: 700, name: 'menu.png' }], shotsDir);
    await waitFor(page, () => window.orvalis.exitStatus !== null);
    assert.strictEqual(await page.evaluate(() => window.orvalis.exitStatus), 3);
    assert.match(await page.locator('#message').textContent(), /played to its end/);
  });
};

// A hidden page pauses the handset: its clock stands while the paused
// device keeps looking, the veil shows, and it goes on when shown again.
// Headless Chromium keeps every page visible, so the page is told it is
// hidden as the browser tells it: document.hidden and visibilitychange.
// The Pause button pauses it by hand the same way.
function setHidden(page, hidden) {
  return page.evaluate((h) => {
    if (h) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState',
                            { configurable: true, get: () => 'hidden' });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

const PAUSES = [
  { name: 'hidden tab', pause: (p) => setHidden(p, true), resume: (p) => setHidden(p, false) },
  { name: 'Pause button', pause: (p) => p.click('#pause'), resume: (p) => p.click('#pause') },
  { name: 'Ctrl+P', pause: (p) => p.keyboard.press('Control+KeyP'),
    resume: (p) => p.keyboard.press('Control+KeyP') },
];

cases['pause'] = async () => {
  await browse(async (context, site) => {
    const page = await open(context, site, 'quarnel.html');
    await waitFor(page, () => window.orvalis.frames > 0 &&
                  window.orvalis.handsetTime > 500);
    await page.keyboard.press('Enter'); // a game, so that the screen moves
    for (const p of PAUSES) {
      await p.pause(page);
      await waitFor(page, () => window.orvalis.paused);
      const stood = await page.evaluate(() => window.orvalis.handsetTime);
      const frames = await page.evaluate(() => window.orvalis.frames);
      const looks = await page.evaluate(() => window.orvalis.pausedLooks);
      await waitFor(page, (n) => window.orvalis.pausedLooks >= n + 4, looks);
      assert.strictEqual(await page.evaluate(() => window.orvalis.handsetTime), stood,
                         p.name + ': the clock moved while paused');
      assert.strictEqual(await page.evaluate(() => window.orvalis.frames), frames,
                         p.name + ': the screen moved while paused');
      assert.ok(await page.locator('#veil').isVisible(), p.name + ': no veil');
      // A key pressed while paused stays unheard.
      await page.keyboard.press('ArrowDown');
      await p.resume(page);
      await waitFor(page, (t) => !window.orvalis.paused &&
                    window.orvalis.handsetTime > t + 200, stood);
      assert.ok(!(await page.locator('#veil').isVisible()), p.name + ': the veil stayed');
    }
    const recording = await page.evaluate(() => window.orvalis.recording());
    assert.doesNotMatch(recording, / DOWN$/m, 'a key pressed while paused was heard');
  });
};

// The page's own keys, buttons and taps reach the program: the menu by
// the keyboard, HELP by its button, About by Enter; the About box has no
// soft keys, and a tap on its "ok" closes it.
cases['keys-and-buttons'] = async () => {
  await browse(async (context, site) => {
    const page = await open(context, site, 'quarnel.html');
    await waitFor(page, () => window.orvalis.softKeys[1].label === 'HELP');
    assert.strictEqual(await page.locator('#soft-left').textContent(), 'OK');
    await page.keyboard.press('Enter'); // Easy
    await page.click('#soft-right');   // the HELP pop-up
    await waitFor(page, () => window.orvalis.frames > 1);
    await page.keyboard.press('Enter'); // About
    await waitFor(page, () => window.orvalis.softKeys[0].label === '' &&
                  window.orvalis.softKeys[1].label === '');
    // The page carries the program's title, as the desktop window does.
    assert.strictEqual(await page.title(), 'Orvalis');
    // A tap on the title bar's "ok", at the top right, closes the box: a
    // click on the canvas is a stylus tap at its screen pixel.
    const box = await page.locator('#screen').boundingBox();
    const zoom = box.width / 240;
    await page.mouse.click(box.x + 228 * zoom + zoom / 2, box.y + 12 * zoom + zoom / 2);
    await waitFor(page, () => window.orvalis.softKeys[1].label === 'HELP');
    // The recording holds what was pressed, as --record writes it.
    const recording = await page.evaluate(() => window.orvalis.recording());
    assert.match(recording, /^# program: quarnel$/m);
    assert.strictEqual((recording.match(/ down RETURN$/mg) || []).length, 2);
    assert.strictEqual((recording.match(/ down F2$/mg) || []).length, 1);
    assert.match(recording, / tap 228 12$/m);
  });
};

// The index links both editions, and each edition's page runs its own
// program.
cases['editions'] = async () => {
  await browse(async (context, site) => {
    const index = await open(context, site, 'index.html');
    const links = await index.evaluate(() =>
      Array.from(document.querySelectorAll('a')).map((a) => a.getAttribute('href')));
    for (const program of ['quarnel', 'quarnel-fixedpace']) {
      assert.ok(links.includes(program + '.html'), 'no link to ' + program);
      const page = await open(context, site, program + '.html');
      await waitFor(page, () => window.orvalis.frames > 0);
      assert.strictEqual(await page.evaluate(() => window.orvalis.program), program);
      const csp = await page.locator('meta[http-equiv="Content-Security-Policy"]')
        .getAttribute('content');
      assert.match(csp, /default-src 'none'/);
      assert.match(csp, /connect-src 'self'/);
    }
  });
};

(async () => {
  const run = cases[args.case];
  if (!run)
    throw new Error('no such case: ' + args.case + ' (cases: ' +
                    Object.keys(cases).join(', ') + ')');
  if (!fs.existsSync(path.join(args.site, 'quarnel.html')))
    throw new Error('no web build in ' + args.site +
                    ': build it first (cmake --preset web && cmake --build --preset web)');
  await run();
  fs.rmSync(work, { recursive: true, force: true });
  console.log('1 passed, 0 failed');
})().catch((e) => {
  console.error(e.stack || String(e));
  console.log('0 passed, 1 failed');
  process.exit(1);
});
