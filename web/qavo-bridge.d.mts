// Type declarations for qavo-bridge.mjs, the ES module form of qavo-bridge.js.
import * as api from './qavo-bridge.js';

export * from './qavo-bridge.js';
export default api;
