// The browser game end to end: build/web served on 127.0.0.1, played in headless Chromium on a
// phone-sized portrait screen with a pixel ratio of 2, over the DevTools protocol.
//
//   node tests/web/web_game_test.js --web-dir build/web --saved-progress TOOL --assets-dir assets
//                                   --desktop TUMBIX [--chromium /usr/bin/chromium] [--out DIR]
//
// Checks: the page starts the game and its first stage_started line reaches the console; the
// canvas fills a portrait box at the device's pixel ratio, and refits on another screen; the start
// screen fades in, and a screenshot of it is neither blank nor landscape; a finger and the mouse
// press its buttons; hiding the page pauses the game; stage 1 played with touches (a tap on the
// start screen's panel, taps on rope joints) ends with a clear stage_result line, and NEXT saves
// level 2, which a reload keeps; saved progress in localStorage (made by TOOL,
// web_saved_progress) sets the level the page starts at, before and after a reload; the built-in
// player with a seed prints the same lines in the page as the desktop executable TUMBIX headless;
// the benchmark page has 1,000 pieces in play; without WebGL the page says why it stops. Prints
// figures (download sizes, time to the first StartUI frame, frames per second on the start screen
// and with 1,000 pieces) as JSON lines.
// Exit status 0 passed, 1 failed, 77 skipped (no browser build or no chromium).
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { Browser } = require('./devtools');
const { decodePng, colourSummary } = require('./png');

const SKIP = 77;
const PREFS_ITEM = 'tumbix.prefs';
const PHONE = { width: 412, height: 915, deviceScaleFactor: 2, mobile: true };
const OTHER_PHONE = { width: 360, height: 780, deviceScaleFactor: 3, mobile: true };

function parseArguments(argv) {
  const options = { webDir: null, chromium: '/usr/bin/chromium', out: null, savedProgress: null, assetsDir: null, desktop: null };
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i], value = argv[i + 1];
    if (value === undefined) throw new Error(`${name} needs a value`);
    if (name === '--web-dir') options.webDir = path.resolve(value);
    else if (name === '--chromium') options.chromium = value;
    else if (name === '--out') options.out = path.resolve(value);
    else if (name === '--saved-progress') options.savedProgress = value;
    else if (name === '--assets-dir') options.assetsDir = path.resolve(value);
    else if (name === '--desktop') options.desktop = path.resolve(value);
    else throw new Error(`unknown option ${name}`);
  }
  if (!options.webDir || !options.savedProgress || !options.assetsDir || !options.desktop) {
    throw new Error('--web-dir, --saved-progress, --assets-dir and --desktop are needed');
  }
  return options;
}

// --- The page's files, served on a port of 127.0.0.1 --------------------------------------

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

