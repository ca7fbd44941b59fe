'use strict';
// Shared pieces of the launcher page tests: the program's embedded files
// served over HTTP, a stand-in of the online application, and a browser.
const { spawn } = require('node:child_process');
const http = require('node:http');
const { once } = require('node:events');
const { after } = require('node:test');
const { chromium } = require('playwright-core');

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set; run these tests through ctest`);
  return value;
}

const env = {
  server: required('LAUNCHER_HTTP_SERVER'),
  app: required('OURDIN_APP_URL'),
  host: required('OURDIN_APP_HOST'),
  standInPort: Number(required('STANDIN_PORT')),
  stageDir: required('OURDIN_LANCEUR_STAGE_DIR'),
  chromium: process.env.CHROMIUM || '/usr/bin/chromium',
};

const texts = {
  waiting: 'Ouverture de votre espace de création\u2026',
  offline:
    "Impossible d'ouvrir Ourdin pour le moment. Vérifiez votre connexion internet " +
    "(l'IA, vos crédits et les mises à jour passent par " + env.host + '), puis réessayez.',
  retry: 'Réessayer',
  small:
    "Ourdin déjà ouvert sur cet ordinateur ? L'atelier, vos projets et la 3D marchent aussi sans connexion.",
  openOffline: 'Ouvrir sans connexion',
};

// The program's own serving code and table, behind a loopback HTTP port.
async function startEmbeddedServer() {
  const child = spawn(env.server, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  let output = '';
  child.stdout.setEncoding('utf8');
  const port = await new Promise((resolve, reject) => {
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`embedded server exited with ${code}`)));
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const newline = output.indexOf('\n');
      if (newline >= 0) resolve(Number(output.slice(0, newline)));
    });
  });
  const origin = `http://127.0.0.1:${port}`;
  return {
    origin,
    start: `${origin}/index.html`,
    async stop() {
      if (child.exitCode !== null) return;
      const exited = once(child, 'exit');
      child.stdin.end();
      const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(timer);
    },
  };
}

// The online application as far as the launcher sees it: "version.json"
// answered as configured, the application's page, and a plain page to come
// from. Requests are logged; `hold` keeps probe answers until `release`.
async function startStandIn(options = {}) {
  const settings = { status: 200, cors: true, hold: false, cacheable: false, ...options };
  const log = [];
  const held = [];
  const waiters = [];

  function answerProbe(req, res) {
    const headers = { 'Content-Type': 'application/json' };
    if (settings.cors) headers['Access-Control-Allow-Origin'] = req.headers.origin || '*';
    headers['Cache-Control'] = settings.cacheable ? 'public, max-age=3600' : 'no-store';
    res.writeHead(settings.status, headers);
    res.end('{"version":"1.2.1"}');
  }

  const server = http.createServer((req, res) => {
    const pathname = new URL(req.url, 'http://stand-in').pathname;
    log.push({ method: req.method, path: pathname, headers: req.headers });
    for (const waiter of waiters.splice(0)) waiter();
    if (pathname === '/app/version.json') {
      if (settings.hold) held.push(() => answerProbe(req, res));
      else answerProbe(req, res);
    } else if (pathname === '/app/') {
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      res.end('<!DOCTYPE html><title>Atelier</title><h1 id="application">Application en ligne</h1>');
    } else if (pathname === '/start') {
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      res.end('<!DOCTYPE html><title>Avant</title><p>page précédente</p>');
    } else {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
    }
  });
  server.listen(env.standInPort, '127.0.0.1');
  await once(server, 'listening');

  const probes = () => log.filter((r) => r.path === '/app/version.json');
  return {
    settings,
    log,
    probes,
    startPage: `http://127.0.0.1:${env.standInPort}/start`,
    // Resolves once `count` probe requests have arrived.
    async probeArrived(count, timeoutMs = 20000) {
      const deadline = Date.now() + timeoutMs;
      while (probes().length < count) {
        const left = deadline - Date.now();
        if (left <= 0) throw new Error(`expected ${count} probe requests, the stand-in saw ${probes().length}`);
        await new Promise((resolve) => {
          const timer = setTimeout(resolve, left);
          waiters.push(() => {
            clearTimeout(timer);
            resolve();
          });
        });
      }
    },
    release() {
      for (const answer of held.splice(0)) answer();
    },
    async stop() {
      settings.hold = false;
      this.release();
      server.closeAllConnections();
      server.close();
      await once(server, 'close');
    },
  };
}

// One headless browser per test file, kept off the network; Playwright gives
// it a fresh profile folder. Each test gets a context of its own (cookies,
// storage and cache start empty).
let browser = null;
after(async () => {
  if (browser) await browser.close();
});
async function sharedBrowser() {
  if (!browser) {
    browser = await chromium.launch({
      executablePath: env.chromium,
      headless: true,
      args: [
        '--no-sandbox',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
      ],
    });
  }
  return browser;
}

// Everything one test needs; `t.after` tears it down whatever happens.
async function setUp(t, standInOptions) {
  const server = await startEmbeddedServer();
  t.after(() => server.stop());
  let standIn = null;
  if (standInOptions) {
    standIn = await startStandIn(standInOptions);
    t.after(() => standIn.stop());
  }
  const context = await (await sharedBrowser()).newContext();
  t.after(() => context.close());
  return { server, standIn, page: await context.newPage() };
}

// What the launcher shows, read from the rendered page.
async function shown(page) {
  return {
    waiting: await page.locator('#wait').isVisible(),
    offline: await page.locator('#off').isVisible(),
    retry: await page.locator('#retry').isVisible(),
    openOffline: await page.locator('#offline').isVisible(),
    logo: await page.locator('#logo').getAttribute('src'),
    // The live region's text: what a screen reader is told of the state.
    status: await page.getByRole('status').textContent(),
    busy: await page.locator('#wait').getAttribute('aria-busy'),
  };
}

const waitingState = {
  waiting: true, offline: false, retry: false, openOffline: false, logo: 'logo-anime.gif', status: texts.waiting, busy: 'true',
};
const offlineState = {
  waiting: false, offline: true, retry: true, openOffline: true, logo: 'logo.png', status: texts.offline, busy: 'false',
};

async function waitForOffline(page) {
  await page.locator('#off').waitFor({ state: 'visible' });
}

module.exports = {
  env,
  texts,
  setUp,
  shown,
  waitingState,
  offlineState,
  waitForOffline,
};
