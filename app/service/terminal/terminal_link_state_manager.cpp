#include "app/service/terminal/terminal_link_state_manager.h"
#include "base/app_context.h"

#include "app/utils/space_util.h"

#include "base/reset_registry.h"

#include <map>
#include <memory>

namespace tavrio {

namespace {
std::map<QString, std::unique_ptr<TerminalLinkStateManager>> &managers()
{
    static std::map<QString, std::unique_ptr<TerminalLinkStateManager>> all;
    return all;
}
} // namespace

TerminalLinkStateManager &TerminalLinkStateManager::instance()
{
    base::AppContext::checkLookup("TerminalLinkStateManager");
    return forSpace(SpaceUtil::getCurrentSpaceId());
}

TerminalLinkStateManager &TerminalLinkStateManager::forSpace(const QString &spaceId)
{
    base::AppContext::checkLookup("TerminalLinkStateManager");
    auto &slot = managers()[spaceId];
    if (!slot) {
        base::AppContext::checkCreate("TerminalLinkStateManager");
        slot.reset(new TerminalLinkStateManager(spaceId));
        [[maybe_unused]] static const bool registered = base::registerReset(&TerminalLinkStateManager::resetForTesting);
    }
    return *slot;
}

void TerminalLinkStateManager::resetForTesting()
{
    managers().clear();
}

void TerminalLinkStateManager::updateState(const QString &terminalId, TerminalLinkStatus status)
{
    _states.insert(terminalId, status);
    Q_EMIT stateChanged(_states);
}

bool TerminalLinkStateManager::isConnected(const QString &terminalId) const
{
    return getStatus(terminalId) == TerminalLinkStatus::connected;
}

std::optional<TerminalLinkStatus> TerminalLinkStateManager::getStatus(const QString &terminalId) const
{
    const auto it = _states.constFind(terminalId);
    if (it == _states.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace tavrio