function serve(root) {
  const server = http.createServer((request, response) => {
    const urlPath = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (urlPath === '/blank') {  // a page of the same origin, to reach its localStorage
      response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      response.end('<!doctype html><title>blank</title>');
      return;
    }
    const file = path.join(root, path.normalize(urlPath === '/' ? '/index.html' : urlPath));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- Console lines ------------------------------------------------------------------------

class ConsoleLines {
  constructor(page) {
    this.lines = [];  // { text, time }
    this.waiters = [];
    page.on('Runtime.consoleAPICalled', (event) => {
      const text = event.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
      this.lines.push({ text, time: event.timestamp });
      this.waiters = this.waiters.filter((w) => !w.check());
    });
    page.on('Runtime.exceptionThrown', (event) => {
      this.lines.push({ text: `uncaught: ${event.exceptionDetails.exception ? event.exceptionDetails.exception.description : event.exceptionDetails.text}`, time: event.timestamp });
    });
  }

  // The JSON objects among the lines from `from` on.
  events(from = 0) {
    const found = [];
    for (const line of this.lines.slice(from)) {
      if (!line.text.startsWith('{')) continue;
      try {
        found.push({ ...JSON.parse(line.text), time: line.time });
      } catch (e) {
        // not one of ours
      }
    }
    return found;
  }

  // The first event named `name` among the lines from `from` on, waiting up to `seconds`.
  waitForEvent(name, from, seconds) {
    const find = () => this.events(from).find((e) => e.event === name);
    return new Promise((resolve, reject) => {
      const waiter = {
        check: () => {
          const found = find();
          if (found) {
            clearTimeout(waiter.timer);
            resolve(found);
          }
          return !!found;
        },
      };
      if (waiter.check()) return;
      waiter.timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        reject(new Error(`no ${name} line in the console within ${seconds} s; the console said:\n${this.lines.map((l) => l.text).join('\n')}`));
      }, seconds * 1000);
      this.waiters.push(waiter);
    });
  }
}

// --- The test -----------------------------------------------------------------------------

const failures = [];
function check(condition, what) {
  console.error(`${condition ? 'ok  ' : 'FAIL'} ${what}`);
  if (!condition) failures.push(what);
}

function figure(name, value, unit) {
  console.log(JSON.stringify({ figure: name, value, unit }));
}

async function loadAndStart(page, consoleLines, url, reload = false) {
  const from = consoleLines.lines.length;
  const started = Date.now();
  if (reload) await page.send('Page.reload', { ignoreCache: true });
  else await page.send('Page.navigate', { url });
  const line = await consoleLines.waitForEvent('stage_started', from, 90);
  return { line, started, from };
}

async function canvasBox(page) {
  return page.evaluate(`(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height, left: r.left, top: r.top,
             ratio: window.devicePixelRatio };
  })()`);
}

async function screenshot(page, box, scale) {
  const shot = await page.send('Page.captureScreenshot', {
    format: 'png',
    clip: { x: box.left, y: box.top, width: box.cssWidth, height: box.cssHeight, scale },
  });
  return Buffer.from(shot.data, 'base64');
}

// The start screen is up once the stage has faded in and its texts are drawn: the light
// background at full brightness (while the stage fades in, the cover darkens it) and the many
// colours that text's smoothed edges bring.
function looksLikeTheStartScreen(image) {
  const colours = colourSummary(image);
  const background = colours.dominant.reduce((a, b) => a + b, 0) / 3;
  return background > 225 && colours.colours >= 12 && colours.dominantShare < 0.95;
}

// Asks `read` until `good` holds of its answer, for up to `seconds`; the last answer.
async function waitFor(read, good, seconds) {
  const deadline = Date.now() + seconds * 1000;
  let value = await read();
  while (!good(value) && Date.now() < deadline) {
    await new Promise((r) => setTimeout(r, 100));
    value = await read();
  }
  return value;
}

// The mean brightness of a small square around a point given as shares of the picture's size.
function brightnessAround(image, fx, fy) {
  const cx = Math.round(fx * image.width), cy = Math.round(fy * image.height);
  let sum = 0, count = 0;
  for (let y = cy - 4; y <= cy + 4; ++y) {
    for (let x = cx - 4; x <= cx + 4; ++x) {
      const p = (y * image.width + x) * 4;
      sum += (image.pixels[p] + image.pixels[p + 1] + image.pixels[p + 2]) / 3;
      ++count;
    }
  }
  return sum / count;
}

async function waitForStartScreen(page, box, seconds) {
  const deadline = Date.now() + seconds * 1000;
  while (Date.now() < deadline) {
    if (looksLikeTheStartScreen(decodePng(await screenshot(page, box, 0.25)))) return Date.now();
    await new Promise((r) => setTimeout(r, 100));
  }
  return null;
}

// The page's script time per animation frame, in ms, over `seconds`.
async function scriptPerFrame(page, seconds) {
  const scriptSeconds = async () => (await page.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ScriptDuration').value;
  const before = await scriptSeconds();
  const fps = await framesPerSecond(page, seconds);
  return { fps, ms: (((await scriptSeconds()) - before) / (fps * seconds)) * 1000 };
}

async function framesPerSecond(page, seconds) {
  return page.evaluate(`new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    function count(now) {
      ++frames;
      if (now - start < ${seconds * 1000}) requestAnimationFrame(count);
      else resolve(frames / ((now - start) / 1000));
    }
    requestAnimationFrame(count);
  })`);
}

// --- Playing by touch ---------------------------------------------------------------------

// The game's statuses the test waits on (as the page's answer gives them).
const STATUS = { StartUI: 3, InGame: 4 };

// Where, right now, a finger would start play, cut each intact rope or press NEXT or RETRY, in
// the page's CSS pixels (the game answers in the canvas's drawing-buffer pixels).
async function screenPoints(page, box) {
  const answer = JSON.parse(await page.evaluate('Module.UTF8ToString(Module._tumbix_screen_points())'));
  if (!answer.screen) return { status: 0, pieces: 0, panel: [], ropes: [], next: null, retry: null };
  const css = (p) => (p ? { x: box.left + (p[0] * box.cssWidth) / answer.screen[0], y: box.top + (p[1] * box.cssHeight) / answer.screen[1] } : null);
  return { status: answer.status, pieces: answer.pieces, panel: answer.panel.map(css), ropes: answer.ropes.map((joints) => joints.map(css)),
           next: css(answer.next), retry: css(answer.retry) };
}

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// A finger taps at `point` (CSS pixels): down, held for a few frames, up.
async function tap(page, point) {
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: point.x, y: point.y, id: 7 }] });
  await pause(120);
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Plays the stage on screen with touches as a patient player does: taps the start screen's
// panel (away from its buttons and the ropes), waits for each rope's pile to settle while its
// joints are in view, then taps the rope's middle joint. The touches (and whether each one took
// its rope away) and the stage_result line that follows.
async function playByTouch(page, box, consoleLines, seconds) {
  const from = consoleLines.lines.length;
  const deadline = Date.now() + seconds * 1000;
  const start = await waitFor(() => screenPoints(page, box), (a) => a.status === STATUS.StartUI && a.panel.length > 0, 30);
  if (start.status !== STATUS.StartUI) throw new Error(`the start screen did not come (status ${start.status})`);
  await pause(1000);  // the screen fades in
  await tap(page, start.panel[Math.floor(start.panel.length / 2)]);
  const playing = await waitFor(() => screenPoints(page, box), (a) => a.status !== STATUS.StartUI, 10);
  const cuts = [];
  let seenSince = null;  // when the highest intact rope came into view
  let ropesLeft = null;
  while (Date.now() < deadline) {
    if (consoleLines.events(from).some((e) => e.event === 'stage_result')) break;
    const now = await screenPoints(page, box);
    if (now.status === STATUS.InGame && now.ropes.length > 0) {
      if (ropesLeft !== now.ropes.length) [seenSince, ropesLeft] = [Date.now(), now.ropes.length];
      if (Date.now() - seenSince > 2500) {
        const joints = now.ropes[0];
        const joint = joints[Math.floor(joints.length / 2)];
        await tap(page, joint);
        const after = await waitFor(() => screenPoints(page, box), (a) => a.status !== STATUS.InGame || a.ropes.length < now.ropes.length, 2);
        cuts.push({ ...joint, cut: after.status === STATUS.InGame && after.ropes.length < now.ropes.length });
        seenSince = Date.now();  // a touch that did not cut is tried again after a while
      }
    }
    await pause(250);
  }
  const result = await consoleLines.waitForEvent('stage_result', from, Math.max(1, (deadline - Date.now()) / 1000));
  return { started: playing.status === STATUS.InGame, cuts, result };
}

