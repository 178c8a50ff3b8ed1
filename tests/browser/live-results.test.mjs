// The live results pages in Debian's chromium: a class page opened on a
// phone shows a card read at the finish within 2 s, without a reload; a page
// fetches itself only when its own class changed; its WebSocket stays open;
// the pages fit a phone and the arena screen; the screen is photographed for
// the README.
//
// The real program serves the pages; the reading-unit simulator places the
// cards one by one over a pseudo-terminal.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import puppeteer from 'puppeteer-core';

const program = process.env.VANTRELL_PROGRAM;
const simulator = process.env.VANTRELL_EMIT_SIM;
const screenshot = process.env.VANTRELL_SCREENSHOT;
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';

const cardLine = (time, card, punches) =>
  `06/12/06 ${time}, Card No. (${card}), (2005,Week 12), ${punches};\r\n`;

const fillers = Array.from({ length: 12 }, (_, i) => 201 + i); // M21, for a full screen
const root = mkdtempSync(path.join(tmpdir(), 'vantrell-browser-'));
const processes = [];
let base;
let unit; // the simulator: a line on its input places the next card
let browser;

function freePort() {
  return new Promise((resolve) => {
    const server = createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function until(condition, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    try {
      if (await condition()) return;
    } catch { /* not up yet */ }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function runnersIn(className) {
  const response = await fetch(`${base}/api/class/${encodeURIComponent(className)}`);
  return (await response.json()).runners.length;
}

before(async () => {
  const data = path.join(root, 'data');
  mkdirSync(data);
  mkdirSync(path.join(root, 'config', 'Brenwick'), { recursive: true });
  writeFileSync(path.join(data, 'Class.txt'), 'M21,0,31,45,100\r\nW21,0,31,100\r\n');
  // UTF-8 with a byte-order mark, one of the encodings name lists come in.
  writeFileSync(path.join(data, 'Database.csv'),
                '\ufeffEMIT,氏名,所属\r\n101,Aino Virtanen,OK Vantaa\r\n102,Bo Berg,IFK\r\n' +
                '103,<script>alert(1)</script>,<b>Club</b>\r\n' +
                '104,Maximiliana Alexandra von Featherstonehaugh-Cholmondeley,' +
                'Orienteringsklubben Gamle Fredrikstad og Omegn\r\n' +
                `105,${'W'.repeat(500)},IFK\r\n` +
                fillers.map((card) => `${card},Runner ${card},Club ${card}\r\n`).join(''));
  writeFileSync(path.join(root, 'cards.txt'),
                cardLine('10:20:30', 101, '31, 00:05:10, 45, 00:12:40, 100, 00:40:02') +
                cardLine('10:21:00', 102, '31, 00:06:00, 45, 00:13:00, 100, 00:41:00') +
                cardLine('10:22:00', 103, '31, 00:04:00, 45, 00:11:00, 100, 00:38:00') +
                cardLine('10:23:00', 104, '31, 00:07:00, 45, 00:14:00, 100, 00:45:00') +
                cardLine('10:24:00', 105, '31, 00:07:00, 100, 00:30:00') +
                fillers.map((card, i) =>
                  cardLine(`10:3${i % 10}:00`, card, `31, 00:08:00, 45, 00:15:00, 100, 00:5${i % 10}:00`))
                  .join('') +
                cardLine('11:00:00', 106, '31, 00:09:00, 100, 00:33:00'));
  const link = path.join(root, 'unit');
  writeFileSync(path.join(root, 'config', 'Brenwick', 'Vantrell.conf'),
                `[1.0]\nLatestDataFolder=${data}/\nComPort=1\nLanguage=en\n\n[Ports]\nCOM1=${link}\n`);

  unit = spawn(simulator, ['--log', path.join(root, 'cards.txt'), '--link', link, '--step'],
               { stdio: ['pipe', 'pipe', 'inherit'] });
  processes.push(unit);
  await new Promise((resolve) => unit.stdout.once('data', resolve)); // the link is there

  const port = await freePort();
  base = `http://127.0.0.1:${port}`;
  processes.push(spawn(program, ['--serve', String(port)], {
    stdio: 'inherit',
    env: { ...process.env, QT_QPA_PLATFORM: 'offscreen', XDG_CONFIG_HOME: path.join(root, 'config') },
  }));
  await until(async () => (await fetch(`${base}/api/status`)).ok, 20000, 'the results server');

  // Two runners have finished before anyone looks.
  unit.stdin.write('\n\n');
  await until(async () => (await runnersIn('M21')) === 2, 10000, 'the first two cards');

  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
  });
});

after(async () => {
  await browser?.close();
  unit?.stdin.end();
  for (const child of processes) child.kill('SIGKILL');
  rmSync(root, { recursive: true, force: true });
});

test('a card read at the finish shows on an open class page within 2 s', async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, isMobile: true });
  const dialogs = [];
  page.on('dialog', async (dialog) => { dialogs.push(dialog.message()); await dialog.dismiss(); });
  await page.goto(`${base}/class/M21`, { waitUntil: 'networkidle0' });
  assert.equal(await page.$$eval('#live details', (rows) => rows.length), 2);

  const sent = Date.now();
  unit.stdin.write('\n');
  await page.waitForFunction(() => document.querySelectorAll('#live details').length === 3,
                             { timeout: 2000, polling: 50 });
  const shownAfterMs = Date.now() - sent;
  console.log(`new row shown ${shownAfterMs} ms after the card was placed`);

  // The new runner leads; the hostile name is text, not markup.
  const first = await page.$eval('#live details summary', (row) => row.textContent);
  assert.match(first, /^1<script>alert\(1\)<\/script><b>Club<\/b>0:38:00$/);
  assert.equal(await page.$$eval('#live script, #live b', (found) => found.length), 0);
  assert.deepEqual(dialogs, []);

  // A row opens the runner's splits.
  await page.click('#card-103 summary');
  const legs = await page.$$eval('#card-103 table.splits tr', (rows) => rows.length);
  assert.equal(legs, 1 + 3); // header, 31, 45, finish
});

