#pragma once

#include <QString>

#include <optional>

namespace tavrio {

// The chat's cache of files fetched from other devices.
class FileCachePath final
{
public:
    // <documents>/file_cache, created with its parents when missing.
    static std::optional<QString> cacheDir();
    // fileId + "_" + fileName as one name: separators and control characters
    // become "_", since both parts come from metadata another device wrote.
    static QString cacheName(const QString &fileId, const QString &fileName);
    // The cache file of a message's file; none when the name would not stay
    // inside the cache folder or the folder cannot be made.
    static std::optional<QString> build(const QString &fileId, const QString &fileName);
};

} // namespace tavrio
