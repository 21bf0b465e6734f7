"use strict";
// The extension in a real Chromium, with the real program as its native-messaging host, for a user
// whose home is a temporary folder: captured downloads land in the program's list, the popup
// sees the program, the on-page button appears only where it should and only the user's own
// click sends anything, and without the host the browser finishes its download itself.
//
// Needs QVN_PROGRAM (the built program), Debian's chromium, Xvfb and the pinned playwright-core
// (scripts/install-deps installs them all). Missing any of them fails the test.

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const http = require("node:http");
const net = require("node:net");
const { spawn, spawnSync } = require("node:child_process");
const { chromium } = require("playwright-core");

const PROGRAM = process.env.QVN_PROGRAM;
const CHROMIUM = process.env.QVN_CHROMIUM || "/usr/lib/chromium/chromium";
const EXTENSION_ID = "cigadpeipjfcjmkebjaabdkgfjikiamn";
const PATIENCE_MS = 30_000;

function waitFor(condition, what, limitMs = PATIENCE_MS) {
  const started = Date.now();
  return new Promise((resolve, reject) => {
    const poll = async () => {
      let value;
      try {
        value = await condition();
      } catch (e) {
        value = undefined;
      }
      if (value) return resolve(value);
      if (Date.now() - started > limitMs) return reject(new Error(`timed out waiting for ${what}`));
      setTimeout(poll, 50);
    };
    poll();
  });
}

// A private X server whose display number the server picks itself.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
                       { stdio: ["ignore", "ignore", "ignore", "pipe"] });
    let text = "";
    xvfb.on("error", reject);
    xvfb.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve({ process: xvfb, display: ":" + text.trim() });
    });
    xvfb.on("exit", (code) => reject(new Error(`Xvfb ended with ${code}`)));
  });
}

// The local site: a page with download links and pages with videos.
function startSite() {
  const payload = Buffer.alloc(256 * 1024, 7);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    if (url.pathname === "/links.html") {
      response.setHeader("Content-Type", "text/html");
      response.end('<!DOCTYPE html><a id="captured" href="/files/captured.bin">one</a> ' +
                   '<a id="unreachable" href="/files/kept-by-browser.bin">two</a>');
    } else if (url.pathname === "/videos.html") {
      response.setHeader("Content-Type", "text/html");
      // The page's own rules try to hide and move the pill: by its old class name, and by what
      // its host is (a div without an id at the end of the body).
      response.end('<!DOCTYPE html><style>.qvn-pill{display:none!important}' +
                   "body>div:not([id]){visibility:hidden!important;transform:translateY(300px)!important}</style>" +
                   '<body style="margin:0">' +
                   '<div id="w1"><video id="big" src="/media/clip.mp4" width="640" height="360" style="display:block"></video></div>' +
                   '<div id="gap" style="height:40px"></div>' +
                   '<div id="w2"><video id="small" src="/media/tiny.mp4" width="199" height="400" style="display:block"></video></div>' +
                   "</body>");
    } else if (url.pathname.startsWith("/files/")) {
      response.setHeader("Content-Type", "application/octet-stream");
      response.setHeader("Content-Disposition", `attachment; filename="${path.basename(url.pathname)}"`);
      response.setHeader("Content-Length", payload.length);
      if (url.pathname.endsWith("/captured.bin")) {
        // Never finishes by itself, so the browser's download is still running when the program
        // takes it over.
        response.write(payload.subarray(0, 1024));
      } else {
        response.end(payload);
      }
    } else if (url.pathname.startsWith("/media/")) {
      response.setHeader("Content-Type", "video/mp4");
      response.end(Buffer.alloc(1024));
    } else {
      response.statusCode = 404;
      response.end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => resolve({ server, origin: `http://127.0.0.1:${server.address().port}`, payload }));
  });
}

// The pills live in closed shadow roots, out of reach of page scripts and of Playwright's
// selectors; the DevTools protocol sees into them as the browser's inspector does.
async function pillsOf(cdp) {
  const { root } = await cdp.send("DOM.getDocument", { depth: -1, pierce: true });
  const pills = [];
  const classOf = (node) => {
    const attributes = node.attributes || [];
    const at = attributes.indexOf("class");
    return at >= 0 ? attributes[at + 1].split(/\s+/) : [];
  };
  const walk = (node, inClosedRoot) => {
    if (inClosedRoot && classOf(node).includes("qvn-pill")) pills.push({ nodeId: node.nodeId, shown: classOf(node).includes("qvn-show") });
    (node.children || []).forEach((child) => walk(child, inClosedRoot));
    (node.shadowRoots || []).forEach((shadow) => walk(shadow, shadow.shadowRootType === "closed"));
  };
  walk(root, false);
  return pills;
}

