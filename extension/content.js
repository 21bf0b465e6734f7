"use strict";
// On-page download buttons: a floating pill over each large enough video, and on YouTube a button
// in the watch page's action bar and a target in its Share panel.

var QVN_MEDIA_FILE = /^https?:.*\.(mp4|webm|mkv|mov|m4v|mp3|m4a|ogg)(\?|$)/i;
var QVN_ICON_PATH = "M12 3v11m0 0-4.5-4.5M12 14l4.5-4.5M5 20h14";
var QVN_MIN_WIDTH = 200;
var QVN_MIN_HEIGHT = 120;
var QVN_INSET = 12;
var QVN_HIDE_DELAY_MS = 1800;
var QVN_UPDATE_DELAY_MS = 400;
var QVN_LABEL_RESET_MS = 1600;

function qvnIsYouTubeHost(host) {
  host = String(host || "").toLowerCase();
  return host === "youtube.com" || host.endsWith(".youtube.com");
}

// A watch page's address reduced to its video parameter; anything else unchanged.
function qvnCanonicalPageAddress(pageUrl) {
  try {
    var url = new URL(pageUrl);
    if (!qvnIsYouTubeHost(url.hostname) || url.pathname !== "/watch") return pageUrl;
    var id = url.searchParams.get("v");
    if (!id) return pageUrl;
    return "https://www.youtube.com/watch?v=" + encodeURIComponent(id);
  } catch (e) {
    return pageUrl;
  }
}

// What to send for a video: a plain media file goes to the download engine, anything else (a
// stream, a player, no video at all) goes to the video engine with the page's address.
function qvnVideoMessage(source, pageUrl) {
  var onYouTube = false;
  try {
    onYouTube = qvnIsYouTubeHost(new URL(pageUrl).hostname);
  } catch (e) {
    onYouTube = false;
  }
  if (source && QVN_MEDIA_FILE.test(source) && !onYouTube) {
    return { type: "add-url", url: source, referrer: pageUrl };
  }
  return { type: "page-media", url: qvnCanonicalPageAddress(pageUrl) };
}

// Where the pill goes, in page coordinates: 12 pixels inside the video's top-right corner; null
// when the video is too small or wholly outside the viewport.
function qvnPillPosition(rect, scroll, viewportHeight, pillWidth) {
  if (rect.width < QVN_MIN_WIDTH || rect.height < QVN_MIN_HEIGHT) return null;
  if (rect.bottom < 0 || rect.top > viewportHeight) return null;
  return {
    top: scroll.y + rect.top + QVN_INSET,
    left: scroll.x + rect.right - pillWidth - QVN_INSET,
  };
}

// Coalesces many calls within `delay` into one run of `action`.
function qvnCoalesce(action, delay, schedule) {
  var pending = false;
  return function () {
    if (pending) return;
    pending = true;
    schedule(function () {
      pending = false;
      action();
    }, delay);
  };
}

// The pill's styles live inside its closed shadow root, where page styles cannot reach them.
var QVN_PILL_STYLE = [
  ".qvn-pill{position:absolute;z-index:2147483646;display:flex;align-items:center;gap:4px;padding:3px 8px 3px 6px;",
  "border-radius:999px;border:1px solid rgba(255,255,255,.28);background:rgba(28,28,30,.62);color:#fff;font-weight:600;",
  "font-size:11px;line-height:1.1;letter-spacing:.1px;font-family:-apple-system,BlinkMacSystemFont,\"Segoe UI\",Inter,system-ui,sans-serif;",
  "-webkit-backdrop-filter:blur(18px) saturate(1.6);backdrop-filter:blur(18px) saturate(1.6);box-shadow:0 3px 12px rgba(0,0,0,.28);",
  "cursor:pointer;user-select:none;-webkit-user-select:none;opacity:0;transform:translateY(-4px);",
  "transition:opacity .18s ease,transform .18s ease,background .15s ease}",
  ".qvn-pill:hover{background:rgba(10,132,255,.88)}",
  ".qvn-pill.qvn-show{opacity:1;transform:none}",
  ".qvn-x{margin-left:2px;opacity:.7;font-weight:400;padding:0 2px}",
  ".qvn-x:hover{opacity:1}",
].join("");

// The pill's host in the page: nothing to find by class or id, and inline rules that win over
// every page rule, so the page can neither hide, enlarge nor move it.
var QVN_HOST_STYLE = "all:initial!important;position:absolute!important;top:0!important;left:0!important;" +
  "width:0!important;height:0!important;margin:0!important;padding:0!important;border:0!important;" +
  "overflow:visible!important;display:block!important;visibility:visible!important;opacity:1!important;" +
  "transform:none!important;z-index:2147483646!important;pointer-events:auto!important";

