package games.qavo.sdk;

/** The game's registration with the platform, handed to {@link QavoSDK} once. */
public class QavoSDKParameterData {
    private final String merchantId;
    private final String serviceId;
    private final String environment;
    private final String languageCode;
    private final boolean hideLogo;

    public QavoSDKParameterData(String merchantId, String serviceId, String environment, String languageCode,
            boolean hideLogo) {
        this.merchantId = merchantId;
        this.serviceId = serviceId;
        this.environment = environment;
        this.languageCode = languageCode;
        this.hideLogo = hideLogo;
    }

    public String getMerchantId() {
        return merchantId;
    }

    public String getServiceId() {
        return serviceId;
    }

    public String getEnvironment() {
        return environment;
    }

    public String getLanguageCode() {
        return languageCode;
    }

    public boolean isHideLogo() {
        return hideLogo;
    }
}
