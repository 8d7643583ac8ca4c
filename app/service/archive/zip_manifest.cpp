#include "app/service/archive/zip_manifest.h"

#include "base/error.h"

#include <QDateTime>
#include <QHashFunctions>

namespace tavrio {

namespace {

std::optional<QString> textMember(const base::Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw base::Error(QStringLiteral("%1 不是文本").arg(QString::fromLatin1(key)));
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

QString archiveTimestamp(const QDateTime &local)
{
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString archiveFileName(const QDateTime &local)
{
    const QDate d = local.date();
    return QStringLiteral("tavrio_export_") + QString::number(d.year())
        + QStringLiteral("%1%2_").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'))
        + local.time().toString(QStringLiteral("HHmmss")) + QStringLiteral(".zip");
}

ZipManifest ZipManifest::createDefault(const QString &appVersion, const ZipDataStats &stats)
{
    ZipManifest manifest;
    manifest.exportTime = archiveTimestamp(QDateTime::currentDateTime());
    manifest.appVersion = appVersion;
    manifest.dataStats = stats;
    return manifest;
}

base::Json ZipManifest::toJson() const
{
    base::Json json = base::Json::object();
    json["version"] = version.toStdString();
    json["exportTime"] = exportTime.toStdString();
    json["appVersion"] = appVersion.toStdString();
    if (spaceId)
        json["spaceId"] = spaceId->toStdString();
    json["dataStats"] = dataStats.toJson();
    return json;
}

ZipManifest ZipManifest::fromJson(const base::Json &json)
{
    if (!json.is_object())
        throw base::Error(QStringLiteral("清单不是对象"));
    ZipManifest manifest;
    manifest.version = textMember(json, "version").value_or(QStringLiteral("1.0.0"));
    manifest.exportTime = textMember(json, "exportTime").value_or(QString());
    manifest.appVersion = textMember(json, "appVersion").value_or(QString());
    manifest.spaceId = textMember(json, "spaceId");
    if (const auto it = json.find("dataStats"); it != json.end())
        manifest.dataStats = ZipDataStats::fromJson(*it);
    return manifest;
}

QString ZipManifest::getExportTimeString() const
{
    QDateTime parsed = QDateTime::fromString(exportTime, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(exportTime, Qt::ISODate);
    if (!parsed.isValid())
        return exportTime;
    const QDate d = parsed.date();
    return QString::number(d.year())
        + QStringLiteral("-%1-%2 ").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'))
        + parsed.time().toString(QStringLiteral("HH:mm"));
}

QString ZipManifest::toString() const
{
    return QStringLiteral("ZipManifest(version: ") + version + QStringLiteral(", exportTime: ") + exportTime
        + QStringLiteral(", appVersion: ") + appVersion + QStringLiteral(", spaceId: ")
        + spaceId.value_or(QStringLiteral("null")) + QStringLiteral(", dataStats: ") + dataStats.toString()
        + u')';
}

size_t qHash(const ZipManifest &m, size_t seed)
{
    return seed ^ ::qHash(m.version) ^ ::qHash(m.exportTime) ^ ::qHash(m.appVersion) ^ ::qHash(m.spaceId.value_or(QString()))
        ^ qHash(m.dataStats);
}

} // namespace tavrio
