package games.qavo.sdk.payment;

/** A purchase request: the game's order and the one item bought. */
public class PaymentData {
    private final String orderId;
    private final String callbackUrl;
    private final String message;
    private final PaymentItem item;
    private final String currency;

    public PaymentData(String orderId, String callbackUrl, String message, PaymentItem item, String currency) {
        this.orderId = orderId;
        this.callbackUrl = callbackUrl;
        this.message = message;
        this.item = item;
        this.currency = currency;
    }

    public String getOrderId() {
        return orderId;
    }

    public String getCallbackUrl() {
        return callbackUrl;
    }

    public String getMessage() {
        return message;
    }

    public PaymentItem getItem() {
        return item;
    }

    public String getCurrency() {
        return currency;
    }
}
