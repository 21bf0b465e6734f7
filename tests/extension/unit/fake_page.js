"use strict";
// A page for the content script: just enough of the DOM for it to attach its video pills, with
// shadow roots that keep their children out of the page's queries as a browser does.

class FakeNode {
  constructor(ownerDocument, tagName) {
    this.ownerDocument = ownerDocument;
    this.tagName = tagName ? tagName.toUpperCase() : "";
    this.childNodes = [];
    this.parentNode = null;
    this.listeners = [];
    this.attributes = {};
    this.style = {};
    this.className = "";
    this.text = "";
    this.shadowRoot = null;
  }
  get classList() {
    const node = this;
    const names = () => node.className.split(/\s+/).filter(Boolean);
    return {
      add: (name) => { if (!names().includes(name)) node.className = [...names(), name].join(" "); },
      remove: (name) => { node.className = names().filter((n) => n !== name).join(" "); },
      contains: (name) => names().includes(name),
    };
  }
  get textContent() {
    return this.text + this.childNodes.map((c) => c.textContent).join("");
  }
  set textContent(value) {
    this.childNodes.forEach((c) => { c.parentNode = null; });
    this.childNodes = [];
    this.text = String(value);
  }
  get parentElement() {
    return this.parentNode && this.parentNode.tagName ? this.parentNode : null;
  }
  get isConnected() {
    let node = this;
    while (node.parentNode || node.host) node = node.parentNode || node.host;
    return node === this.ownerDocument;
  }
  get offsetWidth() { return 96; }
  setAttribute(name, value) { this.attributes[name] = String(value); }
  getAttribute(name) { return name in this.attributes ? this.attributes[name] : null; }
  appendChild(child) {
    if (child.parentNode) child.remove();
    child.parentNode = this;
    this.childNodes.push(child);
    return child;
  }
  append(...children) { children.forEach((c) => this.appendChild(c)); }
  insertBefore(child, before) {
    this.appendChild(child);
    if (before) {
      this.childNodes.pop();
      this.childNodes.splice(this.childNodes.indexOf(before), 0, child);
    }
    return child;
  }
  remove() {
    if (!this.parentNode) return;
    const siblings = this.parentNode.childNodes;
    siblings.splice(siblings.indexOf(this), 1);
    this.parentNode = null;
  }
  attachShadow(options) {
    const root = new FakeNode(this.ownerDocument, "");
    root.host = this;
    root.mode = options.mode;
    this.ownerDocument.shadowRoots.push(root);
    if (options.mode === "open") this.shadowRoot = root;
    return root;
  }
  addEventListener(type, listener) { this.listeners.push({ type, listener }); }
  // Runs the listeners of the target and its ancestors, as a bubbling event would.
  dispatchEvent(event) {
    const full = { preventDefault() {}, stopPropagation() {}, ...event };
    for (let node = this; node; node = node.parentNode || node.host) {
      node.listeners.filter((l) => l.type === full.type).forEach((l) => l.listener(full));
    }
  }
  matches(selector) {
    return selector.split(",").map((s) => s.trim()).some((s) =>
      s.startsWith(".") ? this.classList.contains(s.slice(1)) : this.tagName === s.toUpperCase());
  }
  // Light-tree descendants only: what a page script's query reaches.
  querySelectorAll(selector) {
    const found = [];
    const walk = (node) => node.childNodes.forEach((child) => {
      if (child.matches(selector)) found.push(child);
      walk(child);
    });
    walk(this);
    return found;
  }
  querySelector(selector) { return this.querySelectorAll(selector)[0] || null; }
}

// A document holding `videos` (each { width, height } at the page's top left) in the body.
function makeFakePage({ videos = [] } = {}) {
  const document = new FakeNode(null, "");
  document.ownerDocument = document;
  document.shadowRoots = [];
  document.createElement = (tag) => new FakeNode(document, tag);
  document.createElementNS = (ns, tag) => new FakeNode(document, tag);
  document.documentElement = document.appendChild(new FakeNode(document, "html"));
  document.head = document.documentElement.appendChild(new FakeNode(document, "head"));
  document.body = document.documentElement.appendChild(new FakeNode(document, "body"));
  const videoElements = videos.map(({ width, height }) => {
    const video = document.body.appendChild(new FakeNode(document, "video"));
    video.currentSrc = "https://cdn.site.test/clip.mp4";
    video.getBoundingClientRect = () => ({ left: 0, top: 0, width, height, right: width, bottom: height });
    return video;
  });
  const window = {
    scrollX: 0, scrollY: 0, innerHeight: 800,
    addEventListener() {},
  };
  class MutationObserver { observe() {} }
  return { document, window, location: { href: "https://site.test/post", hostname: "site.test" }, MutationObserver,
           videos: videoElements };
}

module.exports = { makeFakePage };
