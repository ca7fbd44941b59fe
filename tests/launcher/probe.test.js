'use strict';
// The launcher's probe of the online application and its two buttons, in a
// real browser engine against a local stand-in of the application.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { env, texts, setUp, shown, waitingState, offlineState, waitForOffline } = require('./support');

// The requests for the application's own addresses, in order.
function appRequests(standIn) {
  return standIn.log.filter((r) => r.path.startsWith('/app/')).map((r) => `${r.method} ${r.path}`);
}

async function assertStillLogoShown(page) {
  await page.waitForFunction(() => {
    const logo = document.getElementById('logo');
    return logo.complete && logo.currentSrc.endsWith('/logo.png');
  });
  const logo = await page.locator('#logo').evaluate((img) => ({
    natural: img.naturalWidth,
    box: [img.getBoundingClientRect().width, img.getBoundingClientRect().height],
  }));
  assert.ok(logo.natural > 0, 'the still logo is served as an image');
  assert.deepEqual(logo.box, [120, 120]);
}

test('a reachable application takes over the window; going back skips the launcher', async (t) => {
  // The answer waits until the launcher has loaded: a navigation during
  // loading replaces the history entry anyway, whatever the page asks.
  const { server, standIn, page } = await setUp(t, { status: 200, cors: true, hold: true });
  await page.goto(standIn.startPage);
  await page.goto(server.start);
  await standIn.probeArrived(1);
  standIn.release();
  await page.waitForURL(env.app);
  assert.equal(await page.locator('#application').textContent(), 'Application en ligne');
  assert.deepEqual(appRequests(standIn), ['GET /app/version.json', 'GET /app/']);
  assert.equal(standIn.probes()[0].headers.origin, server.origin, 'a cross-origin request');

  await page.goBack();
  assert.equal(page.url(), standIn.startPage, 'the launcher left no history entry');
});

const unreachable = [
  { name: '404', standIn: { status: 404, cors: true } },
  { name: '503', standIn: { status: 503, cors: true } },
  { name: '200 without cross-origin headers', standIn: { status: 200, cors: false } },
  { name: 'no server', standIn: null },
];

for (const c of unreachable) {
  test(`probe answered by ${c.name}: offline with both ways on`, async (t) => {
    const { server, standIn, page } = await setUp(t, c.standIn);
    await page.goto(server.start);
    await waitForOffline(page);
    assert.deepEqual(await shown(page), offlineState);
    assert.equal(await page.locator('#retry').textContent(), texts.retry);
    assert.equal(await page.locator('#off p.small').textContent(), texts.small);
    assert.equal(await page.locator('#offline').textContent(), texts.openOffline);
    await assertStillLogoShown(page);
    assert.equal(page.url(), server.start);
    if (standIn) assert.equal(standIn.probes().length, 1);
  });
}

test('offline stays offline: no automatic retry', async (t) => {
  const { server, standIn, page } = await setUp(t, { status: 503 });
  await page.goto(server.start);
  await waitForOffline(page);
  await page.waitForTimeout(2000);
  assert.equal(standIn.probes().length, 1);
  assert.deepEqual(await shown(page), offlineState);
});

test('"Réessayer" shows the waiting state at once and asks the server again', async (t) => {
  // A cacheable answer: only a probe that bypasses the cache reaches the
  // server a second time.
  const { server, standIn, page } = await setUp(t, { status: 503, cors: true, cacheable: true });
  await page.goto(server.start);
  await waitForOffline(page);

  standIn.settings.hold = true;
  await page.locator('#retry').click();
  assert.deepEqual(await shown(page), waitingState, 'right after the click');
  await standIn.probeArrived(2);
  assert.deepEqual(await shown(page), waitingState, 'while the probe is pending');

  standIn.release();
  await waitForOffline(page);
  assert.deepEqual(await shown(page), offlineState);
  assert.equal(standIn.probes().length, 2);
});

test('"Réessayer" hands over once the application answers', async (t) => {
  const { server, standIn, page } = await setUp(t, { status: 404 });
  await page.goto(server.start);
  await waitForOffline(page);
  standIn.settings.status = 204;
  await page.locator('#retry').click();
  await page.waitForURL(env.app);
  assert.equal(standIn.probes().length, 2);
});

test('"Ouvrir sans connexion" opens the application without probing', async (t) => {
  const { server, standIn, page } = await setUp(t, { status: 503 });
  await page.goto(standIn.startPage);
  await page.goto(server.start);
  await waitForOffline(page);
  standIn.log.length = 0;

  await page.locator('#offline').click();
  await page.waitForURL(env.app);
  assert.deepEqual(appRequests(standIn), ['GET /app/']);

  await page.goBack();
  assert.equal(page.url(), standIn.startPage, 'the launcher left no history entry');
});

test('a slow server keeps the page waiting until it answers', async (t) => {
  const { server, standIn, page } = await setUp(t, { status: 200, cors: true, hold: true });
  await page.goto(server.start);
  await standIn.probeArrived(1);
  await page.waitForTimeout(3000);
  assert.deepEqual(await shown(page), waitingState);
  assert.equal(page.url(), server.start);

  standIn.release();
  await page.waitForURL(env.app);
  assert.equal(standIn.probes().length, 1);
});
