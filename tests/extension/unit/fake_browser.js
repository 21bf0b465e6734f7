"use strict";
// A small stand-in for the browser's extension interface: it records every call the extension
// makes, answers native messages through a test's own host function, and lets a test fire the
// browser's events.
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const EXTENSION_DIR = path.join(__dirname, "..", "..", "..", "extension");

function event() {
  const listeners = [];
  return {
    addListener: (fn) => listeners.push(fn),
    fire: (...args) => listeners.map((fn) => fn(...args)),
    listeners,
  };
}

// Objects made inside the script's context have that context's prototypes; tests compare plain copies.
function plain(value) {
  return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
}

function makeFakeBrowser({ host = async () => ({ ok: true }), cookies = {}, storage = {}, tabs = {},
                           pageReply = async () => ({ ok: true }) } = {}) {
  const calls = [];
  const store = { ...storage };
  const changed = event();
  const api = {
    storage: {
      local: {
        get: async (defaults) => ({ ...defaults, ...store }),
        set: async (values) => {
          const changes = {};
          for (const [key, value] of Object.entries(values)) {
            changes[key] = { oldValue: store[key], newValue: value };
            store[key] = value;
          }
          calls.push(["storage.set", plain(values)]);
          changed.fire(changes, "local");
        },
      },
      onChanged: changed,
    },
    runtime: {
      sendNativeMessage: async (name, message) => {
        calls.push(["native", name, plain(message)]);
        return host(message);
      },
      // From a content script to the background.
      sendMessage: async (message) => {
        calls.push(["message", plain(message)]);
        return pageReply(message);
      },
      onInstalled: event(),
      onStartup: event(),
      onMessage: event(),
      lastError: undefined,
    },
    tabs: {
      get: async (id) => {
        if (!tabs[id]) throw new Error(`No tab with id: ${id}.`);
        return tabs[id];
      },
    },
    downloads: {
      onCreated: event(),
      pause: async (id) => void calls.push(["pause", id]),
      cancel: async (id) => void calls.push(["cancel", id]),
      erase: async (query) => void calls.push(["erase", plain(query)]),
      resume: async (id) => void calls.push(["resume", id]),
    },
    contextMenus: {
      removeAll: async () => void calls.push(["menus.removeAll"]),
      create: (properties, done) => {
        calls.push(["menus.create", plain(properties)]);
        if (done) done();
      },
      onClicked: event(),
    },
    cookies: {
      getAll: async ({ url }) => {
        if (cookies[url] instanceof Error) throw cookies[url];
        return cookies[url] || [];
      },
    },
  };
  return { api, calls, store };
}

// Runs an extension script in a context of its own whose global `chrome` is the fake.
// `globals` adds names to the script's global scope (a page's window and document).
function loadScript(file, fake, { now = 1_000_000, globals = {} } = {}) {
  const clock = { now };
  const warnings = [];
  const context = vm.createContext({
    chrome: fake.api,
    console: { warn: (text) => warnings.push(text), log() {}, error() {} },
    navigator: { userAgent: "TestAgent/1.0" },
    URL,
    Date: { now: () => clock.now },
    setTimeout,
    clearTimeout,
    Promise,
    ...globals,
  });
  vm.runInContext(fs.readFileSync(path.join(EXTENSION_DIR, file), "utf8"), context, { filename: file });
  return { context, clock, warnings };
}

// Lets every pending promise of the script settle.
function settle() {
  return new Promise((resolve) => setImmediate(resolve));
}

module.exports = { makeFakeBrowser, loadScript, settle, plain, EXTENSION_DIR };
