package games.qavo.sdk.payment;

/** One item of a purchase. */
public class PaymentItem {
    private final String itemId;
    private final String itemName;
    private final double unitPrice;
    private final int quantity;
    private final String imageUrl;
    private final String description;

    public PaymentItem(String itemId, String itemName, double unitPrice, int quantity, String imageUrl,
            String description) {
        this.itemId = itemId;
        this.itemName = itemName;
        this.unitPrice = unitPrice;
        this.quantity = quantity;
        this.imageUrl = imageUrl;
        this.description = description;
    }

    public String getItemId() {
        return itemId;
    }

    public String getItemName() {
        return itemName;
    }

    public double getUnitPrice() {
        return unitPrice;
    }

    public int getQuantity() {
        return quantity;
    }

    public String getImageUrl() {
        return imageUrl;
    }

    public String getDescription() {
        return description;
    }
}
