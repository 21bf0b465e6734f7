"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { makeFakeBrowser, loadScript, settle, plain } = require("./fake_browser.js");

const HOST = "download.quorvane.nativehost";

function nativeMessages(fake) {
  return fake.calls.filter((c) => c[0] === "native").map((c) => c[2]);
}

function setUp(options = {}) {
  const fake = makeFakeBrowser(options);
  const loaded = loadScript("background.js", fake, options);
  return { fake, ...loaded };
}

async function createDownload(fake, item) {
  await Promise.all(fake.api.downloads.onCreated.fire({ id: 1, url: "https://files.example.com/a.zip",
    state: "in_progress", totalBytes: 0, filename: "", referrer: "", ...item }));
  await settle();
}

test("capture rules decide which browser downloads go to the program", async (t) => {
  const cases = [
    { name: "a plain https download", item: {}, captured: true },
    { name: "capture switched off", storage: { enabled: false }, item: {}, captured: false },
    { name: "a blob address", item: { url: "blob:https://x/1" }, captured: false },
    { name: "a data address", item: { url: "data:text/plain,hi" }, captured: false },
    { name: "an upper-case scheme", item: { url: "HTTPS://files.example.com/a.zip" }, captured: true },
    { name: "the final address counts", item: { url: "blob:x", finalUrl: "https://cdn.example.com/a.zip" }, captured: true },
    { name: "a download that is not in progress", item: { state: "complete" }, captured: false },
    { name: "500 bytes under a 1 KB minimum", storage: { minSizeKB: 1 }, item: { totalBytes: 500 }, captured: false },
    { name: "an unknown size whatever the minimum", storage: { minSizeKB: 1 }, item: { totalBytes: 0 }, captured: true },
    { name: "exactly the minimum", storage: { minSizeKB: 1 }, item: { totalBytes: 1024 }, captured: true },
    { name: "an upper-case name, lower-case skip entry", storage: { skipExt: "html, pdf" }, item: { filename: "/d/REPORT.PDF" }, captured: false },
    { name: "an upper-case skip entry never matches", storage: { skipExt: "PDF" }, item: { filename: "/d/REPORT.PDF" }, captured: true },
    { name: "a name without a dot is its own extension", storage: { skipExt: "readme" }, item: { filename: "C:\\d\\README" }, captured: false },
    { name: "skip entries split at blanks and commas", storage: { skipExt: " json,,  zip ,html" }, item: { filename: "/d/a.zip" }, captured: false },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const { fake } = setUp({ storage: c.storage });
      await createDownload(fake, c.item);
      assert.equal(nativeMessages(fake).length, c.captured ? 1 : 0);
    });
  }
});

test("an accepted download is paused, sent with its details, then cancelled and erased", async () => {
  const { fake } = setUp({
    cookies: { "https://files.example.com/a.zip": [{ name: "sid", value: "1" }, { name: "lang", value: "en" }] },
  });
  await createDownload(fake, { id: 7, filename: "/home/ada/Downloads/a.zip", referrer: "https://example.com/" });
  assert.deepEqual(fake.calls.filter((c) => c[0] !== "native").map((c) => c[0]), ["pause", "cancel", "erase"]);
  assert.deepEqual(fake.calls.find((c) => c[0] === "erase")[1], { id: 7 });
  const [call] = fake.calls.filter((c) => c[0] === "native");
  assert.equal(call[1], HOST);
  assert.deepEqual(call[2], {
    type: "add", url: "https://files.example.com/a.zip", media: false, referrer: "https://example.com/",
    filename: "a.zip", cookies: "sid=1; lang=en", userAgent: "TestAgent/1.0",
  });
});