// The site buttons join the site's own markup, so their styles go into the page.
var QVN_SITE_STYLE = [
  ".qvn-share-target .qvn-label{white-space:nowrap}",
  ".qvn-yt-btn{display:inline-flex;align-items:center;gap:6px;height:36px;padding:0 16px;margin-left:8px;border:none;",
  "border-radius:18px;background:#0a84ff;color:#fff;font-weight:500;font-size:14px;line-height:36px;",
  "font-family:Roboto,Arial,sans-serif;cursor:pointer}",
  ".qvn-yt-btn:hover{background:#0070e0}",
  ".qvn-share-target{display:inline-flex;flex-direction:column;align-items:center;width:76px;margin:0 4px;padding:0;",
  "border:none;background:none;color:#0f0f0f;font-weight:400;font-size:13px;line-height:18px;",
  "font-family:Roboto,Arial,sans-serif;cursor:pointer}",
  "html[dark] .qvn-share-target{color:#f1f1f1}",
  ".qvn-circle{width:60px;height:60px;border-radius:50%;display:flex;align-items:center;justify-content:center;",
  "margin-bottom:14px;background:linear-gradient(#3aa0ff,#0a6cff);color:#fff;box-shadow:inset 0 1px 0 rgba(255,255,255,.35)}",
  ".qvn-share-target:hover .qvn-circle{filter:brightness(1.08)}",
].join("");

