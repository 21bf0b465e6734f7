"use strict";
// The browsers derive the extension's id from the key in its manifest; the host manifests allow
// exactly that id. Both sides must agree, or no browser lets the extension reach the program.
const test = require("node:test");
const assert = require("node:assert/strict");
const crypto = require("node:crypto");
const fs = require("node:fs");
const path = require("node:path");
const { EXTENSION_DIR } = require("./fake_browser.js");

const header = fs.readFileSync(path.join(EXTENSION_DIR, "..", "src", "integration", "extension_ids.hpp"), "utf8");

function constant(name) {
  const match = header.match(new RegExp(name + "\\s*=\\s*((?:\\s*\"[^\"]*\")+);"));
  assert.ok(match, name);
  return [...match[1].matchAll(/"([^"]*)"/g)].map((m) => m[1]).join("");
}

function manifest() {
  const text = fs.readFileSync(path.join(EXTENSION_DIR, "manifest.json"), "utf8");
  return JSON.parse(text.replace(/^\uFEFF/, ""));
}

test("the id derived from the manifest's key is the one the host manifests allow", () => {
  const key = manifest().key;
  assert.equal(key, constant("EXTENSION_PUBLIC_KEY"));
  const der = Buffer.from(key, "base64");
  assert.equal(crypto.createPublicKey({ key: der, format: "der", type: "spki" }).asymmetricKeyDetails.modulusLength, 2048);
  const hex = crypto.createHash("sha256").update(der).digest("hex").slice(0, 32);
  const id = [...hex].map((d) => String.fromCharCode(97 + parseInt(d, 16))).join("");
  assert.equal(id, constant("CHROMIUM_EXTENSION_ID"));
});

test("the extension names the same host and Firefox id as the program", () => {
  assert.equal(manifest().browser_specific_settings.gecko.id, constant("FIREFOX_ADDON_ID"));
  const background = fs.readFileSync(path.join(EXTENSION_DIR, "background.js"), "utf8");
  assert.match(background, new RegExp(`var HOST_NAME = "${constant("NATIVE_HOST_NAME").replace(/\./g, "\\.")}";`));
});
