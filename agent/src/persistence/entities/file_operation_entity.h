#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace agent {

enum class FileOperationType { created, modified, deleted, read };

QString fileOperationTypeName(FileOperationType type);
// Unknown names read as modified.
FileOperationType fileOperationTypeFromString(const QString &text);

// One file operation recorded from a tool call; createdAt in ms.
struct FileOperationEntity
{
    QString id;
    QString employeeId;
    std::optional<QString> messageId;
    std::optional<QString> toolCallId;
    QString toolName;
    FileOperationType operationType = FileOperationType::modified;
    QString path;
    std::optional<qint64> fileSize;
    std::optional<base::Json> extra; // an object
    bool success = true;
    std::optional<QString> errorMessage;
    qint64 createdAt = 0;

    base::Json toMap() const;
    static FileOperationEntity fromMap(const base::Json &map);
    QString toString() const;
    friend bool operator==(const FileOperationEntity &, const FileOperationEntity &) = default;
};

} // namespace agent
