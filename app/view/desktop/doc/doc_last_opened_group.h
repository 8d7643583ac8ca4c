#pragma once

#include <QString>

#include <optional>

namespace tavrio {

// The group last selected in each repository, kept in the configuration store so the
// repository reopens on it.
struct DocLastOpenedGroup
{
    static inline const QString kKeyPrefix = QStringLiteral("doc_last_opened_group:");

    // None for an empty repository id or when nothing non-empty is stored.
    static std::optional<QString> read(const QString &repoUuid);
    // Nothing is written for an empty repository or group uuid.
    static void remember(const QString &repoUuid, const QString &groupUuid);
};

} // namespace tavrio
