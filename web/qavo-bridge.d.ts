// Type declarations for qavo-bridge.js, the page-side client of the game app host.

export interface CallOptions {
  /** Reject with a QavoBridgeTimeoutError when no reply came within this many ms; 0 waits for ever. */
  timeoutMs?: number;
}

export interface PaymentItem {
  itemId?: string;
  itemName?: string;
  /** A number, or a text holding one. The host uses 0.0 when absent. */
  unitPrice?: number | string;
  /** A whole number, or a text holding one. The host uses 0 when absent. */
  quantity?: number | string;
  imageUrl?: string;
  description?: string;
  /** Three-letter currency code; the host uses "USD" when absent. */
  currency?: string | null;
}

export interface PaymentOrder {
  /** The game's own order id; the pay reply carries it back. */
  orderId?: string;
  callbackUrl?: string;
  message?: string;
  item?: PaymentItem;
}

export interface LoginReply {
  success: true;
  token: string;
}

export interface LogoutReply {
  success: true;
}

export interface PayReply {
  success: true;
  orderId: string;
  paymentId: string;
  transactionUrl: string;
}

/** A failure reply as the host sent it: login and logout carry `message`, pay carries `error`. */
export interface FailureReply {
  success: false;
  message?: string | null;
  error?: string | null;
}

/** Rejection of login/logout/pay when the host answered with success false (or an unreadable reply). */
export interface QavoBridgeError extends Error {
  name: 'QavoBridgeError';
  /** The parsed reply; null when the reply could not be read. */
  reply: FailureReply | null;
}

/** Rejection when a call's timeout ran out before its reply came. */
export interface QavoBridgeTimeoutError extends Error {
  name: 'QavoBridgeTimeoutError';
  code: 'TIMEOUT';
}

export type Operation = 'login' | 'logout' | 'pay';

/** Sends one message URL to the host. */
export type Transport = (url: string) => void;

export interface BridgeOptions {
  /** The page's window (default: the global window). The bridge is stored on it under globalName. */
  window?: object;
  /** Name of the bridge on the window, a JavaScript identifier (default "qavoBridge"). */
  globalName?: string;
  /** How messages are sent (default: a fresh hidden iframe per message). */
  transport?: Transport;
  /** The host's message scheme (default "webpane"). */
  scheme?: string;
  /** Default reply timeout for login, logout and pay in ms; 0 (default) waits for ever. */
  timeoutMs?: number;
  /** How long a message iframe stays in the document, ms (default 1000). */
  iframeLingerMs?: number;
  setTimeout?: (fn: () => void, ms: number) => unknown;
  clearTimeout?: (id: unknown) => void;
}

export interface QavoBridge {
  readonly version: string;

  /** Asks the host to initialise the SDK again; resolves once sent. The host already does this at start. */
  init(): Promise<void>;
  /** Resolves with the login reply; rejects with QavoBridgeError carrying the host's message. */
  login(options?: CallOptions): Promise<LoginReply>;
  logout(options?: CallOptions): Promise<LogoutReply>;
  /** Resolves after the player has been to the payment page and the app has resumed. */
  pay(order: PaymentOrder, options?: CallOptions): Promise<PayReply>;
  /** Analytics records; resolve once sent. */
  recordLogin(): Promise<void>;
  recordRegistration(): Promise<void>;
  /** Opens an http or https address in the system browser; resolves once sent. */
  openExternalBrowser(url: string): Promise<void>;

  /** Requests of an operation in flight or waiting (one in flight per operation). */
  pending(operation: Operation): number;

  createBridge(options?: BridgeOptions): QavoBridge;
  buildMessageUrl(method: string, params?: object, scheme?: string): string;

  /** Reply callbacks the host calls; internal. */
  readonly _reply: Record<string, (replyJson: string) => void>;
}

export const VERSION: string;
export function createBridge(options?: BridgeOptions): QavoBridge;
export function createIframeTransport(win: object, lingerMs?: number): Transport;
export function buildMessageUrl(method: string, params?: object, scheme?: string): string;

declare global {
  interface Window {
    qavoBridge: QavoBridge;
  }
}
