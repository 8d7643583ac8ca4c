#pragma once

#include "app/service/ai/permission_request.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrio {

// How remembered rules match a call's key: regular expressions over the key,
// anchored where they allow a path or a command.
class PermissionRules final
{
public:
    struct Rule
    {
        QString pattern;
        bool isAllowed;
    };

    // The first matching rule decides; nullopt when none does. Sets
    // `exactCommandApproved` when a command line was allowed by its own exact
    // approval, which covers its redirections too.
    static std::optional<bool> decide(const QList<Rule> &rules, PermissionType type, const QString &key,
                                      bool *exactCommandApproved = nullptr);
    // An invalid pattern never matches.
    static bool matchesPattern(const QString &pattern, const QString &value);
    static bool isPathType(PermissionType type);

    // Absolute, without "." and "..", symlinks of the existing part resolved, written with "/".
    static QString resolveAbsolutePath(const QString &path);
    static QString extractFolderPath(const QString &path);
    static QString workingDirectory();
    // The pattern of exactly this text, and of this folder with everything below it.
    static QString exactPattern(const QString &text);
    static QString folderPattern(const QString &folder);
};

} // namespace tavrio
