#include "app/service/ai/tool_navigation.h"

namespace tavrio {

namespace {

ToolNavigation::ContextProvider &provider()
{
    static ToolNavigation::ContextProvider p;
    return p;
}

} // namespace

void ToolNavigation::setContextProvider(ContextProvider p) { provider() = std::move(p); }

QObject *ToolNavigation::currentContext() { return provider() ? provider()() : nullptr; }

} // namespace tavrio
