package games.qavo.sdk.sandbox;

/** Shows a payment page outside the game; the desktop host sets one with {@link StandIn}. */
public interface PaymentPageOpener {
    void open(String url, String paymentId);
}