// A handle on a pill in the page's own world that outlives later document reads (node ids do not).
async function pillHandle(cdp, pill) {
  const { object } = await cdp.send("DOM.resolveNode", { nodeId: pill.nodeId });
  return object.objectId;
}

// Runs `fn` in the page's own world with the pill as `this`, as a page script holding it would.
async function onPill(cdp, pill, fn) {
  const { result, exceptionDetails } = await cdp.send("Runtime.callFunctionOn", {
    objectId: pill, functionDeclaration: fn.toString(), awaitPromise: true, returnByValue: true,
  });
  assert.equal(exceptionDetails, undefined, JSON.stringify(exceptionDetails));
  return result.value;
}

async function boxOf(cdp, pill) {
  const { model } = await cdp.send("DOM.getBoxModel", { objectId: pill });
  const [x1, y1, x2, , , y3] = model.border;
  return { x: x1, y: y1, width: x2 - x1, height: y3 - y1 };
}

function run(args, env) {
  const result = spawnSync(PROGRAM, args, { env, encoding: "utf8", timeout: PATIENCE_MS });
  assert.equal(result.status, 0, `${args.join(" ")}: ${result.stderr}`);
  return result;
}

function readState(dataDir) {
  try {
    return JSON.parse(fs.readFileSync(path.join(dataDir, "state.json"), "utf8"));
  } catch (e) {
    return null;
  }
}

function downloadsFor(dataDir, url) {
  const state = readState(dataDir);
  return state ? state.downloads.filter((d) => d.url === url) : [];
}

function askProgram(dataDir, message) {
  const [port, token] = fs.readFileSync(path.join(dataDir, "ipc.port"), "utf8").trim().split(" ");
  return new Promise((resolve) => {
    const socket = net.connect(Number(port), "127.0.0.1", () => {
      socket.write(JSON.stringify({ ...message, token }) + "\n");
    });
    socket.on("data", () => socket.end());
    socket.on("close", resolve);
    socket.on("error", resolve);
  });
}

