'use strict';
// The launcher page as the program serves it: its bytes and headers, its
// document and the look that its style sheet gives it.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { env, texts, setUp, waitForOffline } = require('./support');

test('the three files come with the program\'s bytes and headers', async (t) => {
  const { server, page } = await setUp(t, { status: 404 });
  const files = [
    ['index.html', 'text/html'],
    ['logo.png', 'image/png'],
    ['logo-anime.gif', 'image/gif'],
  ];
  for (const [name, type] of files) {
    const response = await page.request.get(`${server.origin}/${name}`);
    assert.equal(response.status(), 200, name);
    const headers = response.headers();
    assert.equal(headers['content-type'], type, name);
    assert.equal(headers['access-control-allow-origin'], server.origin, name);
    assert.equal(headers['content-security-policy'], undefined, name);
    const expected = fs.readFileSync(path.join(env.stageDir, name));
    assert.ok(Buffer.compare(await response.body(), expected) === 0, `${name} bytes`);
  }
  const page_ = await page.request.get(`${server.origin}/index.html`);
  const html = await page_.text();
  assert.ok(html.includes(`const APP = "${env.app}";`), 'APP is the configured address');
  assert.ok(html.includes(`const OFFLINE = "${texts.offline}";`), 'the offline message names the configured host');
  assert.doesNotMatch(html, /@[A-Za-z0-9_]+@/, 'no build variable left in the page');
});

test('document, elements and texts in order', async (t) => {
  const { server, page } = await setUp(t, { status: 404 });
  await page.goto(server.start);
  // The markup as served, before the script has changed anything.
  const markup = await page.evaluate(async () => {
    const text = await (await fetch('index.html')).text();
    const doc = new DOMParser().parseFromString(text, 'text/html');
    const main = doc.querySelectorAll('main');
    const describe = (el) => ({
      tag: el.tagName.toLowerCase(),
      id: el.id,
      class: el.className,
      hidden: el.hasAttribute('hidden'),
      children: [...el.children].map(describe),
    });
    return {
      doctype: doc.doctype && doc.doctype.name,
      lang: doc.documentElement.lang,
      charset: doc.characterSet,
      metaCharset: doc.querySelector('meta[charset]').getAttribute('charset'),
      viewport: doc.querySelector('meta[name=viewport]').content,
      title: doc.title,
      mainCount: main.length,
      bodyChildren: [...doc.body.children].map((el) => el.tagName.toLowerCase()),
      main: describe(main[0]).children,
      logo: { src: doc.getElementById('logo').getAttribute('src'), alt: doc.getElementById('logo').getAttribute('alt') },
      heading: doc.querySelector('h1').textContent,
      waiting: doc.querySelector('#status').textContent,
      status: ['role', 'aria-live'].map((name) => doc.getElementById('status').getAttribute(name)),
      bar: ['role', 'aria-labelledby'].map((name) => doc.querySelector('.bar').getAttribute(name)),
      busy: doc.getElementById('wait').getAttribute('aria-busy'),
      paragraphs: [...doc.querySelectorAll('#off p')].map((p) => p.textContent),
      buttons: [...doc.querySelectorAll('button')].map((b) => [b.getAttribute('type'), b.id, b.className, b.textContent]),
      outside: doc.querySelectorAll('script[src], link, style').length,
      styles: doc.querySelectorAll('head > style').length,
    };
  });
  const leaf = (tag, id = '', cls = '', hidden = false, children = []) => ({ tag, id, class: cls, hidden, children });
  assert.deepEqual(markup, {
    doctype: 'html',
    lang: 'fr',
    charset: 'UTF-8',
    metaCharset: 'UTF-8',
    viewport: 'width=device-width, initial-scale=1.0',
    title: 'Ourdin',
    mainCount: 1,
    bodyChildren: ['main', 'script'],
    main: [
      leaf('img', 'logo'),
      leaf('h1'),
      leaf('div', 'status', '', false, [leaf('p')]),
      leaf('div', 'wait', '', false, [leaf('div', '', 'bar')]),
      leaf('div', 'off', '', true, [
        leaf('button', 'retry'),
        leaf('p', '', 'small'),
        leaf('button', 'offline', 'second'),
      ]),
    ],
    logo: { src: 'logo-anime.gif', alt: '' },
    heading: 'Ourdin',
    waiting: texts.waiting,
    status: ['status', 'polite'],
    bar: ['progressbar', 'status'],
    busy: 'true',
    paragraphs: [texts.small],
    buttons: [
      ['button', 'retry', '', texts.retry],
      ['button', 'offline', 'second', texts.openOffline],
    ],
    outside: 1, // the one inline style sheet
    styles: 1,
  });
});