test('the class page reads the same without script', async () => {
  const page = await browser.newPage();
  await page.setJavaScriptEnabled(false);
  await page.goto(`${base}/class/M21`);
  assert.equal(await page.$$eval('details', (rows) => rows.length), 3);
  assert.match(await page.$eval('h1', (h) => h.textContent), /M21/);
});

// Requests a page made for a path, from the moment it is asked.
function countRequests(page, pathname) {
  const counter = { count: 0 };
  page.on('request', (request) => {
    if (new URL(request.url()).pathname === pathname) counter.count += 1;
  });
  return counter;
}

test('a page fetches itself only when its own class changed', async () => {
  const men = await browser.newPage();
  const women = await browser.newPage();
  await men.goto(`${base}/class/M21`, { waitUntil: 'networkidle0' });
  await women.goto(`${base}/class/W21`, { waitUntil: 'networkidle0' });
  await new Promise((resolve) => setTimeout(resolve, 500)); // sockets open, pages checked
  const menFetches = countRequests(men, '/class/M21');
  const womenFetches = countRequests(women, '/class/W21');

  unit.stdin.write('\n'); // 104, M21
  await men.waitForFunction(() => document.querySelectorAll('#live details').length === 4,
                            { timeout: 2000, polling: 50 });
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.equal(menFetches.count, 1);
  assert.equal(womenFetches.count, 0, 'a card in M21 leaves the W21 page alone');

  unit.stdin.write('\n'); // 105, W21
  await women.waitForFunction(() => document.querySelectorAll('#live details').length === 1,
                              { timeout: 2000, polling: 50 });
  assert.equal(womenFetches.count, 1);
});

test('a phone shows the club and wraps long names', async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, isMobile: true });
  for (const className of ['M21', 'W21']) {
    await page.goto(`${base}/class/${className}`, { waitUntil: 'networkidle0' });
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 390, `${className} is ${width} px wide`);
  }
  await page.goto(`${base}/class/M21`, { waitUntil: 'networkidle0' });
  const layout = await page.evaluate(() => {
    const box = (element) => element.getBoundingClientRect();
    const head = document.querySelector('.ranking .head');
    const row = document.querySelector('#card-104 summary');
    const club = row.querySelector('.club');
    return {
      headingsApart: box(head.querySelector('.place')).right <= box(head.querySelector('.name')).left,
      clubShown: getComputedStyle(club).display !== 'none' && box(club).height > 0,
      clubBelowName: box(club).top >= box(row.querySelector('.name')).bottom - 1,
      placeText: head.querySelector('.place').textContent,
    };
  });
  assert.equal(layout.placeText, 'Place');
  assert.ok(layout.headingsApart, '"Place" and "Name" do not run together');
  assert.ok(layout.clubShown && layout.clubBelowName, 'the club on a second line');
});

test('the arena screen fits a full-HD screen', async () => {
  unit.stdin.write('\n'.repeat(fillers.length));
  await until(async () => (await runnersIn('M21')) === 4 + fillers.length, 10000, 'the fillers');
  const page = await browser.newPage();
  await page.setViewport({ width: 1920, height: 1080 });
  await page.goto(`${base}/screen?classes=M21`, { waitUntil: 'networkidle0' });
  assert.match(await page.$eval('h1', (h) => h.textContent), /M21/);
  assert.equal(await page.$$eval('.board tr', (rows) => rows.length), 10);
  const bottom = await page.$eval('footer', (footer) => footer.getBoundingClientRect().bottom);
  assert.ok(bottom <= 1080, `the footer ends at ${bottom} px`);
  assert.ok(await page.evaluate(() => document.documentElement.scrollHeight <= 1080));

  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(`${base}/screen`, { waitUntil: 'networkidle0' });
  if (screenshot) await page.screenshot({ path: screenshot });
});

test('a WebSocket stays open for a minute and still brings the next card', async () => {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const Original = window.WebSocket;
    window.socketsOpened = 0;
    window.WebSocket = function (...args) {
      window.socketsOpened += 1;
      return new Original(...args);
    };
  });
  await page.goto(`${base}/class/W21`, { waitUntil: 'networkidle0' });
  await new Promise((resolve) => setTimeout(resolve, 61000));
  assert.equal(await page.evaluate(() => window.socketsOpened), 1, 'never reconnected');

  const sent = Date.now();
  unit.stdin.write('\n'); // 106, W21
  await page.waitForFunction(() => document.querySelectorAll('#live details').length === 2,
                             { timeout: 2000, polling: 20 });
  console.log(`after a minute, the next card shown ${Date.now() - sent} ms after it was placed`);
});
