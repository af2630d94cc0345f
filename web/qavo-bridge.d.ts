// Type declarations for qavo-bridge.js, the page-side client of the game app host.

export interface CallOptions {
  /** Reject with code "TIMEOUT" when no reply came within this many ms; 0 waits for ever. */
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
  /** The platform's own message, where it gave one. */
  reason?: string;
}

/**
 * Why a call was rejected:
 * TIMEOUT no reply within the call's timeout; FAILED the host answered with a failure;
 * BUSY the host answered that the operation is already under way; NOT_AVAILABLE no host to
 * answer (no reply in time and no host announced in the page, no document to send from, or the
 * mock cannot show its prompt);
 * INVALID_ARGUMENT bad input, nothing was sent; BAD_REPLY the reply was not a JSON object;
 * SEND_FAILED the transport threw.
 */
export type QavoBridgeErrorCode =
  'TIMEOUT' | 'FAILED' | 'BUSY' | 'NOT_AVAILABLE' | 'INVALID_ARGUMENT' | 'BAD_REPLY' | 'SEND_FAILED';

/** Every rejection of login, logout and pay, and of the other calls when sending failed. */
export interface QavoBridgeError extends Error {
  name: 'QavoBridgeError' | 'QavoBridgeTimeoutError';
  code: Exclude<QavoBridgeErrorCode, 'INVALID_ARGUMENT'>;
  /** The operation the error belongs to; null for the calls the host does not answer. */
  operation: Operation | null;
  /** The parsed failure reply (FAILED, BUSY); null otherwise. */
  reply: FailureReply | null;
  /** The platform's own message (the reply's `reason`); null when there is none. */
  reason: string | null;
}

/** Rejection when a call's timeout ran out before its reply came. */
export interface QavoBridgeTimeoutError extends QavoBridgeError {
  name: 'QavoBridgeTimeoutError';
  code: 'TIMEOUT';
  reply: null;
}

/** Rejection for bad input; nothing was sent. */
export interface QavoBridgeArgumentError extends TypeError {
  code: 'INVALID_ARGUMENT';
}

export type Operation = 'login' | 'logout' | 'pay';

/** Sends one message URL to the host. */
export type Transport = (url: string) => void;

/** Reply timeouts in ms per operation; 0 waits for ever. */
export interface Timeouts {
  login: number;
  logout: number;
  pay: number;
}

/** What a game server would learn from the payment callback (members of its body), reported by the mock. */
export interface MockPaymentOutcome {
  type: 'payment.confirmed' | 'payment.cancelled' | 'payment.refunded';
  paymentId: string;
  orderId: string;
  status: 'confirmed' | 'cancelled' | 'refunded';
  /** The total, unit price times quantity, with two decimals ("0.99"). */
  amount: string;
  currency: string;
  /** ISO-8601 UTC. */
  time: string;
}

/** Settings of the mock host (createBridge({ mock })). */
export interface MockOptions {
  /** Answer time of login and logout in ms (default 250). */
  delayMs?: number;
  /** The login token (default "mock-token-<n>"). */
  token?: string;
  /** Answer these operations with a failure carrying this text. */
  fail?: Partial<Record<Operation, string>>;
  /** The player's choice on the payment page (default: a Confirm/Cancel dialog in the page). */
  prompt?: (order: PaymentOrder) => 'confirmed' | 'cancelled' | Promise<'confirmed' | 'cancelled'>;
  /** Called with each payment's outcome, standing in for the game server's payment callback. */
  onPaymentOutcome?: (outcome: MockPaymentOutcome) => void;
  /** Opens a link for openExternalBrowser (default: window.open). */
  openUrl?: (url: string) => void;
}

/** The payment outcomes the mock plays. */
export type PaymentOutcomeName = 'declined' | 'pending-confirmed' | 'pending-cancelled' | 'refunded';

export interface BridgeOptions {
  /** The page's window (default: the global window). The bridge is stored on it under globalName. */
  window?: object;
  /** Name of the bridge on the window, a JavaScript identifier (default "qavoBridge"). */
  globalName?: string;
  /** How messages are sent (default: a fresh hidden iframe per message). */
  transport?: Transport;
  /** The host's message scheme (default "webpane"). */
  scheme?: string;
  /** Reply timeouts per operation (default login 60 s, logout 15 s, pay 15 min); 0 waits for ever. */
  timeouts?: Partial<Timeouts>;
  /** One reply timeout for the operations `timeouts` does not name. */
  timeoutMs?: number;
  /** Answer login, logout and pay in the page, without a host: true, or the mock's settings. */
  mock?: boolean | MockOptions;
  /**
   * With mock: platform outcomes as qavo-sandbox --outcome names them, "NAME" for every call or
   * "NAME:N" for the next N calls.
   */
  outcomes?: {
    login?: 'cancelled' | 'banned' | `${'cancelled' | 'banned'}:${number}`;
    payment?: PaymentOutcomeName | `${PaymentOutcomeName}:${number}`;
  };
  /** How long a message iframe stays in the document, ms (default 1000). */
  iframeLingerMs?: number;
  /** Timers (default: globalThis.setTimeout and clearTimeout). */
  setTimeout?: (fn: () => void, ms: number) => unknown;
  clearTimeout?: (id: unknown) => void;
}

export interface QavoBridge {
  readonly version: string;
  /** True for a bridge made with the mock option. */
  readonly mock: boolean;

  /** True when calls can be answered: a host announced itself in this page, or this is a mock. */
  isAvailable(): boolean;

  /** Asks the host to initialise the SDK again; resolves once sent. The host already does this at start. */
  init(): Promise<void>;
  /** Resolves with the login reply; rejects with a QavoBridgeError. */
  login(options?: CallOptions): Promise<LoginReply>;
  logout(options?: CallOptions): Promise<LogoutReply>;
  /**
   * Resolves once the payment was created and the player came back from the payment page,
   * whether they paid or not; the game server learns the outcome from the payment callback.
   */
  pay(order: PaymentOrder, options?: CallOptions): Promise<PayReply>;
  /** Analytics records; resolve once sent. */
  recordLogin(): Promise<void>;
  recordRegistration(): Promise<void>;
  /** Opens a link (http(s) with a host, mailto:, tel:, sms:) with the system's handler; resolves once sent. */
  openExternalBrowser(url: string): Promise<void>;

  /** Requests of an operation in flight or waiting (one in flight per operation). */
  pending(operation: Operation): number;
  /** The reply timeouts in force. */
  timeouts(): Timeouts;

  createBridge(options?: BridgeOptions): QavoBridge;
  buildMessageUrl(method: string, params?: object, scheme?: string): string;

  /** Reply callbacks the host calls; internal. */
  readonly _reply: Record<string, (replyJson: string) => void>;
}

export const VERSION: string;
export const DEFAULT_TIMEOUTS: Readonly<Timeouts>;
export const ERROR_CODES: Readonly<{ [C in QavoBridgeErrorCode]: C }>;
export function createBridge(options?: BridgeOptions): QavoBridge;
export function createIframeTransport(win: object, lingerMs?: number): Transport;
export function buildMessageUrl(method: string, params?: object, scheme?: string): string;
/** The host's rule for openExternalBrowser: an http(s) address with a host, or a mailto:, tel: or sms: link. */
export function isSystemLink(url: string): boolean;

declare global {
  interface Window {
    qavoBridge: QavoBridge;
  }
}
