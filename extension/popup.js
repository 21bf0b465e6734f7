"use strict";
// The toolbar popup: capture settings, a send-this-tab button and the connection status.

var api = globalThis.browser || globalThis.chrome;
var DEFAULTS = { enabled: true, minSizeKB: 0, skipExt: "", videoButton: true };

function element(id) {
  return document.getElementById(id);
}

function sizeLimitValue(text) {
  var number = Number(text);
  return text === "" || isNaN(number) || number < 0 ? 0 : number;
}

function isHttpUrl(url) {
  return typeof url === "string" && /^https?:/i.test(url);
}

async function fillControls() {
  var settings = await api.storage.local.get(DEFAULTS);
  element("enabled").checked = settings.enabled !== false;
  element("videoButton").checked = settings.videoButton !== false;
  element("minSizeKB").value = settings.minSizeKB;
  element("skipExt").value = settings.skipExt;
}

function bindControls() {
  element("enabled").addEventListener("change", function (event) {
    api.storage.local.set({ enabled: event.target.checked });
  });
  element("videoButton").addEventListener("change", function (event) {
    var on = event.target.checked;
    api.storage.local.set({ videoButton: on });
    api.runtime.sendMessage({ type: "set-popup", on: on }).catch(function () {});
  });
  element("minSizeKB").addEventListener("change", function (event) {
    api.storage.local.set({ minSizeKB: sizeLimitValue(event.target.value) });
  });
  element("skipExt").addEventListener("change", function (event) {
    api.storage.local.set({ skipExt: event.target.value });
  });
  element("sendTab").addEventListener("click", sendActiveTab);
  element("openApp").addEventListener("click", function () {
    api.runtime.sendMessage("show").catch(function () {});
    window.close();
  });
}

async function sendActiveTab() {
  var button = element("sendTab");
  var tabs = await api.tabs.query({ active: true, currentWindow: true });
  var tab = tabs && tabs[0];
  if (!tab || !isHttpUrl(tab.url)) {
    button.textContent = "Open a video page first";
    return;
  }
  button.textContent = "Sending…";
  var reply = await api.runtime.sendMessage({ type: "page-media", url: tab.url }).catch(function () { return null; });
  if (reply && reply.ok === true) {
    button.textContent = "Sent to Quorvane";
    setTimeout(function () { window.close(); }, 700);
  } else {
    button.textContent = "App not reachable";
  }
}

async function showStatus() {
  await api.runtime.sendMessage({ type: "sync-popup", force: true }).catch(function () {});
  var stored = await api.storage.local.get({ videoButton: true });
  element("videoButton").checked = stored.videoButton !== false;
  var reply = await api.runtime.sendMessage("ping").catch(function () { return null; });
  element("status").textContent = reply && reply.ok === true
    ? "Connected · app " + reply.version
    : "App not reachable. In the app open Settings › Browser › Connect.";
}

bindControls();
fillControls().then(showStatus);
