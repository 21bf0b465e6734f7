"use strict";
// Hands downloads, menu clicks and on-page requests to Quorvane through its native-messaging host.

var api = globalThis.browser || globalThis.chrome;
var HOST_NAME = "download.quorvane.nativehost";
var SYNC_INTERVAL_MS = 20000;
var STORAGE_DEFAULTS = { enabled: true, minSizeKB: 0, skipExt: "", videoButton: true };

// Downloads seen once; the pause, cancel or resume we cause must not capture them again.
var handledDownloads = new Set();
var lastSyncTime = 0;

function isHttpUrl(url) {
  return typeof url === "string" && /^https?:/i.test(url);
}

function lastPathComponent(path) {
  var parts = String(path || "").split(/[\\/]/);
  return parts[parts.length - 1];
}

function fileExtension(name) {
  var dot = name.lastIndexOf(".");
  return (dot < 0 ? name : name.slice(dot + 1)).toLowerCase();
}

function skipList(text) {
  return String(text || "").split(/[\s,]+/).filter(function (item) { return item !== ""; });
}

// The registrable part of a host name, without a public-suffix list: the last two labels, or
// three under a two-letter country code whose second level is short (example.co.uk).
function siteOf(host) {
  host = String(host || "").toLowerCase().replace(/\.$/, "");
  if (/^[\d.]+$/.test(host) || host.indexOf(":") >= 0) return host;
  var labels = host.split(".");
  var keep = 2;
  if (labels.length >= 3 && labels[labels.length - 1].length === 2 && labels[labels.length - 2].length <= 3) keep = 3;
  return labels.slice(-keep).join(".");
}

// Cookies go along only for an address of the same site as the tab that asked for it, so a page
// cannot have the cookies of another site sent on its behalf.
function sameSite(url, tabUrl) {
  try {
    var a = new URL(url);
    var b = new URL(tabUrl);
    return siteOf(a.hostname) === siteOf(b.hostname);
  } catch (e) {
    return false;
  }
}

async function cookieHeaderFor(url) {
  try {
    var cookies = await api.cookies.getAll({ url: url });
    if (!cookies || cookies.length === 0) return undefined;
    return cookies.map(function (c) { return c.name + "=" + c.value; }).join("; ");
  } catch (e) {
    return undefined;
  }
}

async function buildAddMessage(request) {
  var message = { type: "add", url: request.url, media: !!request.media };
  if (request.referrer) message.referrer = request.referrer;
  if (request.filename) message.filename = request.filename;
  if (request.withCookies) {
    var cookies = await cookieHeaderFor(request.url);
    if (cookies) message.cookies = cookies;
  }
  message.userAgent = globalThis.navigator ? globalThis.navigator.userAgent : "";
  return message;
}

function callHost(message) {
  return api.runtime.sendNativeMessage(HOST_NAME, message);
}

// True when the program accepted the download.
async function sendAdd(request) {
  var message = await buildAddMessage(request);
  try {
    var reply = await callHost(message);
    return !!(reply && reply.ok === true);
  } catch (e) {
    console.warn("QVN: native host unavailable");
    return false;
  }
}

async function ignoreFailure(call) {
  try {
    await call();
  } catch (e) {
    // The browser's own download carries on either way.
  }
}

// The page that started a download: its referrer, else its tab's page when the browser names the
// tab; empty when neither is known.
async function startingPageOf(item) {
  if (isHttpUrl(item.referrer)) return item.referrer;
  if (typeof item.tabId !== "number" || item.tabId < 0 || !api.tabs) return "";
  try {
    var tab = await api.tabs.get(item.tabId);
    return tab && isHttpUrl(tab.url) ? tab.url : "";
  } catch (e) {
    return "";
  }
}

async function captureDownload(item) {
  var settings = await api.storage.local.get(STORAGE_DEFAULTS);
  if (settings.enabled === false || handledDownloads.has(item.id)) return;
  var url = item.finalUrl || item.url;
  if (!isHttpUrl(url)) return;
  if (item.state && item.state !== "in_progress") return;
  var minSizeKB = Number(settings.minSizeKB) || 0;
  if (minSizeKB > 0 && item.totalBytes > 0 && item.totalBytes < minSizeKB * 1024) return;
  var name = lastPathComponent(item.filename);
  if (skipList(settings.skipExt).indexOf(fileExtension(name)) >= 0) return;

  handledDownloads.add(item.id);
  await ignoreFailure(function () { return api.downloads.pause(item.id); });
  // A page can start a download of another site's address; the browser would hold that site's
  // SameSite and HttpOnly cookies back, so they go along only for the page's own site.
  var page = await startingPageOf(item);
  var accepted = await sendAdd({ url: url, referrer: item.referrer, filename: name, media: false,
                                 withCookies: page !== "" && sameSite(url, page) });
  if (accepted) {
    await ignoreFailure(function () { return api.downloads.cancel(item.id); });
    await ignoreFailure(function () { return api.downloads.erase({ id: item.id }); });
  } else {
    await ignoreFailure(function () { return api.downloads.resume(item.id); });
  }
}

