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
    // Not synchronised and not in the registry: a chat session lives on this
    // device only, and has a kind of its own so no note subscriber takes a
    // session id for a note id.
    chatSession,
};

// The synchronised kinds, which all come before chatSession.
constexpr int kZoltbakDataTypeCount = 21;
// Every kind the change bus and the change hub carry.
constexpr int kDataChangeKindCount = kZoltbakDataTypeCount + 1;

QString zoltbakDataTypeName(ZoltbakDataType type);
std::optional<ZoltbakDataType> zoltbakDataTypeFromName(const QString &name);
const std::array<ZoltbakDataType, kZoltbakDataTypeCount> &allZoltbakDataTypes();

} // namespace tavrio
