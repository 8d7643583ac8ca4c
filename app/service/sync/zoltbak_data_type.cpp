#include "app/service/sync/zoltbak_data_type.h"

#include "app/service/sync/data_kind_registry.h"

namespace tavrio {

QString zoltbakDataTypeName(ZoltbakDataType type)
{
    if (type == ZoltbakDataType::chatSession)
        return QStringLiteral("chatSession");
    return DataKindRegistry::instance().kind(type).wireName;
}

std::optional<ZoltbakDataType> zoltbakDataTypeFromName(const QString &name)
{
    if (const DataKind *kind = DataKindRegistry::instance().find(name))
        return kind->type;
    return std::nullopt;
}

const std::array<ZoltbakDataType, kZoltbakDataTypeCount> &allZoltbakDataTypes()
{
    static const auto all = [] {
        std::array<ZoltbakDataType, kZoltbakDataTypeCount> out{};
        for (int i = 0; i < kZoltbakDataTypeCount; ++i)
            out[std::size_t(i)] = ZoltbakDataType(i);
        return out;
    }();
    return all;
}

} // namespace tavrio