test("the extension hands browser downloads and on-page videos to the program", { timeout: 180_000 }, async (t) => {
  assert.ok(PROGRAM && fs.existsSync(PROGRAM), "QVN_PROGRAM must name the built program");
  assert.ok(fs.existsSync(CHROMIUM), `${CHROMIUM} is missing: scripts/install-deps installs chromium`);

  const root = fs.mkdtempSync(path.join(os.tmpdir(), "qvn-chromium-"));
  const home = path.join(root, "home");
  const dataDir = path.join(root, "data");
  for (const dir of [home, dataDir, path.join(root, "config"), path.join(root, "share"), path.join(root, "runtime")]) {
    fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
  }
  const downloadsDir = path.join(home, "Downloads");
  fs.writeFileSync(path.join(dataDir, "state.json"), JSON.stringify({
    downloads: [], next_id: 1,
    settings: { download_dir: downloadsDir, quick_popup: false, confirm_browser_downloads: false, clipboard_monitor: false },
  }));

  const xvfb = await startXvfb();
  const site = await startSite();
  const env = {
    ...process.env, HOME: home, DISPLAY: xvfb.display, QVN_DATA_DIR: dataDir,
    XDG_CONFIG_HOME: path.join(root, "config"), XDG_DATA_HOME: path.join(root, "share"),
    XDG_RUNTIME_DIR: path.join(root, "runtime"), TSAN_OPTIONS: "report_thread_leaks=0",
  };
  let context;
  t.after(async () => {
    if (context) await context.close().catch(() => {});
    if (fs.existsSync(path.join(dataDir, "ipc.port"))) await askProgram(dataDir, { type: "quit" });
    site.server.closeAllConnections();
    site.server.close();
    xvfb.process.kill();
    fs.rmSync(root, { recursive: true, force: true });
  });

  // The installed copy brings the written extension folder; the host is the built program.
  run(["--install", "--silent", "--no-launch"], env);
  const extension = path.join(home, ".local/lib/quorvane/extension");
  assert.match(run(["--register-browser"], env).stdout, /Browser integration is set up/);
  spawn(PROGRAM, ["--background"], { env, detached: true, stdio: "ignore" }).unref();
  await waitFor(() => fs.existsSync(path.join(dataDir, "ipc.port")), "the program's ipc.port");

  // Chromium looks for hosts in its profile folder; this is the default one, where the program
  // registered itself.
  context = await chromium.launchPersistentContext(path.join(root, "config/chromium"), {
    executablePath: CHROMIUM,
    headless: false,
    env,
    acceptDownloads: true,
    args: [
      "--no-sandbox", "--no-first-run", "--password-store=basic",
      `--disable-extensions-except=${extension}`, `--load-extension=${extension}`,
      "--disable-features=DisableLoadExtensionCommandLineSwitch",
    ],
  });
  const worker = context.serviceWorkers()[0] || (await context.waitForEvent("serviceworker"));
  assert.equal(new URL(worker.url()).host, EXTENSION_ID, "the key in the manifest fixes the extension's id");

  await t.test("a captured download lands in the program's list and the browser's own is cancelled", async () => {
    const page = await context.newPage();
    await page.goto(`${site.origin}/links.html`);
    const [download] = await Promise.all([context.waitForEvent("download"), page.click("#captured")]);
    const url = `${site.origin}/files/captured.bin`;
    await waitFor(() => downloadsFor(dataDir, url).length === 1, "the download in state.json");
    assert.equal(await download.failure(), "canceled");
    assert.equal(downloadsFor(dataDir, url)[0].file_name, "captured.bin");
    await page.close();
  });

  await t.test("the popup shows the program connected", async () => {
    const popup = await context.newPage();
    await popup.goto(`chrome-extension://${EXTENSION_ID}/popup.html`);
    await waitFor(async () => (await popup.textContent("#status")) === "Connected · app 0.3.0", "the popup's status");
    await popup.close();
  });

  await t.test("the video button shows on hover over a large video and sends only on the user's click", async () => {
    const page = await context.newPage();
    await page.setViewportSize({ width: 1000, height: 900 });
    await page.goto(`${site.origin}/videos.html`);
    const cdp = await context.newCDPSession(page);
    await waitFor(async () => (await pillsOf(cdp)).length === 2, "two pills");
    assert.equal(await page.evaluate(() => document.querySelectorAll(".qvn-pill, .qvn-label").length), 0,
                 "a page script finds no pill");

    await page.hover("#small");
    await page.hover("#big");
    const pills = await waitFor(async () => {
      const found = await pillsOf(cdp);
      return found.some((p) => p.shown) ? found : undefined;
    }, "a shown pill");
    assert.equal(pills.filter((p) => p.shown).length, 1);
    const pill = await pillHandle(cdp, pills.find((p) => p.shown));
    // The pill slides in; its position counts once the slide has ended.
    await onPill(cdp, pill, function () {
      return Promise.allSettled(this.getAnimations().map((animation) => animation.finished)).then(() => true);
    });
    const box = await boxOf(cdp, pill);
    assert.ok(Math.abs(box.y - 12) <= 1 && Math.abs(box.x + box.width - (640 - 12)) <= 1, JSON.stringify(box));
    const labelText = function () { return this.querySelector(".qvn-label").textContent; };

    const clipUrl = `${site.origin}/media/clip.mp4`;
    await onPill(cdp, pill, function () { this.click(); });
    assert.equal(await onPill(cdp, pill, labelText), "Download video");

    await page.mouse.move(box.x + 20, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.up();
    await waitFor(async () => (await onPill(cdp, pill, labelText)) === "Sent ✓", "the pill's confirmation");
    await waitFor(() => downloadsFor(dataDir, clipUrl).length === 1, "the video in state.json");
    assert.equal(downloadsFor(dataDir, clipUrl).length, 1, "the page script's click sent nothing");
    await page.close();
  });

  await t.test("without its host the browser finishes the download itself", async () => {
    fs.rmSync(path.join(root, "config/chromium/NativeMessagingHosts"), { recursive: true, force: true });
    const page = await context.newPage();
    await page.goto(`${site.origin}/links.html`);
    const [download] = await Promise.all([context.waitForEvent("download"), page.click("#unreachable")]);
    assert.equal(await download.failure(), null);
    assert.deepEqual(fs.readFileSync(await download.path()), site.payload);
    assert.equal(downloadsFor(dataDir, `${site.origin}/files/kept-by-browser.bin`).length, 0);
    await page.close();
  });
});
