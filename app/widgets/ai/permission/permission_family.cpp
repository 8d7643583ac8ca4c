/*
 * Sorts permission type texts into the families that the menu, the hint texts and the card switch
 * on. Matching is exact and case-sensitive: snake_case texts lead to command, git or fileTool,
 * camelCase ones to resource. A text in neither list, the empty one included, ends as other.
 */
#include "app/widgets/ai/permission/permission_family.h"

#include <QStringList>

namespace tavrio {

bool isFileToolType(const QString &permissionType)
{
    static const QStringList types{QStringLiteral("file_read"), QStringLiteral("file_write"),
                                   QStringLiteral("file_delete"), QStringLiteral("file_patch"),
                                   QStringLiteral("directory_create")};
    return types.contains(permissionType);
}

PermissionFamily permissionFamilyOf(const QString &permissionType)
{
    static const QStringList resources{QStringLiteral("noteRead"), QStringLiteral("noteWrite"),
                                       QStringLiteral("docRead"),  QStringLiteral("docWrite"),
                                       QStringLiteral("taskRead"), QStringLiteral("taskWrite")};
    if (permissionType == u"command_execute")
        return PermissionFamily::command;
    if (permissionType == u"git_operations")
        return PermissionFamily::git;
    // directory_create counts as a file tool too, so it gets the path and folder entries.
    if (isFileToolType(permissionType))
        return PermissionFamily::fileTool;
    if (resources.contains(permissionType))
        return PermissionFamily::resource;
    return PermissionFamily::other;
}

} // namespace tavrio