var MENU_ENTRIES = [
  { id: "qvn-link", title: "Download with Quorvane", contexts: ["link"] },
  { id: "qvn-media", title: "Download media with Quorvane", contexts: ["video", "audio", "image"] },
  { id: "qvn-page", title: "Download video / audio from this page", contexts: ["page", "video", "audio"] },
];

async function createMenus() {
  await ignoreFailure(function () { return api.contextMenus.removeAll(); });
  MENU_ENTRIES.forEach(function (entry) {
    api.contextMenus.create({ id: entry.id, title: entry.title, contexts: entry.contexts }, function () {
      void (api.runtime.lastError);  // a menu that exists already after a quick restart is fine
    });
  });
}

async function onMenuClicked(info, tab) {
  var tabUrl = tab && tab.url ? tab.url : "";
  if (info.menuItemId === "qvn-page") {
    var pageUrl = info.pageUrl || tabUrl;
    if (!isHttpUrl(pageUrl)) return;
    await sendAdd({ url: pageUrl, media: true, withCookies: sameSite(pageUrl, tabUrl) });
    return;
  }
  var target = info.menuItemId === "qvn-link" ? info.linkUrl : info.menuItemId === "qvn-media" ? info.srcUrl : "";
  if (!isHttpUrl(target)) return;
  await sendAdd({ url: target, referrer: tabUrl, media: false, withCookies: sameSite(target, tabUrl) });
}

// Keeps the on-page buttons in step with the program's setting; unforced at most every 20 s.
async function syncVideoButton(force) {
  var now = Date.now();
  if (!force && now - lastSyncTime < SYNC_INTERVAL_MS) return;
  lastSyncTime = now;
  try {
    var reply = await callHost({ type: "settings" });
    if (reply && reply.ok === true && typeof reply.videoPopup === "boolean") {
      var stored = await api.storage.local.get({ videoButton: true });
      if (stored.videoButton !== reply.videoPopup) await api.storage.local.set({ videoButton: reply.videoPopup });
    }
  } catch (e) {
    // The program is not running; the buttons keep their last setting.
  }
}

async function ping() {
  try {
    var reply = await callHost({ type: "ping" });
    return { ok: !!(reply && reply.ok === true), version: reply ? reply.version : undefined };
  } catch (e) {
    return { ok: false, error: String(e && e.message ? e.message : e) };
  }
}

function senderTabUrl(sender) {
  return sender && sender.tab && sender.tab.url ? sender.tab.url : "";
}

// Answers a message from the popup or a content script; undefined when it has no reply.
async function handleMessage(message, sender) {
  if (message === "ping") return ping();
  if (message === "show") {
    await ignoreFailure(function () { return callHost({ type: "show" }); });
    return undefined;
  }
  if (!message || typeof message !== "object") return undefined;
  var tabUrl = senderTabUrl(sender);
  switch (message.type) {
    case "sync-popup":
      await syncVideoButton(message.force === true);
      return { ok: true };
    case "set-popup":
      lastSyncTime = Date.now();
      await ignoreFailure(function () { return callHost({ type: "setpopup", on: message.on === true }); });
      return undefined;
    case "add-url":
      if (!isHttpUrl(message.url)) return { ok: false };
      return { ok: await sendAdd({ url: message.url, referrer: message.referrer, media: false,
                                   withCookies: tabUrl !== "" && sameSite(message.url, tabUrl) }) };
    case "page-media":
      if (!isHttpUrl(message.url)) return { ok: false };
      // From the popup the address is the active tab's own; from a page, it must match its tab.
      return { ok: await sendAdd({ url: message.url, media: true,
                                   withCookies: tabUrl === "" || sameSite(message.url, tabUrl) }) };
    default:
      return undefined;
  }
}

function onMessage(message, sender, sendResponse) {
  handleMessage(message, sender).then(function (reply) {
    if (reply !== undefined) sendResponse(reply);
  });
  return true;
}

api.downloads.onCreated.addListener(function (item) { return captureDownload(item); });
api.contextMenus.onClicked.addListener(function (info, tab) { return onMenuClicked(info, tab); });
api.runtime.onInstalled.addListener(function () { createMenus(); });
api.runtime.onStartup.addListener(function () { createMenus(); });
api.runtime.onMessage.addListener(onMessage);
