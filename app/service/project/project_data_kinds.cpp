#include "app/service/content/content_data_kinds.h"
#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/zolt_model_convert.h"

namespace tavrio {

void registerProjectDataKinds(DataKindRegistry &registry)
{
    // Project tables stay local: the kinds travel in messages but are neither
    // merged, packed nor tag-scanned.
    const std::pair<ZoltbakDataType, const char *> kinds[] = {
        {ZoltbakDataType::project, "project"},
        {ZoltbakDataType::projectModule, "projectModule"},
        {ZoltbakDataType::projectSkill, "projectSkill"},
        {ZoltbakDataType::projectIssue, "projectIssue"},
        {ZoltbakDataType::projectPermission, "projectPermission"},
    };
    for (const auto &[type, wireName] : kinds) {
        registry.add({.type = type,
                      .wireName = QString::fromLatin1(wireName),
                      .converter = &ZoltModelConvert::convertStandardColumns});
    }
}

} // namespace tavrio
