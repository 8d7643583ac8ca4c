#pragma once

#include "app/service/ai/ai_provider_config.h"

#include "agent/src/persistence/entities/project_entities.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavrio {

// The composer's model picker as the chat controller drives it.
class ChatModelSelector
{
public:
    using Changed = std::function<void(const AIProviderConfig &)>;
    virtual ~ChatModelSelector() = default;
    virtual QCoro::Task<void> refresh() = 0;
    virtual QCoro::Task<void> refreshAgentProxy() = 0;
    virtual void setOnChanged(Changed callback) = 0;
};

// The composer's project picker as the chat controller drives it.
class ChatProjectSelector
{
public:
    using Changed = std::function<void(const std::optional<agent::ProjectEntity> &)>;
    virtual ~ChatProjectSelector() = default;
    virtual QCoro::Task<void> refresh() = 0;
    virtual QCoro::Task<void> refreshAgentProxy() = 0;
    virtual void setOnChanged(Changed callback) = 0;
};

// Made once per controller on first use; the composer installs the real pickers,
// until then the controller gets pickers that do nothing.
struct ChatSelectorFactory
{
    using ModelFactory = std::function<std::unique_ptr<ChatModelSelector>(const QString &employeeId, bool simplified)>;
    using ProjectFactory = std::function<std::unique_ptr<ChatProjectSelector>(const QString &employeeId)>;

    static void install(ModelFactory models, ProjectFactory projects);
    static std::unique_ptr<ChatModelSelector> makeModelSelector(const QString &employeeId, bool simplified);
    static std::unique_ptr<ChatProjectSelector> makeProjectSelector(const QString &employeeId);
};

} // namespace tavrio
