#pragma once

#include <QObject>

#include <functional>

namespace tavrio {

// The page the tools navigate from. Document routes are pushed only while
// that page is still there; the UI layer says where its current page is.
class ToolNavigation final
{
public:
    using ContextProvider = std::function<QObject *()>;

    static void setContextProvider(ContextProvider provider);
    // None without a provider, or when the provider has no page.
    static QObject *currentContext();
};

} // namespace tavrio