test("a refused or unreachable program gives the download back to the browser", async (t) => {
  const hosts = {
    refused: async () => ({ ok: false, error: "nope" }),
    "no reply": async () => undefined,
    unreachable: async () => { throw new Error("Specified native messaging host not found."); },
  };
  for (const [name, host] of Object.entries(hosts)) {
    await t.test(name, async () => {
      const { fake, warnings } = setUp({ host });
      await createDownload(fake, { id: 3 });
      assert.deepEqual(fake.calls.filter((c) => c[0] !== "native").map((c) => c[0]), ["pause", "resume"]);
      assert.deepEqual(warnings, name === "unreachable" ? ["QVN: native host unavailable"] : []);
    });
  }
});

test("a download is captured once, whatever events follow", async () => {
  const { fake } = setUp({ host: async () => ({ ok: false }) });
  await createDownload(fake, { id: 9 });
  await createDownload(fake, { id: 9 });
  assert.equal(nativeMessages(fake).length, 1);
});

test("empty fields and failed cookie look-ups are left out of the add", async () => {
  const { fake } = setUp({ cookies: { "https://files.example.com/a.zip": new Error("denied") },
                           tabs: { 4: { url: "https://example.com/" } } });
  await createDownload(fake, { tabId: 4 });
  assert.deepEqual(nativeMessages(fake)[0], {
    type: "add", url: "https://files.example.com/a.zip", media: false, userAgent: "TestAgent/1.0" });
});

// The browser holds SameSite=Strict and HttpOnly cookies back from a request another site's page
// starts; a captured download must not carry them either.
test("a captured download carries cookies only when the page that started it is of its site", async (t) => {
  const jar = [
    { name: "session", value: "s3cret", httpOnly: true, sameSite: "strict" },
    { name: "lang", value: "en", httpOnly: false, sameSite: "lax" },
  ];
  const cookies = { "https://bank.co.uk/statement.pdf": jar, "https://img.example.co.uk/p.png": jar,
                    "https://files.example.com/a.zip": jar };
  const tabs = { 3: { url: "https://www.example.com/downloads" }, 5: { url: "https://evil.co.uk/" } };
  const all = "session=s3cret; lang=en";
  const cases = [
    { name: "a same-site referrer", item: { referrer: "https://www.example.com/d" }, cookies: all },
    { name: "a cross-site referrer", item: { referrer: "https://other.test/" }, cookies: undefined },
    { name: "the same country-code site", item: { url: "https://img.example.co.uk/p.png", referrer: "https://www.example.co.uk/" },
      cookies: all },
    { name: "another site under the same country code", item: { url: "https://bank.co.uk/statement.pdf", referrer: "https://evil.co.uk/" },
      cookies: undefined },
    { name: "no referrer, a tab of the same site", item: { tabId: 3 }, cookies: all },
    { name: "no referrer, a tab of another site", item: { url: "https://bank.co.uk/statement.pdf", tabId: 5 }, cookies: undefined },
    { name: "no referrer, a tab that is gone", item: { tabId: 9 }, cookies: undefined },
    { name: "no referrer and no tab", item: {}, cookies: undefined },
    { name: "a referrer that is no web page", item: { referrer: "chrome://newtab/" }, cookies: undefined },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const { fake } = setUp({ cookies, tabs });
      await createDownload(fake, c.item);
      const [sent] = nativeMessages(fake);
      assert.equal(sent.cookies, c.cookies);
      assert.equal(sent.url, c.item.url || "https://files.example.com/a.zip");
    });
  }
});

test("menus are rebuilt on install and start-up", async () => {
  const { fake } = setUp();
  fake.api.runtime.onInstalled.fire({});
  await settle();
  fake.api.runtime.onStartup.fire();
  await settle();
  const made = fake.calls.filter((c) => c[0].startsWith("menus"));
  const once = [
    ["menus.removeAll"],
    ["menus.create", { id: "qvn-link", title: "Download with Quorvane", contexts: ["link"] }],
    ["menus.create", { id: "qvn-media", title: "Download media with Quorvane", contexts: ["video", "audio", "image"] }],
    ["menus.create", { id: "qvn-page", title: "Download video / audio from this page", contexts: ["page", "video", "audio"] }],
  ];
  assert.deepEqual(made, [...once, ...once]);
});

