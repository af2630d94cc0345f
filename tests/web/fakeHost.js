'use strict';
// A stand-in for the app host's two ends of the page protocol: it decodes a message URL the way
// the web view component and the page message bridge do, and answers by running the same
// JavaScript text the host runs, in a context whose `window` is the fake window.

const vm = require('node:vm');

// The web view's form decoding: percent escapes become bytes read as UTF-8 (a byte that is no
// UTF-8 becomes U+FFFD); a "%" not followed by two hex digits stays.
function percentDecode(text, plusIsBlank) {
  const bytes = [];
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (c === '%' && /^[0-9A-Fa-f]{2}$/.test(text.slice(i + 1, i + 3))) {
      bytes.push(parseInt(text.slice(i + 1, i + 3), 16));
      i += 2;
    } else if (c === '+' && plusIsBlank) {
      bytes.push(0x20);
    } else {
      const ch = String.fromCodePoint(text.codePointAt(i));
      for (const b of Buffer.from(ch, 'utf8')) bytes.push(b);
      i += ch.length - 1;
    }
  }
  return Buffer.from(bytes).toString('utf8');
}

// What the component raises for a message navigation: scheme, path and form-decoded args.
function parseMessageUrl(url) {
  const schemeEnd = url.indexOf('://');
  if (schemeEnd < 0) throw new Error('not a message URL: ' + url);
  const scheme = url.slice(0, schemeEnd);
  const rest = url.slice(schemeEnd + 3);
  const q = rest.indexOf('?');
  const path = q < 0 ? rest : rest.slice(0, q);
  const args = {};
  if (q >= 0) {
    for (const part of rest.slice(q + 1).split('&')) {
      const eq = part.indexOf('=');
      const key = percentDecode(eq < 0 ? part : part.slice(0, eq), true);
      const value = percentDecode(eq < 0 ? '' : part.slice(eq + 1), true);
      args[key] = key in args ? args[key] + ',' + value : value;
    }
  }
  return { scheme, path, args };
}

// The bridge's second decoding of params: a run of escapes decodes character by character; an
// escape that does not begin a whole UTF-8 character stays as it is ("%FF" stays "%FF"), and so
// does every other "%" and "+".
function decodeParams(text) {
  const strict = new TextDecoder('utf-8', { fatal: true });
  const isEscape = (i) => text[i] === '%' && /^[0-9A-Fa-f]{2}$/.test(text.slice(i + 1, i + 3));
  let out = '';
  let i = 0;
  while (i < text.length) {
    if (!isEscape(i)) {
      out += text[i++];
      continue;
    }
    const start = i;
    const bytes = [];
    for (; isEscape(i); i += 3) bytes.push(parseInt(text.slice(i + 1, i + 3), 16));
    for (let k = 0; k < bytes.length;) {
      const lead = bytes[k];
      const length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      let character = null;
      if (k + length <= bytes.length) {
        try { character = strict.decode(Uint8Array.from(bytes.slice(k, k + length))); } catch { character = null; }
      }
      if (character !== null) {
        out += character;
        k += length;
      } else {
        out += text.slice(start + 3 * k, start + 3 * k + 3);
        k += 1;
      }
    }
  }
  return out;
}

// The whole receiving side: the bridge's second decoding of params, then the JSON object.
function receive(url) {
  const { scheme, path, args } = parseMessageUrl(url);
  const text = decodeParams(args.params === undefined ? '{}' : args.params);
  return { scheme, path, method: args.method, text, params: JSON.parse(text), args };
}

// The reply call: "window." + callback + "('" + escaped JSON + "')".
function replyCall(callback, json) {
  let escaped = '';
  for (const ch of json) {
    switch (ch) {
      case '\\': escaped += '\\\\'; break;
      case "'": escaped += "\\'"; break;
      case '\n': escaped += '\\n'; break;
      case '\r': escaped += '\\r'; break;
      case '\u2028': escaped += '\\u2028'; break;
      case '\u2029': escaped += '\\u2029'; break;
      default: escaped += ch;
    }
  }
  return 'window.' + callback + "('" + escaped + "')";
}

// The host's rule for callback names, with its lists of names from the cases the host's own
// tests hold it to: identifiers joined by dots, the first none of the browser's globals, none a
// segment that walks to a prototype or a constructor.
const SHARED_CASES = require('../../testing/support/page-messages.json');
const BROWSER_GLOBALS = new Set(SHARED_CASES.callbackNames.browserGlobals);
const PROTOTYPE_SEGMENTS = new Set(SHARED_CASES.callbackNames.prototypeSegments);
function isValidCallbackName(name) {
  if (typeof name !== 'string' || !/^[A-Za-z_$][A-Za-z0-9_$]*(\.[A-Za-z_$][A-Za-z0-9_$]*)*$/.test(name)) return false;
  const segments = name.split('.');
  return !BROWSER_GLOBALS.has(segments[0]) && !segments.some((segment) => PROTOTYPE_SEGMENTS.has(segment));
}

// A fake page window with a recording transport and timers stepped by hand.
class FakePage {
  constructor() {
    // The host announces itself, as the desktop and Android hosts do.
    this.window = { qavoHost: {} };
    this.sent = [];
    this.now = 0;
    this.timers = [];
    this.context = vm.createContext({ window: this.window });
  }

  bridgeOptions(extra) {
    return Object.assign({
      window: this.window,
      transport: (url) => this.sent.push(url),
      setTimeout: (fn, ms) => {
        const timer = { at: this.now + ms, fn };
        this.timers.push(timer);
        return timer;
      },
      clearTimeout: (timer) => { this.timers = this.timers.filter((t) => t !== timer); }
    }, extra);
  }

  advance(ms) {
    const until = this.now + ms;
    for (;;) {
      const due = this.timers.filter((t) => t.at <= until).sort((a, b) => a.at - b.at)[0];
      if (!due) break;
      this.timers = this.timers.filter((t) => t !== due);
      this.now = due.at;
      due.fn();
    }
    this.now = until;
  }

  messages() { return this.sent.map(receive); }
  last() { return receive(this.sent[this.sent.length - 1]); }

  // Answers a received message as the host does; the reply object is written as JSON.
  answer(message, replyObject) {
    const callback = message.params.callback;
    if (!isValidCallbackName(callback)) throw new Error('host would refuse callback ' + callback);
    vm.runInContext(replyCall(callback, JSON.stringify(replyObject)), this.context);
  }
}

// Lets promise reactions run.
function flush() { return new Promise((resolve) => setImmediate(resolve)); }

module.exports = {
  percentDecode, decodeParams, parseMessageUrl, receive, replyCall, FakePage, flush, isValidCallbackName, SHARED_CASES
};
