/*
 * qavo-bridge.js: the page side of the game app host's message protocol.
 *
 * A game page asks the host for platform services by navigating to
 *   webpane://qavo?method=<name>&params=<encodeURIComponent(JSON of one object)>
 * and the host answers login, logout and pay by running
 *   window.<callback>('<reply JSON>')
 * This file turns that into promises. No build step, no dependencies: load it with a classic
 * <script> (it defines window.qavoBridge) or require() it (CommonJS, for node).
 */
(function (root, factory) {
  'use strict';
  var api = factory();
  if (typeof module === 'object' && module && module.exports) {
    module.exports = api;
  }
  // In a page, the default bridge lives at window.qavoBridge: the host's reply calls reach it
  // through that name (window.qavoBridge._reply.<key>).
  if (root && typeof root.document === 'object' && root.document && !root.qavoBridge) {
    api.createBridge({ window: root });
  }
})(typeof window !== 'undefined' ? window : typeof globalThis !== 'undefined' ? globalThis : this, function () {
  'use strict';

  var VERSION = '1.0.0';
  var DEFAULT_SCHEME = 'webpane';
  var DEFAULT_GLOBAL_NAME = 'qavoBridge';
  // How long a message iframe stays in the document: the host decides on the navigation
  // asynchronously, and removing the frame at once could cancel it before the host sees it.
  var IFRAME_LINGER_MS = 1000;

  var IDENTIFIER = /^[A-Za-z_$][A-Za-z0-9_$]*$/;

  // Operations the host answers, with their page message names.
  var ANSWERED = {
    login: { method: 'qavoLogin' },
    logout: { method: 'qavoLogout' },
    pay: { method: 'qavoPay' }
  };

  /**
   * The message URL for one request. The host form-URL decodes the arguments and then
   * percent-decodes `params` once more, so a "%" left in the JSON text would be decoded a second
   * time ("100%41" would arrive as "100A"). "%" can only occur inside JSON strings, where the
   * escape \u0025 means the same character, so writing it that way makes the second decoding a
   * no-op and every value arrives exactly as sent.
   */
  function buildMessageUrl(method, params, scheme) {
    var json = JSON.stringify(params === undefined ? {} : params);
    if (typeof json !== 'string') {
      throw new TypeError('params must be a JSON object');
    }
    json = json.replace(/%/g, '\\u0025');
    return (scheme || DEFAULT_SCHEME) + '://qavo?method=' + encodeURIComponent(method) +
      '&params=' + encodeURIComponent(json);
  }

  /**
   * The default transport: a fresh hidden iframe per message. Repeated location.href sets in
   * one task are coalesced by the browser into the last one; separate frames are not.
   */
  function createIframeTransport(win, lingerMs) {
    var linger = typeof lingerMs === 'number' ? lingerMs : IFRAME_LINGER_MS;
    return function iframeTransport(url) {
      var doc = win && win.document;
      if (!doc) {
        throw new Error('qavoBridge: no document to send the message from');
      }
      var frame = doc.createElement('iframe');
      frame.style.display = 'none';
      frame.setAttribute('aria-hidden', 'true');
      frame.src = url;
      (doc.body || doc.documentElement).appendChild(frame);
      win.setTimeout(function () {
        if (frame.parentNode) {
          frame.parentNode.removeChild(frame);
        }
      }, linger);
    };
  }

  function isPlainObject(value) {
    return value !== null && typeof value === 'object' && !Array.isArray(value);
  }

  function replyError(reply, text) {
    var error = new Error(text);
    error.name = 'QavoBridgeError';
    error.reply = reply;
    return error;
  }

  function timeoutError(operation, ms) {
    var error = new Error('qavoBridge: ' + operation + ' got no reply within ' + ms + ' ms');
    error.name = 'QavoBridgeTimeoutError';
    error.code = 'TIMEOUT';
    return error;
  }

  // Reads one reply: the host passes the JSON text as a string; an object is accepted too.
  function parseReply(raw) {
    if (isPlainObject(raw)) {
      return raw;
    }
    if (typeof raw !== 'string') {
      throw replyError(null, 'qavoBridge: reply is not JSON text');
    }
    var reply;
    try {
      reply = JSON.parse(raw);
    } catch (e) {
      throw replyError(null, 'qavoBridge: reply is not valid JSON: ' + e.message);
    }
    if (!isPlainObject(reply)) {
      throw replyError(null, 'qavoBridge: reply is not a JSON object');
    }
    return reply;
  }

  function failureText(reply) {
    var text = typeof reply.message === 'string' ? reply.message
      : typeof reply.error === 'string' ? reply.error : null;
    return text !== null && text !== '' ? text : 'request failed';
  }

  function checkTimeout(options) {
    if (options === undefined || options === null) {
      return undefined;
    }
    if (!isPlainObject(options)) {
      throw new TypeError('options must be an object');
    }
    var ms = options.timeoutMs;
    if (ms === undefined || ms === null) {
      return undefined;
    }
    if (typeof ms !== 'number' || !(ms >= 0) || ms === Infinity) {
      throw new TypeError('timeoutMs must be a finite number >= 0');
    }
    return ms;
  }

  /**
   * Creates a bridge.
   * options.window       the page's window (default: the global window)
   * options.globalName   where the bridge is reachable from the window (default "qavoBridge");
   *                      the host calls back into window.<globalName>._reply.<key>
   * options.transport    function(url) sending one message (default: a hidden iframe)
   * options.scheme       the host's message scheme (default "webpane")
   * options.timeoutMs    default reply timeout for login/logout/pay, 0 = wait for ever
   * options.setTimeout / options.clearTimeout   timers (default: the window's)
   */
  function createBridge(options) {
    options = options || {};
    var win = options.window || (typeof window !== 'undefined' ? window : undefined);
    var globalName = options.globalName || DEFAULT_GLOBAL_NAME;
    if (!IDENTIFIER.test(globalName)) {
      throw new TypeError('globalName must be a JavaScript identifier: ' + globalName);
    }
    var scheme = options.scheme || DEFAULT_SCHEME;
    var transport = options.transport || createIframeTransport(win, options.iframeLingerMs);
    var defaultTimeoutMs = options.timeoutMs || 0;
    var timers = {
      set: options.setTimeout || function (fn, ms) { return (win || globalThis).setTimeout(fn, ms); },
      clear: options.clearTimeout || function (id) { return (win || globalThis).clearTimeout(id); }
    };

    var nextKey = 1;
    var queues = { login: [], logout: [], pay: [] };
    var busy = { login: false, logout: false, pay: false };
    var reply = {};

    function send(method, params) {
      transport(buildMessageUrl(method, params, scheme));
    }

    // Starts the next queued request of an operation, if the operation is idle.
    function pump(operation) {
      if (busy[operation] || queues[operation].length === 0) {
        return;
      }
      busy[operation] = true;
      start(operation, queues[operation].shift());
    }

    function start(operation, request) {
      var key = operation + nextKey++;
      var settled = false;
      var timer = null;

      function settle(fn, value) {
        if (settled) {
          return;
        }
        settled = true;
        if (timer !== null) {
          timers.clear(timer);
        }
        fn(value);
        busy[operation] = false;
        pump(operation);
      }

      reply[key] = function (raw) {
        delete reply[key];
        var parsed;
        try {
          parsed = parseReply(raw);
        } catch (e) {
          settle(request.reject, e);
          return;
        }
        if (parsed.success === true) {
          settle(request.resolve, parsed);
        } else {
          settle(request.reject, replyError(parsed, failureText(parsed)));
        }
      };

      var params = { callback: globalName + '._reply.' + key };
      var extra = request.params || {};
      Object.keys(extra).forEach(function (name) {
        if (name !== 'callback') {
          params[name] = extra[name];
        }
      });

      try {
        send(ANSWERED[operation].method, params);
      } catch (e) {
        delete reply[key];
        settle(request.reject, e);
        return;
      }

      var ms = request.timeoutMs === undefined ? defaultTimeoutMs : request.timeoutMs;
      if (ms > 0) {
        timer = timers.set(function () {
          timer = null;
          // A late reply may still come; it is swallowed so the page sees no error for it.
          reply[key] = function () { delete reply[key]; };
          settle(request.reject, timeoutError(operation, ms));
        }, ms);
      }
    }

    function request(operation, params, callOptions) {
      return new Promise(function (resolve, reject) {
        var timeoutMs = checkTimeout(callOptions);
        queues[operation].push({
          params: params,
          timeoutMs: timeoutMs,
          resolve: resolve,
          reject: reject
        });
        pump(operation);
      });
    }

    // Requests the host does not answer: done once the message is sent.
    function notify(method, params) {
      return new Promise(function (resolve) {
        send(method, params || {});
        resolve();
      });
    }

    var bridge = {
      version: VERSION,
      _reply: reply,

      init: function () { return notify('qavoInit'); },

      login: function (callOptions) {
        return request('login', null, callOptions);
      },

      logout: function (callOptions) {
        return request('logout', null, callOptions);
      },

      pay: function (order, callOptions) {
        if (!isPlainObject(order)) {
          return Promise.reject(new TypeError('pay(order): order must be an object'));
        }
        if (order.item !== undefined && !isPlainObject(order.item)) {
          return Promise.reject(new TypeError('pay(order): order.item must be an object'));
        }
        return request('pay', order, callOptions);
      },

      recordLogin: function () { return notify('qavoRecordLogin'); },

      recordRegistration: function () { return notify('qavoRecordRegistration'); },

      openExternalBrowser: function (url) {
        if (typeof url !== 'string' || !/^https?:\/\/[^\s]/i.test(url)) {
          return Promise.reject(new TypeError('openExternalBrowser(url): url must be an http or https address'));
        }
        return notify('openExternalBrowser', { url: url });
      },

      // Number of requests of an operation waiting behind the one in flight.
      pending: function (operation) {
        if (!queues[operation]) {
          throw new TypeError('unknown operation: ' + operation);
        }
        return queues[operation].length + (busy[operation] ? 1 : 0);
      },

      createBridge: createBridge,
      buildMessageUrl: buildMessageUrl
    };

    if (win) {
      win[globalName] = bridge;
    }
    return bridge;
  }

  return {
    VERSION: VERSION,
    createBridge: createBridge,
    createIframeTransport: createIframeTransport,
    buildMessageUrl: buildMessageUrl
  };
});
