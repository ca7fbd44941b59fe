'use strict';
// The launcher for people who use a screen reader, the keyboard alone or
// reduced motion: axe-core's rules in each state, the live region, where the
// focus goes, the motion that stops, and contrast computed from the styles
// the engine applied.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { env, setUp, shown, waitingState, offlineState, waitForOffline } = require('./support');

async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) {
    await page.addScriptTag({ path: require.resolve('axe-core') });
  }
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

const focused = (page) => page.evaluate(() => {
  const el = document.activeElement;
  return { id: el.id || el.className || el.tagName.toLowerCase(), visible: el.matches(':focus-visible') };
});

// Running CSS animations, and the image the logo shows.
const motion = (page) => page.evaluate(() => ({
  animations: document.getAnimations().filter((a) => a.playState === 'running').length,
  logo: document.getElementById('logo').currentSrc.split('/').pop(),
}));

for (const reducedMotion of ['no-preference', 'reduce']) {
  test(`axe-core finds nothing to fault, waiting and offline (motion: ${reducedMotion})`, async (t) => {
    const { server, standIn, page } = await setUp(t, { status: 404, hold: true });
    await page.emulateMedia({ reducedMotion });
    await page.goto(server.start);
    await standIn.probeArrived(1);
    assert.deepEqual(await axeViolations(page), [], 'waiting');
    standIn.release();
    await waitForOffline(page);
    assert.deepEqual(await axeViolations(page), [], 'offline');
  });
}

test('reduced motion: a still logo and a still bar, also when the setting changes while waiting', async (t) => {
  const { server, standIn, page } = await setUp(t, { status: 404, hold: true });
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.goto(server.start);
  await standIn.probeArrived(1);
  assert.deepEqual(await shown(page), { ...waitingState, logo: 'logo.png' });
  await page.waitForFunction(() => document.getElementById('logo').complete);
  assert.deepEqual(await motion(page), { animations: 0, logo: 'logo.png' });
  assert.ok(await page.evaluate(() => document.getElementById('logo').naturalWidth > 0), 'the still logo is drawn');
  const mover = () => page.evaluate(() => getComputedStyle(document.querySelector('.bar'), '::after').transform);
  const before = await mover();
  await page.waitForTimeout(600);
  assert.equal(await mover(), before, 'the bar stands still');

  await page.emulateMedia({ reducedMotion: 'no-preference' });
  await page.waitForFunction(() => document.getElementById('logo').currentSrc.endsWith('/logo-anime.gif'));
  assert.equal((await motion(page)).animations, 1, 'the bar moves again');
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.waitForFunction(() => document.getElementById('logo').currentSrc.endsWith('/logo.png'));
  assert.equal((await motion(page)).animations, 0);

  standIn.release();
  await waitForOffline(page);
  assert.deepEqual(await shown(page), offlineState);
});

test('keyboard alone: the focus waits on "Réessayer", survives a retry, and the state is spoken', async (t) => {
  const { server, standIn, page } = await setUp(t, { status: 503 });
  await page.goto(server.start);
  await waitForOffline(page);
  // The status line is a live region from the start, outside anything busy
  // (a busy region's announcements are held back by the engine).
  const region = await page.evaluate(() => {
    const status = document.getElementById('status');
    return { busyAbove: status.closest('[aria-busy="true"]') !== null, hidden: status.closest('[hidden]') !== null };
  });
  assert.deepEqual(region, { busyAbove: false, hidden: false });
  assert.equal((await focused(page)).id, 'retry', 'the offline block brings the focus to "Réessayer"');

  // From the top of the page, Tab reaches "Réessayer" first.
  await page.mouse.click(5, 5);
  await page.keyboard.press('Tab');
  assert.deepEqual(await focused(page), { id: 'retry', visible: true });
  await page.keyboard.press('Tab');
  assert.deepEqual(await focused(page), { id: 'offline', visible: true });
  await page.keyboard.press('Shift+Tab');

  standIn.settings.hold = true;
  await page.keyboard.press('Enter');
  await standIn.probeArrived(2);
  assert.deepEqual(await shown(page), waitingState);
  assert.notEqual((await focused(page)).id, 'body', 'the focus is not dropped while waiting');
  standIn.release();
  await waitForOffline(page);
  assert.deepEqual(await shown(page), offlineState);
  assert.deepEqual(await focused(page), { id: 'retry', visible: true }, 'after the second failure');

  // Enter once more, with the application back: it takes over.
  standIn.settings.hold = false;
  standIn.settings.status = 204;
  await page.keyboard.press('Enter');
  await page.waitForURL(env.app);
  assert.equal(standIn.probes().length, 3);
});

