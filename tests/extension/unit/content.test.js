"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { makeFakeBrowser, loadScript, settle, plain } = require("./fake_browser.js");
const { makeFakePage } = require("./fake_page.js");

// Without a page the script only defines its helpers.
const { context } = loadScript("content.js", makeFakeBrowser());

test("a video is sent as a plain file or as its page", () => {
  const cases = [
    ["https://cdn.site.test/clip.MP4?sig=1", "https://site.test/post", { type: "add-url", url: "https://cdn.site.test/clip.MP4?sig=1", referrer: "https://site.test/post" }],
    ["http://cdn.site.test/a.webm", "https://site.test/", { type: "add-url", url: "http://cdn.site.test/a.webm", referrer: "https://site.test/" }],
    ["https://cdn.site.test/song.m4a", "https://site.test/", { type: "add-url", url: "https://cdn.site.test/song.m4a", referrer: "https://site.test/" }],
    ["https://cdn.site.test/a.mp4/segment", "https://site.test/p", { type: "page-media", url: "https://site.test/p" }],
    ["https://cdn.site.test/a.mp4#t=3", "https://site.test/p", { type: "page-media", url: "https://site.test/p" }],
    ["blob:https://site.test/4f1c", "https://site.test/p", { type: "page-media", url: "https://site.test/p" }],
    ["", "https://site.test/p", { type: "page-media", url: "https://site.test/p" }],
    ["https://rr1.googlevideo.com/x.MP4?a=1", "https://www.youtube.com/watch?v=abc&list=PL1&t=9",
      { type: "page-media", url: "https://www.youtube.com/watch?v=abc" }],
    ["", "https://m.youtube.com/watch?v=xyz", { type: "page-media", url: "https://www.youtube.com/watch?v=xyz" }],
    ["", "https://www.youtube.com/watch?list=PL1", { type: "page-media", url: "https://www.youtube.com/watch?list=PL1" }],
    ["", "https://www.youtube.com/shorts/abc", { type: "page-media", url: "https://www.youtube.com/shorts/abc" }],
    ["", "https://notyoutube.com/watch?v=abc", { type: "page-media", url: "https://notyoutube.com/watch?v=abc" }],
  ];
  for (const [source, page, expected] of cases) {
    assert.deepEqual(JSON.parse(JSON.stringify(context.qvnVideoMessage(source, page))), expected, `${source} on ${page}`);
  }
});

test("the pill sits inside the top-right corner of large visible videos only", () => {
  const rect = (left, top, width, height) => ({ left, top, width, height, right: left + width, bottom: top + height });
  const scroll = { x: 5, y: 100 };
  const cases = [
    [rect(10, 20, 199, 400), null],
    [rect(10, 20, 400, 119), null],
    [rect(10, 20, 200, 120), { top: 132, left: 5 + 210 - 90 - 12 }],
    [rect(10, -130, 400, 120), null],
    [rect(10, -120, 400, 120), { top: 100 - 120 + 12, left: 5 + 410 - 90 - 12 }],
    [rect(10, 801, 400, 300), null],
    [rect(10, 800, 400, 300), { top: 912, left: 5 + 410 - 90 - 12 }],
  ];
  for (const [r, expected] of cases) {
    const got = context.qvnPillPosition(r, scroll, 800, 90);
    assert.deepEqual(JSON.parse(JSON.stringify(got)), expected, JSON.stringify(r));
  }
});

test("a burst of page changes runs one update", () => {
  const timers = [];
  let runs = 0;
  const schedule = context.qvnCoalesce(() => runs++, 400, (fn, delay) => timers.push({ fn, delay }));
  schedule();
  schedule();
  schedule();
  assert.equal(timers.length, 1);
  assert.equal(timers[0].delay, 400);
  timers[0].fn();
  assert.equal(runs, 1);
  schedule();
  assert.equal(timers.length, 2);
});

// A page with one large video and the content script started on it.
async function startOnPage() {
  const page = makeFakePage({ videos: [{ width: 640, height: 360 }] });
  const fake = makeFakeBrowser();
  const { window, document, location, MutationObserver } = page;
  loadScript("content.js", fake, { globals: { window, document, location, MutationObserver } });
  await settle();
  const [root] = document.shadowRoots;
  const pill = root ? root.querySelector(".qvn-pill") : null;
  const sent = () => fake.calls.filter((c) => c[0] === "message" && c[1].type !== "sync-popup").map((c) => c[1]);
  return { page, root, pill, sent };
}

test("the video pill lives in a closed shadow root with its styles, out of the page's reach", async () => {
  const { page, root, pill } = await startOnPage();
  const { document } = page;
  assert.equal(document.shadowRoots.length, 1, "one pill for the one video");
  assert.equal(root.mode, "closed");
  assert.ok(pill, "the pill is inside the shadow root");
  const host = root.host;
  assert.equal(host.parentNode, document.body);
  assert.equal(host.shadowRoot, null, "a page script cannot open the root through its host");
  assert.equal(host.className, "", "the host has no class for page rules to match");
  assert.match(host.getAttribute("style"), /^all:initial!important;/);
  assert.deepEqual(document.querySelectorAll(".qvn-pill, .qvn-label, .qvn-x"), []);

  const styles = (node) => node.querySelectorAll("style").map((s) => s.textContent).join("");
  assert.match(styles(root), /\.qvn-pill\{position:absolute/);
  assert.doesNotMatch(styles(document), /\.qvn-pill/, "no pill rule in the page, where the page could override it");

  page.videos[0].dispatchEvent({ type: "pointerenter" });
  assert.ok(pill.classList.contains("qvn-show"));
  assert.deepEqual([pill.style.top, pill.style.left], ["12px", `${640 - 96 - 12}px`]);
});

test("a page script's click on the pill sends nothing; the user's click sends the video", async () => {
  const { pill, root, sent } = await startOnPage();
  const label = pill.querySelector(".qvn-label");
  const close = pill.querySelector(".qvn-x");
  pill.dispatchEvent({ type: "click", target: label, isTrusted: false });
  close.dispatchEvent({ type: "click", target: close, isTrusted: false });
  await settle();
  assert.deepEqual(sent(), []);
  assert.ok(root.host.isConnected, "an untrusted click on the close mark does not remove the pill");

  pill.dispatchEvent({ type: "click", target: label, isTrusted: true });
  await settle();
  assert.deepEqual(plain(sent()), [{ type: "add-url", url: "https://cdn.site.test/clip.mp4", referrer: "https://site.test/post" }]);
});
