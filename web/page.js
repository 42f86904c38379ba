// The page of one edition: runs its program (the device's web backend is
// on the other side of Module.orvalisPage), shows the handset's screen in
// the canvas at an integer zoom, its soft keys as buttons, and turns the
// browser's keys, buttons and taps into the handset's input.
//
// Query: ?screen=WxH plays on a screen of that size (240x320 without it;
// the device checks it as it checks --screen, and refuses what it would
// refuse there). ?replay=FILE plays a recording of this site (a relative
// path) as a demo: one of the page's screen. ?hold=1 holds the handset at each screenshot line of the
// replayed script until window.orvalis.release() (the tests' way to read
// the canvas at a handset time).
'use strict';

(function () {
  const body = document.body;
  const program = body.dataset.program;
  const factory = window[body.dataset.factory];
  const canvas = document.getElementById('screen');
  const veil = document.getElementById('veil');
  const message = document.getElementById('message');
  const softButtons = [document.getElementById('soft-left'),
                       document.getElementById('soft-right')];
  const pad = document.getElementById('pad');
  const params = new URLSearchParams(location.search);
  // The screen the page plays unless its address names another.
  const SCREEN = '240x320';
  const KEY_DOWN = 1, KEY_UP = 2, TAP = 3;
  const VK = { RETURN: 13, ESCAPE: 27, LEFT: 37, UP: 38, RIGHT: 39, DOWN: 40,
               F1: 112, F2: 113, BACK: 8, TAB: 9, SPACE: 32 };
  const RECORDING = '/record.rec';
  const REPLAY_LIMIT = 16 * 1024 * 1024;

  // The canvas takes the size of the screen the device shows it; until
  // then, the default screen's.
  canvas.width = 240;
  canvas.height = 320;
  const context = canvas.getContext('2d', { alpha: false });
  let image = context.createImageData(canvas.width, canvas.height);
  let dirty = null; // the part of image not yet on the canvas

  // What the tests and the page's own code read.
  const state = window.orvalis = {
    program: program,
    frames: 0,        // frames drawn on the canvas
    firstFrameAt: 0,  // ms from navigation to the first of them
    handsetTime: 0,   // the handset's ms since the start, at the last turn
    paused: false,    // the handset stands paused
    running: false,
    exitStatus: null, // the program's status once it ended
    message: '',      // the message the page shows
    held: null,       // { name, time } while held at a screenshot line
    pausedLooks: 0,   // times the paused handset looked whether to go on
    softKeys: [{ label: '', enabled: false }, { label: '', enabled: false }],
    release: function () { state.held = null; wakeNow(); updateVeil(); },
    // The program's WebAssembly memory and the top of its heap in it, in
    // bytes (the benchmarks read them).
    wasmBytes: function () {
      return module && module.HEAPU8 ? module.HEAPU8.buffer.byteLength : 0;
    },
    heapTop: function () {
      return module && module._sbrk ? module._sbrk(0) >>> 0 : 0;
    },
  };

  let module = null;
  let byHand = false;
  let hidden = document.hidden;
  let blurred = false;
  const hold = params.get('hold') === '1';
  const input = [];
  const keysHeard = new Map(); // event.code -> the VK the program heard
  let waking = null;           // the sleeping program's wake-up
  let wakeTimer = 0;

  function showMessage(text) {
    state.message = text;
    message.textContent = text; // outside text: never markup
    message.hidden = !text;
  }

  function quoted(text) {
    return module ? module.ccall('orvalis_web_quoted', 'string', ['string'],
                                 [text]) : JSON.stringify(text);
  }

  // ---- the clock's side: the program's turns

  const channel = new MessageChannel();
  channel.port1.onmessage = function () { wake(); };

  function wake() {
    if (wakeTimer) {
      clearTimeout(wakeTimer);
      wakeTimer = 0;
    }
    const w = waking;
    waking = null;
    if (!w)
      return;
    try {
      w();
    } catch (e) {
      // The program's exit unwinds through its wake-up: onExit has told.
      if (!e || e.name !== 'ExitStatus')
        throw e;
    }
  }

  // Input or a change of pause wakes a waiting program at once.
  function wakeNow() {
    if (waking)
      channel.port2.postMessage(0);
  }

  function paused() {
    return byHand || hidden || blurred || state.held !== null;
  }

  function updateVeil() {
    veil.hidden = !(paused() && state.running);
  }

  const page = {
    wait: function (ms, wakeUp) {
      waking = wakeUp;
      if (paused())
        state.pausedLooks++;
      // A message is the browser's quickest turn; timers wait 4 ms or more.
      if (ms <= 0 || input.length)
        channel.port2.postMessage(0);
      else
        wakeTimer = setTimeout(wake, ms);
    },
    take: function () { return input.length ? input.shift() : null; },
    paused: paused,
    show: function (heap, at, width, height, x0, y0, x1, y1) {
      if (width !== canvas.width || height !== canvas.height) {
        canvas.width = width;
        canvas.height = height;
        image = context.createImageData(width, height);
        dirty = null;
        fit();
      }
      const data = image.data;
      for (let y = y0; y < y1; ++y) {
        const from = at + (y * width + x0) * 4;
        data.set(heap.subarray(from, from + (x1 - x0) * 4), (y * width + x0) * 4);
      }
      if (!dirty)
        dirty = { x0: x0, y0: y0, x1: x1, y1: y1 };
      else
        dirty = { x0: Math.min(dirty.x0, x0), y0: Math.min(dirty.y0, y0),
                  x1: Math.max(dirty.x1, x1), y1: Math.max(dirty.y1, y1) };
      requestAnimationFrame(draw);
    },
    clock: function (handsetMs, isPaused) {
      // A paused handset's screen is on the canvas before it says so.
      if (isPaused && !state.paused)
        draw();
      state.handsetTime = handsetMs;
      state.paused = isPaused;
    },
    front: function (title, keys) {
      if (title)
        document.title = title;
      state.softKeys = keys;
      keys.forEach(function (k, i) {
        softButtons[i].textContent = k.label || '\u00a0';
        softButtons[i].disabled = !k.label || !k.enabled;
      });
    },
    checkpoint: function (name, handsetMs) {
      // The screen as it stands at this time goes on the canvas now.
      draw();
      state.handsetTime = handsetMs;
      if (hold) {
        state.held = { name: name, time: handsetMs };
        updateVeil();
      }
    },
  };

  function draw() {
    if (!dirty)
      return;
    const d = dirty;
    dirty = null;
    context.putImageData(image, 0, 0, d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0);
    if (!state.frames++)
      state.firstFrameAt = performance.now();
  }

  // ---- zoom: the largest integer zoom that fits the viewport, in the
  // display's own pixels, so that every handset pixel is a square of them

  function fit() {
    const room = document.querySelector('main');
    const spareY = room.offsetHeight - canvas.offsetHeight;
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, document.documentElement.clientWidth - 16) * ratio;
    const h = Math.max(1, window.innerHeight - Math.max(0, spareY)) * ratio;
    const width = canvas.width, height = canvas.height;
    const zoom = Math.max(1, Math.min(Math.floor(w / width), Math.floor(h / height)));
    canvas.style.width = width * zoom / ratio + 'px';
    canvas.style.height = height * zoom / ratio + 'px';
    document.querySelector('.softkeys').style.width = width * zoom / ratio + 'px';
  }
  window.addEventListener('resize', fit);

  // ---- input

  function send(kind, a, b) {
    if (!state.running || paused())
      return false;
    input.push([kind, a, b || 0]);
    wakeNow();
    return true;
  }

  function press(vk) {
    if (send(KEY_DOWN, vk))
      send(KEY_UP, vk);
  }

  // As the desktop window maps its keys; [ and ] are the soft keys too,
  // where the browser keeps F1 or F2 for itself.
  function virtualKey(e) {
    if (/^Key[A-Z]$/.test(e.code))
      return e.code.charCodeAt(3);
    if (/^Digit[0-9]$/.test(e.code))
      return e.code.charCodeAt(5);
    switch (e.code) {
    case 'ArrowLeft': case 'Numpad4': return VK.LEFT;
    case 'ArrowUp': case 'Numpad8': return VK.UP;
    case 'ArrowRight': case 'Numpad6': return VK.RIGHT;
    case 'ArrowDown': case 'Numpad2': return VK.DOWN;
    case 'Enter': case 'NumpadEnter': case 'Numpad5': return VK.RETURN;
    case 'Escape': return VK.ESCAPE;
    case 'F1': case 'BracketLeft': return VK.F1;
    case 'F2': case 'BracketRight': return VK.F2;
    case 'Backspace': return VK.BACK;
    case 'Tab': return VK.TAB;
    case 'Space': return VK.SPACE;
    default: return 0;
    }
  }

  document.addEventListener('keydown', function (e) {
    if (e.code === 'Pause' || (e.ctrlKey && e.code === 'KeyP')) {
      e.preventDefault();
      if (!e.repeat)
        setByHand(!byHand);
      return;
    }
    if (e.ctrlKey || e.altKey || e.metaKey)
      return;
    // A button of the page takes its own Enter and Space.
    if (e.target instanceof HTMLButtonElement &&
        (e.code === 'Enter' || e.code === 'Space'))
      return;
    const vk = virtualKey(e);
    if (!vk)
      return;
    e.preventDefault();
    // A key pressed while paused stays unheard, its release too.
    if (send(KEY_DOWN, vk))
      keysHeard.set(e.code, vk);
  });
  document.addEventListener('keyup', function (e) {
    const vk = keysHeard.get(e.code);
    if (vk === undefined)
      return;
    e.preventDefault();
    keysHeard.delete(e.code);
    // A release held back by a pause is heard when the program runs again.
    input.push([KEY_UP, vk, 0]);
    wakeNow();
  });

  // A stylus taps where it touched down.
  let pressedAt = null;
  canvas.addEventListener('pointerdown', function (e) {
    if (e.button !== 0 || paused())
      return;
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - box.left) * canvas.width / box.width);
    const y = Math.floor((e.clientY - box.top) * canvas.height / box.height);
    pressedAt = x >= 0 && y >= 0 && x < canvas.width && y < canvas.height ?
      [x, y] : null;
    canvas.focus();
  });
  canvas.addEventListener('pointerup', function (e) {
    if (e.button !== 0 || !pressedAt)
      return;
    const at = pressedAt;
    pressedAt = null;
    send(TAP, at[0], at[1]);
  });

  softButtons.forEach(function (button, i) {
    button.addEventListener('click', function () {
      press(i ? VK.F2 : VK.F1);
      // The keys go on to the handset, not to this button.
      canvas.focus();
    });
  });

  // The direction pad and action key, on touch screens: a key is down
  // while pressed.
  if (window.matchMedia('(pointer: coarse)').matches)
    pad.hidden = false;
  pad.querySelectorAll('button').forEach(function (button) {
    const vk = Number(button.dataset.vk);
    let down = false;
    button.addEventListener('pointerdown', function (e) {
      e.preventDefault();
      down = send(KEY_DOWN, vk);
    });
    const up = function () {
      if (!down)
        return;
      down = false;
      input.push([KEY_UP, vk, 0]);
      wakeNow();
    };
    button.addEventListener('pointerup', up);
    button.addEventListener('pointercancel', up);
    button.addEventListener('pointerleave', up);
  });

  // ---- pause: hidden tab, page without focus, or by hand

  function setByHand(on) {
    byHand = on;
    document.getElementById('pause').textContent = on ? 'Resume' : 'Pause';
    updateVeil();
    wakeNow();
  }
  document.getElementById('pause').addEventListener('click', function () {
    setByHand(!byHand);
  });
  document.addEventListener('visibilitychange', function () {
    hidden = document.hidden;
    updateVeil();
    wakeNow();
  });
  window.addEventListener('blur', function () {
    blurred = true;
    updateVeil();
  });
  window.addEventListener('focus', function () {
    blurred = false;
    updateVeil();
    wakeNow();
  });

  // ---- the screenshot and the recording, as downloads

  function stamp() {
    const t = new Date();
    const two = function (n) { return String(n).padStart(2, '0'); };
    return t.getFullYear() + two(t.getMonth() + 1) + two(t.getDate()) + '-' +
      two(t.getHours()) + two(t.getMinutes()) + two(t.getSeconds());
  }

  function download(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
  }

  // The handset's own pixels: the canvas holds the screen at one to one.
  document.getElementById('shot').addEventListener('click', function () {
    draw();
    canvas.toBlob(function (blob) {
      if (blob)
        download(blob, program + '-' + stamp() + '.png');
    }, 'image/png');
  });

  // The input so far, as --record writes it: a script that replays the
  // game, headless or here.
  state.recording = function () {
    try {
      return module ? module.FS.readFile(RECORDING, { encoding: 'utf8' }) : '';
    } catch (e) {
      return '';
    }
  };
  document.getElementById('record').addEventListener('click', function () {
    download(new Blob([state.recording()], { type: 'text/plain' }),
             program + '-' + stamp() + '.rec');
  });

  // ---- the replay: a recording of this site only

  // The recording's place, or a reason why it cannot be one.
  function replayUrl(value) {
    if (/^[a-zA-Z][a-zA-Z0-9+.-]*:/.test(value) || /^[\/\\]/.test(value) ||
        value.indexOf('\\') >= 0)
      return null;
    const url = new URL(value, location.href);
    return url.origin === location.origin ? url : null;
  }

  async function fetchReplay(value) {
    const url = replayUrl(value);
    if (!url)
      throw new Error('is not a recording of this site: a replay takes a ' +
                      'relative path');
    let response;
    try {
      response = await fetch(url, { credentials: 'same-origin',
                                    redirect: 'error', cache: 'no-store' });
    } catch (e) {
      throw new Error('cannot be fetched');
    }
    if (!response.ok)
      throw new Error('cannot be read: the server answered ' + response.status);
    const bytes = new Uint8Array(await response.arrayBuffer());
    if (bytes.length > REPLAY_LIMIT)
      throw new Error('is too large for a recording');
    return bytes;
  }

  function ended(status) {
    draw();
    state.running = false;
    state.exitStatus = status;
    updateVeil();
    softButtons.forEach(function (b) { b.disabled = true; });
    if (status === 3 && !state.message)
      showMessage(program + ': the recording has played to its end.');
    else if (status !== 0 && !state.message)
      showMessage(program + ': the program ended with status ' + status + '.');
    else if (status === 0 && !state.message)
      showMessage(program + ' has closed. Reload the page to start again.');
  }

  async function start() {
    fit();
    const errors = [];
    module = await factory({
      orvalisPage: page,
      thisProgram: program,
      print: function (line) { console.log(line); },
      printErr: function (line) { errors.push(line); console.warn(line); },
      onExit: function (status) {
        // The device's first line says what went wrong, its own way.
        if (status !== 0 && status !== 3 && errors.length)
          showMessage(errors[0]);
        ended(status);
      },
    });
    // The screen as the address gives it, for the device to check: a size
    // it refuses is its one message, and nothing runs.
    const screen = params.get('screen');
    const args = ['--screen', screen === null ? SCREEN : screen,
                  '--record', RECORDING];
    const replay = params.get('replay');
    if (replay !== null) {
      let bytes;
      try {
        bytes = await fetchReplay(replay);
      } catch (e) {
        showMessage(program + ': ' + quoted(replay) + ' ' + e.message);
        state.exitStatus = 2;
        return;
      }
      // The device's messages name the recording as the page was given it:
      // it is read from that name, in a folder of the page's memory.
      try {
        module.FS.mkdirTree('/replay');
        module.FS.chdir('/replay');
        const folder = replay.lastIndexOf('/');
        if (folder > 0)
          module.FS.mkdirTree('/replay/' + replay.slice(0, folder));
        module.FS.writeFile(replay, bytes);
      } catch (e) {
        showMessage(program + ': ' + quoted(replay) + ' is no file name');
        state.exitStatus = 2;
        return;
      }
      args.push('--script', replay);
    }
    state.running = true;
    updateVeil();
    canvas.focus();
    module.callMain(args);
  }

  start();
})();
