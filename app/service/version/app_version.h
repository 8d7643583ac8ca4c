#pragma once

#include "base/json_util.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrio {

enum class VersionChannel { stable, beta };

QString channelText(VersionChannel channel);
// "beta" gives beta, any other text stable.
VersionChannel channelFromText(const QString &text);

// Bytes as "0 B", "1023 B", "1.5 KB" ... up to GB, divided by 1024 at most three times.
QString formatFileSize(qint64 bytes);

// One downloadable file of a released version. Reading a typed key that holds
// another type throws nlohmann::json::type_error.
struct VersionAttachment
{
    qint64 id = 0;
    qint64 versionId = 0;
    QString fileName;
    qint64 fileSize = 0;
    QString fileType;
    QString fileUrl;
    qint64 pushStatus = 0;
    std::optional<QString> pushedFileUrl;
    std::optional<QString> downloadUrl;
    std::optional<QString> createdAt;
    // The digest of the file as lower-case hex, when the service gives one.
    std::optional<QString> sha256;

    static VersionAttachment fromJson(const base::Json &json);
    base::Json toJson() const;
    QString bestDownloadUrl() const;
    QString formattedFileSize() const { return formatFileSize(fileSize); }
    QString toString() const;
};

struct AppVersion
{
    qint64 id = 0;
    QString title;
    QString versionCode;
    VersionChannel channel = VersionChannel::stable;
    QString content;
    bool isLatest = false;
    std::optional<qint64> userId;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    QList<VersionAttachment> attachments;

    static AppVersion fromJson(const base::Json &json);
    base::Json toJson() const;
    QString toString() const;
};

struct VersionCheckResult
{
    bool hasUpdate = false;
};

} // namespace tavrio
