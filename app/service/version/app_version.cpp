/*
 * Converts release records between the version service's JSON and the app's structs, and formats
 * channels and file sizes as text. Reading is lenient about absence: a missing or null key gives a
 * default or an empty optional, while a value of an incompatible type throws out of fromJson to
 * the caller. Writing uses the same key names, so a record written by toJson can be read back by
 * fromJson.
 */
#include "app/service/version/app_version.h"

namespace tavrio {

namespace {

// A null counts as missing. Only a value that is present is converted, and that conversion is what
// can throw.
template<typename T>
T valueOr(const base::Json &json, const char *key, T fallback)
{
    auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return fallback;
    return it->get<T>();
}

QString textOr(const base::Json &json, const char *key, const QString &fallback = {})
{
    return base::fromStd(valueOr<std::string>(json, key, base::toStd(fallback)));
}

// Keeps "not given" apart from an empty string, which textOr cannot do with its default fallback.
std::optional<QString> optionalText(const base::Json &json, const char *key)
{
    auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    return base::fromStd(it->get<std::string>());
}

// A default-built Json is null, which optionalText reads back as no value.
base::Json orNull(const std::optional<QString> &text)
{
    return text ? base::Json(base::toStd(*text)) : base::Json();
}

} // namespace

QString channelText(VersionChannel channel)
{
    return channel == VersionChannel::beta ? QStringLiteral("beta") : QStringLiteral("stable");
}

VersionChannel channelFromText(const QString &text)
{
    return text == QLatin1String("beta") ? VersionChannel::beta : VersionChannel::stable;
}

// Divides until the value is below 1024 or GB is reached: 1536 becomes 1.5 and gives "1.5 KB",
// while 5 TB stops after three divisions as "5120.0 GB". Zero and negative sizes give "0 B".
QString formatFileSize(qint64 bytes)
{
    if (bytes < 1)
        return QStringLiteral("0 B");
    static const char *units[] = {" B", " KB", " MB", " GB"};
    double value = double(bytes);
    int divisions = 0;
    while (value >= 1024 && divisions < 3) {
        value /= 1024;
        ++divisions;
    }
    // Plain bytes are printed from the integer, so they carry no decimal: "1023 B".
    if (divisions == 0)
        return QString::number(bytes) + QLatin1String(units[0]);
    return QString::number(value, 'f', 1) + QLatin1String(units[divisions]);
}

VersionAttachment VersionAttachment::fromJson(const base::Json &json)
{
    VersionAttachment a;
    a.id = valueOr<qint64>(json, "id", 0);
    a.versionId = valueOr<qint64>(json, "version_id", 0);
    a.fileName = textOr(json, "file_name");
    a.fileSize = valueOr<qint64>(json, "file_size", 0);
    a.fileType = textOr(json, "file_type");
    a.fileUrl = textOr(json, "file_url");
    a.pushStatus = valueOr<qint64>(json, "push_status", 0);
    a.pushedFileUrl = optionalText(json, "pushed_file_url");
    a.downloadUrl = optionalText(json, "download_url");
    a.createdAt = optionalText(json, "created_at");
    a.sha256 = optionalText(json, "sha256");
    return a;
}

base::Json VersionAttachment::toJson() const
{
    base::Json j = base::Json::object();
    j["id"] = id;
    j["version_id"] = versionId;
    j["file_name"] = base::toStd(fileName);
    j["file_size"] = fileSize;
    j["file_type"] = base::toStd(fileType);
    j["file_url"] = base::toStd(fileUrl);
    j["push_status"] = pushStatus;
    j["pushed_file_url"] = orNull(pushedFileUrl);
    j["download_url"] = orNull(downloadUrl);
    j["created_at"] = orNull(createdAt);
    // Unlike the other optional fields, a missing digest leaves its key out instead of writing
    // null; fromJson treats both alike.
    if (sha256)
        j["sha256"] = base::toStd(*sha256);
    return j;
}

// Takes the first address that is set and not empty: the download address, then the pushed file's,
// then the plain file address, which may itself be empty.
QString VersionAttachment::bestDownloadUrl() const
{
    if (downloadUrl && !downloadUrl->isEmpty())
        return *downloadUrl;
    if (pushedFileUrl && !pushedFileUrl->isEmpty())
        return *pushedFileUrl;
    return fileUrl;
}

QString VersionAttachment::toString() const
{
    return QStringLiteral("VersionAttachment(id: ") + QString::number(id) + QStringLiteral(", fileName: ") + fileName
        + QStringLiteral(", fileSize: ") + formattedFileSize() + QStringLiteral(")");
}

AppVersion AppVersion::fromJson(const base::Json &json)
{
    AppVersion v;
    v.id = valueOr<qint64>(json, "id", 0);
    v.title = textOr(json, "title");
    v.versionCode = textOr(json, "version_code");
    // Missing, null and unknown channel names all end as stable, so a new channel name from the
    // service is not rejected.
    v.channel = channelFromText(textOr(json, "channel", QStringLiteral("stable")));
    v.content = textOr(json, "content");
    v.isLatest = valueOr<bool>(json, "is_latest", false);
    if (auto it = json.find("user_id"); it != json.end() && !it->is_null())
        v.userId = it->get<qint64>();
    v.createdAt = optionalText(json, "created_at");
    v.updatedAt = optionalText(json, "updated_at");
    // A missing or non-array list leaves attachments empty, and elements that are not objects are
    // skipped. A wrongly typed field inside an object still throws and ends the whole read.
    if (auto it = json.find("attachments"); it != json.end() && it->is_array()) {
        for (const auto &element : *it) {
            if (element.is_object())
                v.attachments.append(VersionAttachment::fromJson(element));
        }
    }
    return v;
}

base::Json AppVersion::toJson() const
{
    base::Json j = base::Json::object();
    j["id"] = id;
    j["title"] = base::toStd(title);
    j["version_code"] = base::toStd(versionCode);
    j["channel"] = base::toStd(channelText(channel));
    j["content"] = base::toStd(content);
    j["is_latest"] = isLatest;
    j["user_id"] = userId ? base::Json(*userId) : base::Json();
    j["created_at"] = orNull(createdAt);
    j["updated_at"] = orNull(updatedAt);
    base::Json list = base::Json::array();
    for (const auto &a : attachments)
        list.push_back(a.toJson());
    j["attachments"] = list;
    return j;
}

QString AppVersion::toString() const
{
    return QStringLiteral("AppVersion(id: ") + QString::number(id) + QStringLiteral(", versionCode: ") + versionCode
        + QStringLiteral(", channel: ") + channelText(channel) + QStringLiteral(", title: ") + title
        + QStringLiteral(")");
}

} // namespace tavrio