test('the dark, centred look and the moving bar', async (t) => {
  const { server, page } = await setUp(t, { status: 200, cors: true, hold: true });
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(server.start);
  const look = await page.evaluate(() => {
    const style = (selector, pseudo) => getComputedStyle(document.querySelector(selector), pseudo);
    const box = (selector) => {
      const r = document.querySelector(selector).getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    };
    const after = style('.bar', '::after');
    return {
      scheme: style(':root').colorScheme,
      text: style('body').color,
      background: style('body').backgroundColor,
      gradient: style('body').backgroundImage,
      logo: box('#logo'),
      bar: box('.bar'),
      mover: [after.width, after.height, after.backgroundColor, after.animationName, after.animationDuration,
        after.animationTimingFunction, after.animationIterationCount],
      paragraph: [style('#status p').color, style('#status p').maxWidth],
      headingFont: [style('h1').fontSize, style('h1').fontWeight],
    };
  });
  assert.equal(look.scheme, 'dark');
  assert.equal(look.text, 'rgb(242, 242, 243)');
  assert.equal(look.background, 'rgb(11, 11, 12)');
  // The solid colour is the bottom layer, below the gradient.
  assert.equal(look.gradient, 'radial-gradient(800px 500px at 50% 30%, rgba(38, 122, 178, 0.16), rgba(0, 0, 0, 0) 60%), none');
  assert.deepEqual([look.logo.width, look.logo.height], [120, 120]);
  assert.ok(Math.abs(look.logo.x + look.logo.width / 2 - 640) < 1, 'logo centred across');
  assert.deepEqual([look.bar.width, look.bar.height], [160, 3]);
  assert.ok(Math.abs(look.bar.x + 80 - 640) < 1, 'bar centred across');
  assert.deepEqual(look.mover, ['64px', '3px', 'rgb(38, 122, 178)', 'go', '1.1s', 'ease-in-out', 'infinite']);
  assert.deepEqual(look.paragraph, ['rgb(179, 179, 184)', '380px']);
  assert.deepEqual(look.headingFont, ['26px', '700']);
});

test('buttons, and a hidden block stays hidden whatever other rules say', async (t) => {
  const { server, page } = await setUp(t, { status: 404 });
  await page.goto(server.start);
  await waitForOffline(page);
  await page.mouse.move(0, 0);
  const colours = () => page.evaluate(() => ['retry', 'offline'].map((id) => getComputedStyle(document.getElementById(id)).backgroundColor));
  assert.deepEqual(await colours(), ['rgb(38, 122, 178)', 'rgba(0, 0, 0, 0)']);
  await page.hover('#retry');
  assert.equal((await colours())[0], 'rgb(29, 99, 148)');
  await page.hover('#offline');
  assert.equal((await colours())[1], 'rgba(255, 255, 255, 0.08)');
  const button = await page.evaluate(() => {
    const s = getComputedStyle(document.getElementById('retry'));
    return [s.height, s.borderRadius, s.cursor, s.color, s.fontSize, s.fontWeight];
  });
  assert.deepEqual(button, ['40px', '999px', 'pointer', 'rgb(255, 255, 255)', '14px', '600']);
  assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector('p.small')).fontSize), '13px');

  await page.addStyleTag({ content: 'main div#wait{display:block}' });
  assert.equal(await page.locator('#wait').isVisible(), false);
});
