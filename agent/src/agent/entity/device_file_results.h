#pragma once

#include "base/json_util.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace agent {

// Answers of file operations run on another device ("agentReadFile" and its
// siblings) and the metadata of a file one device offers another. The map
// keys are the wire format of both sides. Every reader throws TypeError when a
// required key is missing or any key holds a value of the wrong type; a failed
// operation is no failed read but a record with `error` set.

// Answer to "agentReadFile". The answer's `success` is not kept: test `error`.
struct FileReadResult
{
    QString contentBase64;
    qint64 fileSize = 0;
    qint64 offset = 0;
    qint64 length = 0;
    bool truncated = false;
    std::optional<QString> error;

    // Throw FormatError on malformed Base64 (and, for the text, malformed UTF-8).
    QByteArray decodeContent() const;
    QString decodeAsString() const;

    base::Json toMap() const;
    static FileReadResult fromMap(const base::Json &map);
    friend bool operator==(const FileReadResult &, const FileReadResult &) = default;
};

// Answer to "agentWriteFile".
struct FileWriteResult
{
    bool success = false;
    qint64 bytesWritten = 0;
    std::optional<QString> error;

    base::Json toMap() const;
    static FileWriteResult fromMap(const base::Json &map);
    friend bool operator==(const FileWriteResult &, const FileWriteResult &) = default;
};

// Answer to "agentGetFileInfo".
struct FileInfoResult
{
    bool exists = false;
    std::optional<QString> name;
    std::optional<QString> path;
    bool isDirectory = false;
    std::optional<qint64> size;
    std::optional<QString> modified; // ISO 8601
    std::optional<QString> error;

    base::Json toMap() const;
    static FileInfoResult fromMap(const base::Json &map);
    QString toString() const;
    friend bool operator==(const FileInfoResult &, const FileInfoResult &) = default;
};

// One entry of a folder listing.
struct DirectoryItem
{
    QString name;
    QString path;
    bool isDirectory = false;
    std::optional<qint64> size;
    std::optional<QString> modified; // ISO 8601

    base::Json toMap() const;
    static DirectoryItem fromMap(const base::Json &map);
    friend bool operator==(const DirectoryItem &, const DirectoryItem &) = default;
};

// Answer to "agentListDirectory"; the entries keep the answering device's order.
struct DirectoryListingResult
{
    QList<DirectoryItem> items;
    std::optional<QString> error;

    base::Json toMap() const;
    static DirectoryListingResult fromMap(const base::Json &map);
    QString toString() const;
    friend bool operator==(const DirectoryListingResult &, const DirectoryListingResult &) = default;
};

// Answer to "agentCheckPathExists".
struct PathExistsResult
{
    bool exists = false;
    bool isDirectory = false;
    std::optional<QString> error;

    base::Json toMap() const;
    static PathExistsResult fromMap(const base::Json &map);
    QString toString() const;
    friend bool operator==(const PathExistsResult &, const PathExistsResult &) = default;
};

// Answer to "agentCreateDirectory".
struct FileOpResult
{
    bool success = false;
    std::optional<QString> error;

    base::Json toMap() const;
    static FileOpResult fromMap(const base::Json &map);
    QString toString() const;
    friend bool operator==(const FileOpResult &, const FileOpResult &) = default;
};

// A file offered for download between devices, carried as a JSON object.
struct FileMetaMessage
{
    QString fileId;
    QString fileName;
    qint64 fileSize = 0;
    QString sha256; // lower-case hex
    QString filePath;
    QString fromDeviceId;
    std::optional<QString> mimeType;
    std::optional<QString> role;
    std::optional<QString> employeeId;

    base::Json toJson() const;
    static FileMetaMessage fromJson(const base::Json &json);
    QString toString() const;
    friend bool operator==(const FileMetaMessage &, const FileMetaMessage &) = default;
};

} // namespace agent
