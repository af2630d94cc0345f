#pragma once

#include "app/PageReplier.h"
#include "app/PageRequest.h"

#include "engine/Json.h"

#include <memory>

namespace AppShell {

// A page's payment request: reads the order and its item from the parameters, starts the
// purchase and answers the page's callback with its result.
class PagePayment {
public:
    // `replier` answers the page for as long as it exists; a request whose parameters do not
    // make an order is answered at once.
    static void Request(const PageRequest& request, const Engine::Json::Value& payJsonData,
                        const std::weak_ptr<PageReplier>& replier);
};

}  // namespace AppShell
