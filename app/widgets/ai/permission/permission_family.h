#pragma once

#include <QString>

namespace tavrio {

// How the permission views group the permission types, which arrive as the
// agent's snake_case texts or as the direct chat path's camelCase names.
enum class PermissionFamily { command, git, fileTool, resource, other };

PermissionFamily permissionFamilyOf(const QString &permissionType);
bool isFileToolType(const QString &permissionType);

} // namespace tavrio
