#include "app/view/desktop/doc/doc_last_opened_group.h"

#include "app/service/config/config_service_impl.h"

namespace tavrio {

std::optional<QString> DocLastOpenedGroup::read(const QString &repoUuid)
{
    if (repoUuid.isEmpty())
        return std::nullopt;
    const auto stored = ConfigServiceImpl::instance().readConfig<QString>(kKeyPrefix + repoUuid);
    if (!stored || stored->isEmpty())
        return std::nullopt;
    return stored;
}

void DocLastOpenedGroup::remember(const QString &repoUuid, const QString &groupUuid)
{
    if (repoUuid.isEmpty() || groupUuid.isEmpty())
        return;
    ConfigServiceImpl::instance().writeConfig(kKeyPrefix + repoUuid, QVariant(groupUuid));
}

} // namespace tavrio