test("menu clicks send http addresses, with cookies only for the tab's own site", async (t) => {
  const jar = [{ name: "k", value: "v" }];
  const cookies = {
    "https://www.example.com/watch": jar, "https://cdn.example.com/f.iso": jar,
    "https://other.test/f.iso": jar, "https://img.example.co.uk/p.png": jar, "https://example.org/x": jar,
    "https://bank.co.uk/statement.pdf": jar,
  };
  const tab = { url: "https://www.example.com/watch" };
  const cases = [
    { name: "page", info: { menuItemId: "qvn-page", pageUrl: "https://www.example.com/watch" },
      add: { url: "https://www.example.com/watch", media: true, cookies: "k=v" } },
    { name: "page falls back to the tab", info: { menuItemId: "qvn-page" },
      add: { url: "https://www.example.com/watch", media: true, cookies: "k=v" } },
    { name: "same-site link", info: { menuItemId: "qvn-link", linkUrl: "https://cdn.example.com/f.iso" },
      add: { url: "https://cdn.example.com/f.iso", media: false, referrer: tab.url, cookies: "k=v" } },
    { name: "cross-site link", info: { menuItemId: "qvn-link", linkUrl: "https://other.test/f.iso" },
      add: { url: "https://other.test/f.iso", media: false, referrer: tab.url } },
    { name: "media", info: { menuItemId: "qvn-media", srcUrl: "https://example.org/x" },
      add: { url: "https://example.org/x", media: false, referrer: tab.url } },
    { name: "ftp link", info: { menuItemId: "qvn-link", linkUrl: "ftp://example.com/f" }, add: null },
    { name: "data image", info: { menuItemId: "qvn-media", srcUrl: "data:image/png;base64,AA" }, add: null },
    // Under a two-letter country code with a short second level the site keeps three labels.
    { name: "same site under a country code", tab: { url: "https://www.example.co.uk/gallery" },
      info: { menuItemId: "qvn-media", srcUrl: "https://img.example.co.uk/p.png" },
      add: { url: "https://img.example.co.uk/p.png", media: false, referrer: "https://www.example.co.uk/gallery", cookies: "k=v" } },
    { name: "another site under the same country code", tab: { url: "https://evil.co.uk/" },
      info: { menuItemId: "qvn-link", linkUrl: "https://bank.co.uk/statement.pdf" },
      add: { url: "https://bank.co.uk/statement.pdf", media: false, referrer: "https://evil.co.uk/" } },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const { fake } = setUp({ cookies });
      await Promise.all(fake.api.contextMenus.onClicked.fire(c.info, c.tab || tab));
      const sent = nativeMessages(fake);
      if (c.add === null) return assert.equal(sent.length, 0);
      assert.deepEqual(sent, [{ type: "add", ...c.add, userAgent: "TestAgent/1.0" }]);
    });
  }
});

test("the video-button sync asks the program at most every 20 s unless forced", async () => {
  let videoPopup = false;
  const { fake, context, clock } = setUp({ host: async (m) => (m.type === "settings" ? { ok: true, videoPopup } : { ok: true }) });
  const settingsCalls = () => nativeMessages(fake).filter((m) => m.type === "settings").length;

  assert.deepEqual(plain(await context.handleMessage({ type: "sync-popup" }, {})), { ok: true });
  assert.equal(settingsCalls(), 1);
  assert.equal(fake.store.videoButton, false);

  clock.now += 19_999;
  await context.handleMessage({ type: "sync-popup" }, {});
  assert.equal(settingsCalls(), 1);
  await context.handleMessage({ type: "sync-popup", force: true }, {});
  assert.equal(settingsCalls(), 2);

  // The user's switch in the popup is not undone by the next unforced sync.
  videoPopup = true;
  clock.now += 25_000;
  await context.handleMessage({ type: "set-popup", on: true }, {});
  assert.deepEqual(nativeMessages(fake).at(-1), { type: "setpopup", on: true });
  clock.now += 10_000;
  await context.handleMessage({ type: "sync-popup" }, {});
  assert.equal(settingsCalls(), 2);
  clock.now += 10_000;
  await context.handleMessage({ type: "sync-popup" }, {});
  assert.equal(settingsCalls(), 3);
  assert.equal(fake.store.videoButton, true);
});