function qvnStartContentScript(api) {
  var enabled = true;
  var pills = new Map();
  var dismissed = new WeakSet();

  function icon(size) {
    var ns = "http://www.w3.org/2000/svg";
    var svg = document.createElementNS(ns, "svg");
    svg.setAttribute("viewBox", "0 0 24 24");
    svg.setAttribute("width", String(size));
    svg.setAttribute("height", String(size));
    svg.setAttribute("aria-hidden", "true");
    var path = document.createElementNS(ns, "path");
    path.setAttribute("d", QVN_ICON_PATH);
    path.setAttribute("fill", "none");
    path.setAttribute("stroke", "currentColor");
    path.setAttribute("stroke-width", "2.4");
    path.setAttribute("stroke-linecap", "round");
    path.setAttribute("stroke-linejoin", "round");
    svg.appendChild(path);
    return svg;
  }

  function label(text) {
    var span = document.createElement("span");
    span.className = "qvn-label";
    span.textContent = text;
    return span;
  }

  function styleElement(text) {
    var style = document.createElement("style");
    style.textContent = text;
    return style;
  }

  function addSiteStyle() {
    (document.head || document.documentElement).appendChild(styleElement(QVN_SITE_STYLE));
  }

  function send(video, labelElement) {
    var source = video ? video.currentSrc || video.getAttribute("src") || "" : "";
    var message = qvnVideoMessage(source, location.href);
    var previous = labelElement.textContent;
    function show(text) {
      labelElement.textContent = text;
      setTimeout(function () { labelElement.textContent = previous; }, QVN_LABEL_RESET_MS);
    }
    Promise.resolve()
      .then(function () { return api.runtime.sendMessage(message); })
      .then(function (reply) { show(reply && reply.ok === true ? "Sent ✓" : "App not reachable"); },
            function () { show("App not reachable"); });
  }

  function place(video, pill) {
    var position = qvnPillPosition(video.getBoundingClientRect(), { x: window.scrollX, y: window.scrollY },
                                   window.innerHeight, pill.offsetWidth);
    if (!position) {
      pill.classList.remove("qvn-show");
      return false;
    }
    pill.style.top = position.top + "px";
    pill.style.left = position.left + "px";
    return true;
  }

  function attachPill(video) {
    if (pills.has(video) || dismissed.has(video) || !document.body) return;
    var host = document.createElement("div");
    host.setAttribute("style", QVN_HOST_STYLE);
    var root = host.attachShadow({ mode: "closed" });
    var pill = document.createElement("div");
    pill.className = "qvn-pill";
    var text = label("Download video");
    var close = document.createElement("span");
    close.className = "qvn-x";
    close.title = "Hide";
    close.textContent = "✕";
    pill.append(icon(12), text, close);
    var hideTimer = 0;

    function showPill() {
      if (!enabled) return;
      clearTimeout(hideTimer);
      if (place(video, pill)) pill.classList.add("qvn-show");
    }
    function hidePill() {
      clearTimeout(hideTimer);
      hideTimer = setTimeout(function () { pill.classList.remove("qvn-show"); }, QVN_HIDE_DELAY_MS);
    }

    pill.addEventListener("click", function (event) {
      event.preventDefault();
      event.stopPropagation();
      // Only the user's own click counts; a page script clicking the pill sends nothing.
      if (!event.isTrusted) return;
      if (event.target === close) {
        dismissed.add(video);
        pills.delete(video);
        host.remove();
        return;
      }
      send(video, text);
    }, true);
    pill.addEventListener("pointerenter", showPill);
    pill.addEventListener("pointerleave", hidePill);
    var hoverTargets = [video, video.parentElement].filter(Boolean);
    hoverTargets.forEach(function (target) {
      target.addEventListener("pointerenter", showPill);
      target.addEventListener("pointermove", showPill);
      target.addEventListener("pointerleave", hidePill);
    });
    video.addEventListener("play", function () {
      showPill();
      hidePill();
    });
    root.append(styleElement(QVN_PILL_STYLE), pill);
    document.body.appendChild(host);
    pills.set(video, { host: host, pill: pill });
  }

  function siteButtonClick(labelElement, stop) {
    return function (event) {
      event.preventDefault();
      if (stop) event.stopPropagation();
      if (!event.isTrusted) return;
      send(null, labelElement);
    };
  }

  function addYouTubeButtons() {
    if (!enabled || !qvnIsYouTubeHost(location.hostname)) return;
    var bar = document.querySelector("ytd-watch-metadata #top-level-buttons-computed");
    if (bar && !bar.querySelector(".qvn-yt-btn")) {
      var button = document.createElement("button");
      button.className = "qvn-yt-btn";
      var buttonLabel = label("Download");
      button.append(icon(12), buttonLabel);
      button.addEventListener("click", siteButtonClick(buttonLabel, false));
      bar.appendChild(button);
    }
    var panel = document.querySelector("yt-unified-share-panel-renderer, ytd-unified-share-panel-renderer");
    if (panel && !panel.querySelector(".qvn-share-target")) {
      var list = panel.querySelector("yt-third-party-share-target-section-renderer #contents");
      if (list) {
        var target = document.createElement("button");
        target.className = "qvn-share-target";
        target.title = "Download with Quorvane";
        var circle = document.createElement("div");
        circle.className = "qvn-circle";
        circle.appendChild(icon(28));
        var targetLabel = label("Download");
        target.append(circle, targetLabel);
        target.addEventListener("click", siteButtonClick(targetLabel, true));
        list.insertBefore(target, list.querySelector("yt-share-target-renderer") || list.firstChild);
      }
    }
  }

  function removeEverything() {
    pills.forEach(function (entry) { entry.host.remove(); });
    pills.clear();
    document.querySelectorAll(".qvn-yt-btn, .qvn-share-target").forEach(function (node) { node.remove(); });
  }

  function update() {
    if (enabled) document.querySelectorAll("video").forEach(attachPill);
    pills.forEach(function (entry, video) {
      if (!video.isConnected) {
        entry.host.remove();
        pills.delete(video);
      }
    });
    placeShownPills();
    addYouTubeButtons();
  }

  function placeShownPills() {
    pills.forEach(function (entry, video) {
      if (entry.pill.classList.contains("qvn-show")) place(video, entry.pill);
    });
  }

  addSiteStyle();
  new MutationObserver(qvnCoalesce(update, QVN_UPDATE_DELAY_MS, setTimeout))
    .observe(document.documentElement, { childList: true, subtree: true });
  window.addEventListener("scroll", placeShownPills, { passive: true });
  window.addEventListener("resize", update);
  api.storage.onChanged.addListener(function (changes, area) {
    if (area !== "local" || !changes.videoButton) return;
    enabled = changes.videoButton.newValue !== false;
    if (enabled) update();
    else removeEverything();
  });
  Promise.resolve()
    .then(function () { return api.runtime.sendMessage({ type: "sync-popup" }); })
    .catch(function () {});
  api.storage.local.get({ videoButton: true }).then(function (stored) {
    enabled = stored.videoButton !== false;
    update();
  }, update);
}

if (typeof window !== "undefined" && typeof document !== "undefined" && !window.__qvnContent) {
  window.__qvnContent = true;
  qvnStartContentScript(globalThis.browser || globalThis.chrome);
}
