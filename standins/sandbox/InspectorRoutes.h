#pragma once

#include "sandbox/Inspector.h"
#include "sandbox/Router.h"

namespace Sandbox {

// The inspector's page, the events the host reports to it, and the stream of them.
class InspectorRoutes {
public:
    explicit InspectorRoutes(Inspector& inspector) : m_inspector(inspector) {}

    void AddTo(Router& router);

private:
    HttpResponse AddEvent(const HttpRequest& request);
    HttpResponse Stream(const HttpRequest& request) const;
    // The kept events as the JSON lines a host's --record writes.
    HttpResponse Export() const;

    Inspector& m_inspector;
};

}  // namespace Sandbox
