#pragma once

#include <QVariant>

namespace agent {
class CachedAgentProxy;
}

namespace tavrio {

// The mobile todo detail and spec list, read and edit pages.
void registerMobileWorkPages();

// The route's "agentProxy" value; none when absent or of another kind.
agent::CachedAgentProxy *agentProxyFromRoute(const QVariant &value);

} // namespace tavrio
