#pragma once

#include "base/json_util.h"

#include <QList>
#include <QString>

#include <optional>

namespace agent {

// One entry of a directory listing on an agent's device.
struct DirectoryItem
{
    QString name;
    QString path;
    bool isDirectory = false;
    std::optional<qint64> size;
    std::optional<QString> modified; // ISO 8601 text

    base::Json toMap() const;
    static DirectoryItem fromMap(const base::Json &map);
};

struct DirectoryListingResult
{
    QList<DirectoryItem> items;
    std::optional<QString> error;

    base::Json toMap() const;
    static DirectoryListingResult fromMap(const base::Json &map);
};

struct PathExistsResult
{
    bool exists = false;
    bool isDirectory = false;
    std::optional<QString> error;

    base::Json toMap() const;
    static PathExistsResult fromMap(const base::Json &map);
};

struct FileOpResult
{
    bool success = false;
    std::optional<QString> error;

    base::Json toMap() const;
    static FileOpResult fromMap(const base::Json &map);
};

} // namespace agent