// --- contrast, from the computed colours ---------------------------------

function parseColour(text) {
  const m = text.match(/rgba?\(([^)]+)\)/);
  if (!m) throw new Error(`not a colour: ${text}`);
  const [r, g, b, a = 1] = m[1].split(',').map(Number);
  return { r, g, b, a };
}

function over(top, below) {
  const mix = (k) => top[k] * top.a + below[k] * (1 - top.a);
  return { r: mix('r'), g: mix('g'), b: mix('b'), a: 1 };
}

function luminance({ r, g, b }) {
  const lin = (c) => {
    const v = c / 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

function contrast(a, b) {
  const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
}

test('contrast of hover, border and focus ring against what lies next to them', async (t) => {
  const { server, page } = await setUp(t, { status: 404 });
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(server.start);
  await waitForOffline(page);
  await page.mouse.move(0, 0);

  // The page's background: its solid colour, and the same under the
  // gradient's strongest tint (the buttons sit somewhere in between).
  const body = await page.evaluate(() => {
    const s = getComputedStyle(document.body);
    return { solid: s.backgroundColor, tint: s.backgroundImage.match(/rgba?\([^)]+\)/)[0] };
  });
  const solid = parseColour(body.solid);
  const pageColours = [solid, over(parseColour(body.tint), solid)];
  const style = (id) => page.evaluate((el) => {
    const s = getComputedStyle(document.getElementById(el));
    return {
      color: s.color, background: s.backgroundColor, border: s.borderTopColor,
      outline: [s.outlineStyle, s.outlineColor, parseFloat(s.outlineWidth), parseFloat(s.outlineOffset)],
    };
  }, id);
  const worst = (colour, backgrounds) => Math.min(...backgrounds.map((bg) => contrast(over(colour, bg), bg)));
  const textWorst = (s) => Math.min(...pageColours.map((bg) => {
    const fill = over(parseColour(s.background), bg);
    return contrast(over(parseColour(s.color), fill), fill);
  }));

  for (const id of ['retry', 'offline']) {
    assert.ok(textWorst(await style(id)) >= 4.5, `${id}: text at rest`);
    await page.hover(`#${id}`);
    const hovered = textWorst(await style(id));
    assert.ok(hovered >= 4.5, `${id}: text on the hover colour is ${hovered.toFixed(2)}:1`);
    await page.mouse.move(0, 0);
  }

  const border = worst(parseColour((await style('offline')).border), pageColours);
  assert.ok(border >= 3, `"Ouvrir sans connexion" border is ${border.toFixed(2)}:1`);

  // Focus from the keyboard: a ring of its own colour, set off from the
  // button, so that what lies next to it is the page's background.
  await page.mouse.click(5, 5);
  for (const id of ['retry', 'offline']) {
    await page.keyboard.press('Tab');
    assert.equal((await focused(page)).id, id);
    const s = await style(id);
    const [outlineStyle, outlineColour, width, offset] = s.outline;
    assert.equal(outlineStyle, 'solid', `${id}: a ring of known colour, not the engine's`);
    assert.ok(width >= 2 && offset >= 1, `${id}: ring ${width}px, ${offset}px off the button`);
    const ring = parseColour(outlineColour);
    const fill = pageColours.map((bg) => over(parseColour(s.background), bg));
    const ratio = worst(ring, [...pageColours, ...fill]);
    assert.ok(ratio >= 3, `${id}: ring at ${ratio.toFixed(2)}:1`);
  }
});
