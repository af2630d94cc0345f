/*
 * Provides the libcurl entry for the backend cases declared in WebRequestBackendCase.h, and tests
 * the checks WebRequest makes on its URL, method, headers and timeout. Those checks run in the
 * constructor and the setters and report through ArgumentException, so no request is sent here.
 */
#include "engine/Exception.h"
#include "engine/web/CurlWebRequestBackend.h"
#include "engine/web/WebRequest.h"
#include "tests/device/engine/web/WebRequestBackendCase.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QavoTest {

std::vector<WebRequestBackendCase> WebRequestBackendCases() {
    // The factory builds a new backend on each call. The text is libcurl's own wording for a
    // failed connection and must match it exactly.
    return {{"curl", [] { return std::make_unique<Engine::CurlWebRequestBackend>(); }, "Couldn't connect to server",
             std::nullopt, true, true}};
}

}  // namespace QavoTest

namespace {

using Engine::WebRequest;

// The facility checks a request before any stack sees it: once here is enough.
TEST(WebRequestCreation, BadUrlsFailAtCreationWithAClearMessage) {
    struct Case {
        std::string url;
        std::string message;
    };
    // In "localhost:80/ok" the part before the colon could be read as a scheme, yet it must be
    // reported as missing, unlike "ftp", which is named. The words after "malformed:" are those of
    // libcurl's URL parser.
    const std::vector<Case> cases = {
        {"", "The request URL is empty."},
        {"127.0.0.1/ok", "The request URL has no scheme; it must start with http:// or https://."},
        {"localhost:80/ok", "The request URL has no scheme; it must start with http:// or https://."},
        {"ftp://127.0.0.1/f", "The request URL scheme \"ftp\" is not supported; use http or https."},
        {"file:///etc/passwd", "The request URL scheme \"file\" is not supported; use http or https."},
        {"http://127.0.0.1/a b", "The request URL contains a space or a control character."},
        {"http://127.0.0.1/a\r\nX-Injected: 1", "The request URL contains a space or a control character."},
        {"http://127.0.0.1/\x7f", "The request URL contains a space or a control character."},
        {"http://", "The request URL is malformed: No host part in the URL."},
        {"http://user@:80/x", "The request URL is malformed: No host part in the URL."},
        {"http://127.0.0.1:99999/x",
         "The request URL is malformed: Port number was not a decimal number between 0 and 65535."},
        {"http://127.0.0.1:8a/x",
         "The request URL is malformed: Port number was not a decimal number between 0 and 65535."},
        {"http://[::1/x", "The request URL is malformed: Bad IPv6 address."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        try {
            WebRequest request(c.url);
            // Reached only when the constructor did not throw; the failure is recorded and the
            // remaining rows still run.
            ADD_FAILURE() << "accepted";
        } catch (const Engine::ArgumentException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // Accepted forms: an upper-case scheme, a bracketed IPv6 host, and user info with a fragment.
    EXPECT_NO_THROW(WebRequest("HTTPS://example.test:8443/p?q=1"));
    EXPECT_NO_THROW(WebRequest("http://[::1]:8080/p"));
    EXPECT_NO_THROW(WebRequest("http://u:p@example.test/p#f"));
}

TEST(WebRequestCreation, HeadersAndMethodsMustBeHttpTokensWithoutLineBreaks) {
    WebRequest request("http://127.0.0.1/");
    EXPECT_THROW(request.SetMethod("GET /x HTTP/1.1\r\n"), Engine::ArgumentException);
    EXPECT_THROW(request.SetMethod(""), Engine::ArgumentException);
    EXPECT_THROW(request.SetRequestHeader("Bad Name", "v"), Engine::ArgumentException);
    EXPECT_THROW(request.SetRequestHeader("X-A", "v\r\nX-B: w"), Engine::ArgumentException);
    EXPECT_THROW(request.SetTimeout(-1), Engine::ArgumentException);
    request.SetTimeout(30);
    // The timeout is set in seconds and read back in milliseconds.
    EXPECT_EQ(request.TimeoutMilliseconds(), 30000);
    request.SetRequestHeader("X-A", "1");
    request.SetRequestHeader("x-a", "2");
    // Names match without regard to case: the second call replaces the value but keeps the first
    // spelling, leaving one header.
    EXPECT_EQ(request.RequestHeaders(), (std::vector<WebRequest::Header>{{"X-A", "2"}}));
}

}  // namespace
