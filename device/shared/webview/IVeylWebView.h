#pragma once

#include "platform/webview/Rect.h"
#include "shared/webview/IDisposable.h"
#include "shared/webview/SubscriptionKey.h"

#include <functional>
#include <map>
#include <string>

namespace Norvane_SDK {

// The shared library's web view contract. Each event has a subscribe and an unsubscribe slot;
// a subscription is identified by its key (see SubscriptionKey), and unsubscribing removes the
// most recently added subscription with that key.
class IVeylWebView : public IDisposable {
public:
    using LoadCompletedAction = std::function<void()>;
    using MessageAction = std::function<void(const std::string& name, const std::map<std::string, std::string>& args)>;
    using WebViewClosedAction = std::function<void()>;
    using ScriptCallback = std::function<void(const std::string& result)>;

    // The URL of the page now shown.
    virtual std::string Url() const = 0;

    virtual void AddOnLoadCompleted(SubscriptionKey key, LoadCompletedAction handler) = 0;
    virtual bool RemoveOnLoadCompleted(SubscriptionKey key) = 0;
    virtual void AddOnMessageReceived(SubscriptionKey key, MessageAction handler) = 0;
    virtual bool RemoveOnMessageReceived(SubscriptionKey key) = 0;
    virtual void AddOnWebViewClosed(SubscriptionKey key, WebViewClosedAction handler) = 0;
    virtual bool RemoveOnWebViewClosed(SubscriptionKey key) = 0;

    virtual void SetSize(const Platform::Rect& rect) = 0;
    virtual void SetZoom(float zoom) = 0;
    virtual void OpenUrl(const std::string& url, bool external = false, bool keepInstance = false) = 0;
    virtual void ExecuteJs(const std::string& js, ScriptCallback callback = {}) = 0;
    virtual void Close() = 0;

    // Subscribing under a fresh key, for listeners that keep no key of their own.
    SubscriptionKey AddOnLoadCompleted(LoadCompletedAction handler) {
        const auto key = SubscriptionKey::New();
        AddOnLoadCompleted(key, std::move(handler));
        return key;
    }
    SubscriptionKey AddOnMessageReceived(MessageAction handler) {
        const auto key = SubscriptionKey::New();
        AddOnMessageReceived(key, std::move(handler));
        return key;
    }
    SubscriptionKey AddOnWebViewClosed(WebViewClosedAction handler) {
        const auto key = SubscriptionKey::New();
        AddOnWebViewClosed(key, std::move(handler));
        return key;
    }
};

}  // namespace Norvane_SDK
