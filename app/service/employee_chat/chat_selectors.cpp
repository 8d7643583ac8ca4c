/*
 * Hands the chat controller its model and project pickers through two process-wide factories.
 * install() fills both, and each make call uses the factory set at that moment, so pickers made
 * earlier are not replaced. While a factory is empty, an idle picker takes its place and callers
 * need no null check for that case.
 */
#include "app/service/employee_chat/chat_selectors.h"

namespace tavrio {

namespace {

// Its tasks finish at once and the callback is dropped, so no change is ever reported.
class IdleModelSelector final : public ChatModelSelector
{
public:
    QCoro::Task<void> refresh() override { co_return; }
    QCoro::Task<void> refreshAgentProxy() override { co_return; }
    void setOnChanged(Changed) override {}
};

class IdleProjectSelector final : public ChatProjectSelector
{
public:
    QCoro::Task<void> refresh() override { co_return; }
    QCoro::Task<void> refreshAgentProxy() override { co_return; }
    void setOnChanged(Changed) override {}
};

// A static inside the function is built on first use, so install() works even during another
// file's static initialization.
ChatSelectorFactory::ModelFactory &modelFactory()
{
    static ChatSelectorFactory::ModelFactory f;
    return f;
}

ChatSelectorFactory::ProjectFactory &projectFactory()
{
    static ChatSelectorFactory::ProjectFactory f;
    return f;
}

} // namespace

void ChatSelectorFactory::install(ModelFactory models, ProjectFactory projects)
{
    modelFactory() = std::move(models);
    projectFactory() = std::move(projects);
}

std::unique_ptr<ChatModelSelector> ChatSelectorFactory::makeModelSelector(const QString &employeeId, bool simplified)
{
    if (modelFactory())
        return modelFactory()(employeeId, simplified);
    return std::make_unique<IdleModelSelector>();
}

std::unique_ptr<ChatProjectSelector> ChatSelectorFactory::makeProjectSelector(const QString &employeeId)
{
    if (projectFactory())
        return projectFactory()(employeeId);
    return std::make_unique<IdleProjectSelector>();
}

} // namespace tavrio
