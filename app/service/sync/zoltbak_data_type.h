#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tavrio {

// The kind of a synchronised row. Its wire name and everything else the
// synchronisation knows about it are its DataKindRegistry entry.
enum class ZoltbakDataType {
    note,
    docRepository,
    docGroup,
    docNode,
    docNodeContent,
    task,
    taskNode,
    taskNodeNote,
    taskNodeFile,
    taskNodeIssue,
    taskNodeLink,
    taskNodeRecord,
    project,
    projectModule,
    projectSkill,
    projectIssue,
    projectPermission,
    link,
    linkSet,
    file,
    tag,
};

constexpr int kZoltbakDataTypeCount = 21;

QString zoltbakDataTypeName(ZoltbakDataType type);
std::optional<ZoltbakDataType> zoltbakDataTypeFromName(const QString &name);
const std::array<ZoltbakDataType, kZoltbakDataTypeCount> &allZoltbakDataTypes();

} // namespace tavrio