test("a sync leaves the storage alone when the program agrees or is away", async () => {
  const { fake, context } = setUp({ host: async () => { throw new Error("gone"); } });
  await context.handleMessage({ type: "sync-popup", force: true }, {});
  assert.equal(fake.calls.filter((c) => c[0] === "storage.set").length, 0);
});

test("ping reports the program's version or the failure", async () => {
  let up = true;
  const { context } = setUp({ host: async () => { if (!up) throw new Error("Native host has exited."); return { ok: true, version: "0.3.0" }; } });
  assert.deepEqual(plain(await context.handleMessage("ping", {})), { ok: true, version: "0.3.0" });
  up = false;
  assert.deepEqual(plain(await context.handleMessage("ping", {})), { ok: false, error: "Native host has exited." });
});

test("requests from pages send cookies only for the page's own site", async (t) => {
  const jar = [{ name: "k", value: "v" }];
  const cookies = { "https://bank.test/statement.pdf": jar, "https://media.site.test/v.mp4": jar, "https://www.site.test/watch": jar };
  const page = { tab: { url: "https://www.site.test/watch" } };
  const cases = [
    { name: "a cross-site file", message: { type: "add-url", url: "https://bank.test/statement.pdf", referrer: "https://www.site.test/watch" },
      sender: page, add: { url: "https://bank.test/statement.pdf", media: false, referrer: "https://www.site.test/watch" } },
    { name: "a same-site file", message: { type: "add-url", url: "https://media.site.test/v.mp4", referrer: "https://www.site.test/watch" },
      sender: page, add: { url: "https://media.site.test/v.mp4", media: false, referrer: "https://www.site.test/watch", cookies: "k=v" } },
    { name: "the page itself", message: { type: "page-media", url: "https://www.site.test/watch" },
      sender: page, add: { url: "https://www.site.test/watch", media: true, cookies: "k=v" } },
    { name: "the popup's active tab", message: { type: "page-media", url: "https://bank.test/statement.pdf" },
      sender: {}, add: { url: "https://bank.test/statement.pdf", media: true, cookies: "k=v" } },
    { name: "a file address", message: { type: "add-url", url: "file:///etc/passwd" }, sender: page, add: null },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const { fake, context } = setUp({ cookies });
      const reply = plain(await context.handleMessage(c.message, c.sender));
      const sent = nativeMessages(fake);
      if (c.add === null) {
        assert.deepEqual(reply, { ok: false });
        return assert.equal(sent.length, 0);
      }
      assert.deepEqual(reply, { ok: true });
      assert.deepEqual(sent, [{ type: "add", ...c.add, userAgent: "TestAgent/1.0" }]);
    });
  }
});

test("the message listener answers through the response callback", async () => {
  const { fake } = setUp({ host: async () => ({ ok: true, version: "0.3.0" }) });
  const reply = await new Promise((resolve) => {
    assert.equal(fake.api.runtime.onMessage.listeners[0]("ping", {}, resolve), true);
  });
  assert.deepEqual(plain(reply), { ok: true, version: "0.3.0" });
  await fake.api.runtime.onMessage.listeners[0]("show", {}, () => assert.fail("show has no reply"));
  await settle();
  assert.deepEqual(nativeMessages(fake).at(-1), { type: "show" });
});
