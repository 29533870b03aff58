// The page's side of the message bridge with the app. A message is a JSON object
// {method, arguments, callBack?} sent as Base64 of its UTF-8 text. The app calls
// BrambleBridge.doCall('<payload>'); the page answers by navigating a hidden frame to
// <prefix>[SWVData]<payload>, which the app intercepts: "about:" on iPhone, iPad and iPod,
// "tuoba:" elsewhere. One message per navigation, at least 500 ms apart.
(function (global) {
  "use strict";

  var DATA_MARKER = "[SWVData]";
  var METHOD_MARKER = "[SWVMethod]";
  var PACING_MS = 500;
  var prefix = /iPhone|iPad|iPod/.test(navigator.userAgent) ? "about:" : "tuoba:";

  var replyHandlers = {};
  var lastSent = -Infinity; // when the last message left or is due to leave
  var frame = null;

  function encode(message) {
    var bytes = new TextEncoder().encode(JSON.stringify(message));
    var binary = "";
    for (var i = 0; i < bytes.length; i++) binary += String.fromCharCode(bytes[i]);
    return btoa(binary);
  }

  function decode(payload) {
    var binary = atob(payload);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return JSON.parse(new TextDecoder().decode(bytes));
  }

  function navigate(location) {
    if (!frame) {
      frame = document.createElement("iframe");
      frame.style.display = "none";
      frame.setAttribute("aria-hidden", "true");
      (document.body || document.documentElement).appendChild(frame);
    }
    frame.src = location;
  }

  function post(message) {
    var payload = encode(message);
    var now = Date.now();
    var due = Math.max(now, lastSent + PACING_MS);
    lastSent = due;
    var go = function () { navigate(prefix + DATA_MARKER + payload); };
    if (due <= now) go(); else setTimeout(go, due - now);
  }

  function lookup(path) {
    var target = global, owner = null;
    var parts = String(path).split(".");
    for (var i = 0; i < parts.length; i++) {
      if (target === null || target === undefined) return null;
      owner = target;
      target = target[parts[i]];
    }
    return typeof target === "function" ? { fn: target, owner: owner } : null;
  }

  function handle(message) {
    if (!message || typeof message.method !== "string") return;
    var args = Array.isArray(message.arguments) ? message.arguments : [];
    if (message.method.indexOf(METHOD_MARKER) >= 0) {
      var reply = replyHandlers[message.method];
      if (reply) reply.apply(null, args);
      return;
    }
    var found = lookup(message.method);
    if (!found) return;
    var result = found.fn.apply(found.owner, args);
    if (typeof message.callBack === "string" && message.callBack)
      post({ method: message.callBack, arguments: [result === undefined ? null : result] });
  }

  var bridge = {
    // Called by the app; the message is handled on the page's next turn.
    doCall: function (payload) {
      setTimeout(function () {
        var message;
        try { message = decode(payload); } catch (e) { return; }
        handle(message);
      }, 0);
    },
    // Sends method(args...) to the app; onReply, when given, receives the app's answer.
    call: function (method, args, onReply) {
      var message = { method: method, arguments: args || [] };
      if (onReply) {
        message.callBack = METHOD_MARKER + method;
        replyHandlers[message.callBack] = onReply;
      }
      post(message);
    },
    // A stand-in for the app in a desktop browser or a test harness may read the messages.
    encode: encode,
    decode: decode,
    prefix: prefix,
    filePattern: null,
    deviceReady: false
  };
  global.BrambleBridge = bridge;

  document.addEventListener("DOMContentLoaded", function () {
    bridge.call("___onDomReady", [global.BRAMBLE_DOCUMENT_VALUE || ""], function () {});
  });
  global.addEventListener("load", function () {
    bridge.call("___getFilePaths", [], function (paths) {
      var extensions = paths && Array.isArray(paths.extensions) ? paths.extensions : [];
      bridge.filePattern = new RegExp("\\.(" + extensions.map(function (e) {
        return String(e).replace(/[^A-Za-z0-9]/g, "");
      }).join("|") + ")$", "i");
      setTimeout(function () {
        bridge.deviceReady = true;
        bridge.call("___onDeviceReady", []);
      }, 1);
    });
  });
})(window);
