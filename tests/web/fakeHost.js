'use strict';
// A stand-in for the app host's two ends of the page protocol: it decodes a message URL the way
// the web view component and the page message bridge do, and answers by running the same
// JavaScript text the host runs, in a context whose `window` is the fake window.

const vm = require('node:vm');

// Percent escapes become bytes read as UTF-8; a "%" not followed by two hex digits stays.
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

// The whole receiving side: the bridge's second decoding of params, then the JSON object.
function receive(url) {
  const { scheme, path, args } = parseMessageUrl(url);
  const text = percentDecode(args.params === undefined ? '{}' : args.params, false);
  return { scheme, path, method: args.method, params: JSON.parse(text), args };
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

const CALLBACK_NAME = /^[A-Za-z_$][A-Za-z0-9_$]*(\.[A-Za-z_$][A-Za-z0-9_$]*)*$/;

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
    if (!CALLBACK_NAME.test(callback)) throw new Error('host would refuse callback ' + callback);
    vm.runInContext(replyCall(callback, JSON.stringify(replyObject)), this.context);
  }
}

// Lets promise reactions run.
function flush() { return new Promise((resolve) => setImmediate(resolve)); }

module.exports = { percentDecode, parseMessageUrl, receive, replyCall, FakePage, flush, CALLBACK_NAME };