// --- The built-in player, in the browser and on the desktop --------------------------------

const AUTOPLAY_SEED = 1;
const DESKTOP_SCREEN = { width: 540, height: 960, deviceScaleFactor: 1, mobile: true };  // the desktop's headless screen

// The game's JSON lines of one run, as text, without the console's time.
const gameLines = (events) => events.filter((e) => e.event === 'stage_started' || e.event === 'stage_result').map(({ time, ...line }) => JSON.stringify(line));

function desktopAutoplay(executable, seed, stages) {
  const dataDir = fs.mkdtempSync(path.join(require('os').tmpdir(), 'tumbix-web-desktop-'));
  try {
    const result = require('child_process').spawnSync(executable, ['--headless', '--autoplay', '--seed', String(seed), '--stages', String(stages), '--data-dir', dataDir],
                                                      { encoding: 'utf8', timeout: 120000 });
    if (result.status !== 0) throw new Error(`${executable} failed (${result.status}): ${result.stderr}`);
    return gameLines(result.stdout.split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.parse(l)));
  } finally {
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}

// A page of a device with nothing saved.
async function freshPage(page, origin) {
  await page.send('Page.navigate', { url: `${origin}/blank` });
  await page.evaluate('localStorage.clear()');
}

function savedProgress(tool, assetsDir, stages) {
  const result = require('child_process').spawnSync(tool, [assetsDir, String(stages)], { encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`${tool} failed (${result.status}): ${result.stderr}`);
  return result.stdout.trim();
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  if (!fs.existsSync(path.join(options.webDir, 'index.html'))) {
    console.error(`skipped: no browser build in ${options.webDir} (the web toolchain is not set up: run scripts/setup-web && scripts/build-web)`);
    return SKIP;
  }
  if (!fs.existsSync(options.chromium)) {
    console.error(`skipped: no ${options.chromium} (run scripts/setup-web, which installs chromium)`);
    return SKIP;
  }
  for (const file of ['index.html', 'index.wasm', 'index.js', 'index.data']) {
    const bytes = fs.readFileSync(path.join(options.webDir, file));
    figure(`download ${file}`, bytes.length, 'bytes');
    figure(`download ${file}, gzipped`, require('zlib').gzipSync(bytes, { level: 9 }).length, 'bytes');
  }

  const server = await serve(options.webDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const url = `${origin}/index.html`;
  const browser = await Browser.launch(options.chromium);
  let page = null;
  try {
    page = await browser.page();
    const consoleLines = new ConsoleLines(page);
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Emulation.setDeviceMetricsOverride', PHONE);
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });

    // A fresh profile: the game starts on a device with nothing saved, at level 1.
    const first = await loadAndStart(page, consoleLines, url);
    check(first.line.level === 1 && typeof first.line.stage === 'string', `the first stage_started line is level 1 (${JSON.stringify(first.line)})`);
    const firstEvents = consoleLines.events(first.from).map(({ time, ...line }) => JSON.stringify(line));
    check(firstEvents.includes('{"event":"attribution_connect"}') && firstEvents.includes('{"event":"progression","status":"Start","name":"Stage1"}'),
          `the services' events reach the console as JSON lines (${firstEvents.length} lines)`);
    figure('time to the stage_started line', Number(((first.line.time - first.started) / 1000).toFixed(2)), 's');

    // Portrait at the device's pixel ratio: the canvas's drawing buffer is its CSS box times 2.
    const box = await canvasBox(page);
    check(box.ratio === PHONE.deviceScaleFactor, `the page sees the device's pixel ratio (${box.ratio})`);
    check(box.cssHeight > box.cssWidth && box.cssWidth > 0, `the canvas is a portrait box (${box.cssWidth} x ${box.cssHeight} CSS px)`);
    check(Math.abs(box.width - box.cssWidth * box.ratio) <= 1 && Math.abs(box.height - box.cssHeight * box.ratio) <= 1,
          `the drawing buffer has the device's pixels (${box.width} x ${box.height})`);

    const shown = await waitForStartScreen(page, box, 30);
    check(shown !== null, 'the start screen fades in');
    if (shown !== null) figure('time to the first StartUI frame (headless Chromium, SwiftShader)', Number(((shown - first.started) / 1000).toFixed(2)), 's');
    const png = await screenshot(page, box, 1);
    if (options.out) {
      fs.mkdirSync(options.out, { recursive: true });
      fs.writeFileSync(path.join(options.out, 'web_start_screen.png'), png);
    }
    const image = decodePng(png);
    const colours = colourSummary(image);
    check(image.height > image.width, `the screenshot is portrait (${image.width} x ${image.height})`);
    check(looksLikeTheStartScreen(image),
          `the screenshot shows the start screen, not a blank (${colours.colours} colours, the commonest, ${colours.dominant}, covers ${(colours.dominantShare * 100).toFixed(1)} %)`);

    // The display's rate caps the frames; the script time a frame takes says how far below the cap.
    await page.send('Performance.enable');
    const running = await scriptPerFrame(page, 3);
    figure('frames per second on the start screen (headless Chromium, SwiftShader)', Number(running.fps.toFixed(1)), 'fps');
    figure('script time per frame on the start screen', Number(running.ms.toFixed(2)), 'ms');

    // A finger and the mouse both reach the game as touches: pressing the start screen's
    // BALL UP button tints it while held (its centre, as a share of the portrait screen).
    const button = { x: box.left + box.cssWidth * 0.268, y: box.top + box.cssHeight * 0.865 };
    const buttonBrightness = async () => {
      const picture = decodePng(await screenshot(page, box, 1));
      return brightnessAround(picture, (button.x - box.left) / box.cssWidth, (button.y - box.top) / box.cssHeight);
    };
    const released = await buttonBrightness();
    const tinted = (value) => value < released * 0.9;
    const untinted = (value) => Math.abs(value - released) < released * 0.03;
    const press = async (down, up) => {
      await page.send(down.method, down.params);
      const held = await waitFor(buttonBrightness, tinted, 5);
      await page.send(up.method, up.params);
      const letGo = await waitFor(buttonBrightness, untinted, 5);
      return { held, letGo };
    };
    const touch = await press({ method: 'Input.dispatchTouchEvent', params: { type: 'touchStart', touchPoints: [{ x: button.x, y: button.y, id: 1 }] } },
                              { method: 'Input.dispatchTouchEvent', params: { type: 'touchEnd', touchPoints: [] } });
    check(tinted(touch.held) && untinted(touch.letGo), `a touch presses the button (brightness ${released.toFixed(0)}, held ${touch.held.toFixed(0)}, let go ${touch.letGo.toFixed(0)})`);
    const mouse = { x: button.x, y: button.y, button: 'left', clickCount: 1 };
    const click = await press({ method: 'Input.dispatchMouseEvent', params: { type: 'mousePressed', ...mouse } },
                              { method: 'Input.dispatchMouseEvent', params: { type: 'mouseReleased', ...mouse } });
    check(tinted(click.held) && untinted(click.letGo), `a mouse press presses it as a touch (held ${click.held.toFixed(0)}, let go ${click.letGo.toFixed(0)})`);

    // Turning to another screen (another size and pixel ratio) refits the canvas.
    await page.send('Emulation.setDeviceMetricsOverride', OTHER_PHONE);
    const fits = (b) => b.ratio === OTHER_PHONE.deviceScaleFactor && b.cssHeight > b.cssWidth && b.cssWidth <= OTHER_PHONE.width &&
                        Math.abs(b.width - b.cssWidth * b.ratio) <= 1 && Math.abs(b.height - b.cssHeight * b.ratio) <= 1;
    const refit = await waitFor(() => canvasBox(page), fits, 5);
    await page.send('Emulation.setDeviceMetricsOverride', PHONE);
    await waitFor(() => canvasBox(page), (b) => b.width === box.width && b.height === box.height, 5);
    check(fits(refit),
          `on a ${OTHER_PHONE.width} x ${OTHER_PHONE.height} screen at ratio ${OTHER_PHONE.deviceScaleFactor} the canvas is ${refit.cssWidth} x ${refit.cssHeight} CSS px, ${refit.width} x ${refit.height} pixels`);

    // Hiding the page pauses the game, showing it again resumes it (the page hears both).
    await page.evaluate(`window.tumbixTestSetHidden = (hidden) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }`);
    const pauseState = () => page.evaluate(`document.body.dataset.paused || 'never'`);
    await page.evaluate('tumbixTestSetHidden(true)');
    const whileHidden = await waitFor(pauseState, (state) => state === 'yes', 5);
    // Paused, the page's main loop still calls and the game returns at once.
    const paused = await scriptPerFrame(page, 1);
    const frozen = paused.ms < running.ms / 4;
    await page.evaluate('tumbixTestSetHidden(false)');
    const whenShown = await waitFor(pauseState, (state) => state === 'no', 5);
    check(whileHidden === 'yes' && frozen && whenShown === 'no',
          `hiding the page pauses the game and showing it resumes it (hidden: ${whileHidden}, script per frame ${paused.ms.toFixed(3)} ms against ${running.ms.toFixed(3)} ms running, shown: ${whenShown})`);

    // Played by touch: a tap on the start screen's panel starts play, taps on rope joints cut
    // them, and the stage ends with its result line. A clear, then NEXT, saves the next stage's
    // number, which the page keeps over a reload.
    let played = null;
    for (let attempt = 0; attempt < 3 && (played === null || played.result.result !== 'clear'); ++attempt) {
      if (played !== null) {  // failed: RETRY plays the stage again
        const fail = await waitFor(() => screenPoints(page, box), (a) => a.retry !== null, 20);
        if (fail.retry === null) break;
        await tap(page, fail.retry);
      }
      played = await playByTouch(page, box, consoleLines, 150);
      check(played.started && played.cuts.some((touch) => touch.cut),
            `a tap on the start screen starts play, and a tap on a rope joint cuts the rope (touched: ${played.cuts.map((p) => `(${p.x.toFixed(0)}, ${p.y.toFixed(0)}) ${p.cut ? 'cut' : 'not cut'}`).join(', ')})`);
      console.error(`     ${JSON.stringify((({ time, ...line }) => line)(played.result))}`);
    }
    check(played.result.event === 'stage_result' && played.result.level === 1 && played.result.result === 'clear',
          `stage 1 played by touch ends with a clear stage_result line (${played.result.result}, ${played.result.tumbixScore} of ${played.result.tumbixDenom})`);
    const clearScreen = await waitFor(() => screenPoints(page, box), (a) => a.next !== null, 60);
    check(clearScreen.next !== null, 'the clear screen shows its NEXT button');
    if (clearScreen.next !== null) {
      const beforeNext = consoleLines.lines.length;
      await tap(page, clearScreen.next);
      const next = await consoleLines.waitForEvent('stage_started', beforeNext, 30);
      check(next.level === 2, `NEXT starts level 2 (${JSON.stringify((({ time, ...line }) => line)(next))})`);
      const savedByPlay = await page.evaluate(`localStorage.getItem('${PREFS_ITEM}')`);
      const replayed = await loadAndStart(page, consoleLines, url, true);
      check(savedByPlay !== null && replayed.line.level === 2, `after a reload the stage number the clear saved is kept (level ${replayed.line.level})`);
    }

    // Saved progress: a device that has played two stages (its entries as the desktop game
    // saved them, in the browser's form) starts at level 3, and still does after a reload.
    const progress = savedProgress(options.savedProgress, options.assetsDir, 2);
    await page.send('Page.navigate', { url: `${origin}/blank` });
    await page.evaluate(`localStorage.setItem('${PREFS_ITEM}', ${JSON.stringify(progress)})`);
    const planted = await loadAndStart(page, consoleLines, url);
    check(planted.line.level === 3, `saved progress in localStorage is read: stage_started says level ${planted.line.level}, 3 expected`);
    const reloaded = await loadAndStart(page, consoleLines, url, true);
    check(reloaded.line.level === 3, `after a reload the saved stage number is kept (level ${reloaded.line.level})`);
    const stored = await page.evaluate(`localStorage.getItem('${PREFS_ITEM}')`);
    check(stored === progress, 'the saved entries are unchanged by loading and reloading');

    // The built-in player with a seed plays the page on the fixed 1/60 s step, on a screen of the
    // desktop's headless size, and so plays stage 1 as the desktop does: the same lines.
    await page.send('Emulation.setDeviceMetricsOverride', DESKTOP_SCREEN);
    await freshPage(page, origin);
    const autoplayFrom = consoleLines.lines.length;
    await page.send('Page.navigate', { url: `${url}?autoplay&seed=${AUTOPLAY_SEED}&stages=1` });
    await consoleLines.waitForEvent('stage_result', autoplayFrom, 150);
    const inBrowser = gameLines(consoleLines.events(autoplayFrom));
    const onDesktop = desktopAutoplay(options.desktop, AUTOPLAY_SEED, 1);
    check(inBrowser.length === 2 && inBrowser.join('\n') === onDesktop.join('\n'),
          `the seeded built-in player plays stage 1 in the browser as on the desktop:\n       browser ${inBrowser.join('\n               ')}\n       desktop ${onDesktop.join('\n               ')}`);

    // The benchmark page: stage 1 with a batch of 1,000 pieces dropped one a frame, played by the
    // built-in player; frames per second in 1 s samples once 1,000 pieces are in play.
    await freshPage(page, origin);
    const benchFrom = consoleLines.lines.length;
    await page.send('Page.navigate', { url: `${url}?bench&autoplay&seed=${AUTOPLAY_SEED}` });
    await consoleLines.waitForEvent('stage_started', benchFrom, 60);
    const benchBox = await canvasBox(page);
    const samples = [];
    const many = [];
    for (let i = 0; i < 60 && many.length < 5; ++i) {
      const { fps, ms } = await scriptPerFrame(page, 1);
      const { pieces } = await screenPoints(page, benchBox);
      samples.push({ fps, ms, pieces });
      if (pieces >= 1000) many.push(samples[samples.length - 1]);
    }
    const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
    check(many.length > 0, `the benchmark page has 1,000 pieces in play (${samples.map((sample) => sample.pieces).join(' ')})`);
    if (many.length > 0) {
      figure('frames per second with 1,000 or more pieces in play (headless Chromium, SwiftShader, 540 x 960; median of 1 s samples)',
             Number(median(many.map((sample) => sample.fps)).toFixed(1)), 'fps');
      figure('script time per frame with 1,000 or more pieces in play', Number(median(many.map((sample) => sample.ms)).toFixed(2)), 'ms');
      figure('most pieces in play on the benchmark page', Math.max(...samples.map((sample) => sample.pieces)), 'pieces');
    }

    const errors = consoleLines.lines.filter((l) => /uncaught|Aborted|RuntimeError|\[error\]/.test(l.text));
    check(errors.length === 0, `no errors in the console${errors.length ? ':\n' + errors.map((l) => l.text).join('\n') : ''}`);
  } finally {
    await browser.close(page);
  }

  // A browser without WebGL: the page says why the game does not run.
  const noGl = await Browser.launch(options.chromium, ['--disable-webgl']);
  let noGlPage = null;
  try {
    noGlPage = await noGl.page();
    await noGlPage.send('Page.enable');
    await noGlPage.send('Page.navigate', { url });
    let status = '';
    for (let i = 0; i < 100 && !status.startsWith('The game stopped'); ++i) {
      await new Promise((r) => setTimeout(r, 100));
      status = await noGlPage.evaluate(`document.getElementById('status').textContent`);
    }
    check(/^The game stopped: .*OpenGL ES 3\.0/.test(status), `without WebGL the page says why (${JSON.stringify(status)})`);
  } finally {
    await noGl.close(noGlPage);
    server.close();
  }

  if (failures.length > 0) {
    console.error(`${failures.length} check(s) failed`);
    return 1;
  }
  return 0;
}

main().then((status) => process.exit(status), (error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
