#pragma once

#include "app/service/archive/zip_data_stats.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavrio {

// What "manifest.json" of a space archive says about it.
struct ZipManifest
{
    QString version = QStringLiteral("1.0.0");
    QString exportTime;
    QString appVersion;
    std::optional<QString> spaceId;
    ZipDataStats dataStats;

    static ZipManifest createDefault(const QString &appVersion, const ZipDataStats &stats);
    base::Json toJson() const;
    // Throws base::Error for a present value of the wrong kind.
    static ZipManifest fromJson(const base::Json &json);
    bool isVersionCompatible() const { return version.startsWith(QStringLiteral("1.")); }
    // "yyyy-MM-dd HH:mm", or the raw text when it is no date.
    QString getExportTimeString() const;
    QString toString() const;

    friend bool operator==(const ZipManifest &, const ZipManifest &) = default;
};

size_t qHash(const ZipManifest &manifest, size_t seed = 0);

// "2024-03-06T09:05:07.123", microseconds only when not zero (Qt keeps none).
QString archiveTimestamp(const QDateTime &local);
// "tavrio_export_20240306_090507.zip".
QString archiveFileName(const QDateTime &local);

} // namespace tavrio
