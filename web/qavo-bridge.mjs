// qavo-bridge.mjs: the ES module form of qavo-bridge.js, for `import` in node, bundlers and
// <script type="module">. The client itself lives in qavo-bridge.js, which registers its API
// where this module can read it, so both forms are one and the same code.
import './qavo-bridge.js';

const api = globalThis[Symbol.for('qavo-bridge')];

export const {
  VERSION, DEFAULT_TIMEOUTS, ERROR_CODES, createBridge, createIframeTransport, buildMessageUrl, isSystemLink
} = api;
export default api;
