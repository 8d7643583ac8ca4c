#include "app/service/sync/zoltbak_data_type.h"

namespace tavrio {

namespace {

constexpr std::array<const char *, kZoltbakDataTypeCount> kNames = {
    "note",           "docRepository", "docGroup",      "docNode",       "docNodeContent", "task",
    "taskNode",       "taskNodeNote",  "taskNodeFile",  "taskNodeIssue", "taskNodeLink",   "taskNodeRecord",
    "project",        "projectModule", "projectSkill",  "projectIssue",  "projectPermission",
    "link",           "linkSet",       "file",          "tag",
};

} // namespace

QString zoltbakDataTypeName(ZoltbakDataType type)
{
    return QString::fromLatin1(kNames[std::size_t(type)]);
}

std::optional<ZoltbakDataType> zoltbakDataTypeFromName(const QString &name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (name == QLatin1String(kNames[i]))
            return ZoltbakDataType(i);
    }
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
