#include "app/SystemLinkGate.h"

#include "app/PageParameters.h"

#include "engine/TextEncoding.h"
#include "platform/webview/SystemLinks.h"

namespace AppShell {
namespace {

constexpr std::size_t LINK_EXCERPT_BYTES = 64;

// The link as a refusal quotes it: short, and one line.
std::string Shown(std::string_view url) {
    return "\"" + Engine::TextEncoding::EscapeControlCharacters(PageParameters::Excerpt(url, LINK_EXCERPT_BYTES)) + "\"";
}

std::string OriginText(const std::string& url) {
    const auto origin = Origin::Of(url);
    return origin ? origin->ToString() : std::string("(unknown)");
}

}  // namespace

SystemLinkGate::Verdict SystemLinkGate::Judge(const Platform::SystemLinkRequest& request,
                                              const TrustedOrigins& trusted, double now) {
    const std::string shown = Shown(request.url);
    if (request.pageUrl.empty()) {
        return {PageRefusal::SystemLink,
                "link " + shown + " from a frame inside the page or a new window, not from the page itself",
                "open links from the game page itself, on the player's tap"};
    }
    if (!trusted.IsTrusted(request.pageUrl)) {
        const std::string origin = OriginText(request.pageUrl);
        return {PageRefusal::UntrustedOrigin, "link " + shown + " from untrusted origin " + origin,
                "add " + origin + " to the trusted origins"};
    }
    if (!request.userGesture) {
        return {PageRefusal::SystemLink, "link " + shown + " without a tap or key press of the player",
                "open links only on the player's tap or key press"};
    }
    return Pace(shown, now);
}

SystemLinkGate::Verdict SystemLinkGate::JudgeExternalBrowser(std::string_view url, double now) {
    if (Engine::TextEncoding::HasControlCharacter(url)) {
        return {PageRefusal::SystemLink, "link of \"openExternalBrowser\" holds control characters",
                "percent-encode the link"};
    }
    const std::string shown = Shown(url);
    if (!Platform::IsSystemLink(url)) {
        return {PageRefusal::SystemLink,
                "link " + shown + " of \"openExternalBrowser\" is not a web, mail, telephone or text-message address",
                "give an http, https, mailto, tel or sms link"};
    }
    return Pace(shown, now);
}

SystemLinkGate::Verdict SystemLinkGate::Pace(const std::string& shown, double now) {
    if (m_lastOpened && now - *m_lastOpened < MIN_SECONDS_BETWEEN_LINKS) {
        return {PageRefusal::SystemLink, "link " + shown + " less than a second after the last one",
                "open at most one link a second"};
    }
    m_lastOpened = now;
    return {};
}

}  // namespace AppShell
