#include "agent/src/agent/entity/device_file_results.h"

#include "agent/src/persistence/state_error.h"

#include <QStringDecoder>

namespace agent {
namespace {

// Strict readers: unlike the store records, a boolean is no integer here.
const base::Json *member(const base::Json &map, const char *key)
{
    if (!map.is_object())
        throw TypeError(QStringLiteral("map expected"));
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return nullptr;
    return &*it;
}

[[noreturn]] void wrongKind(const char *key, const char *expected)
{
    throw TypeError(QStringLiteral("%1: expected %2").arg(QLatin1String(key), QLatin1String(expected)));
}

std::optional<QString> optText(const base::Json &map, const char *key)
{
    const base::Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongKind(key, "text");
    return base::fromStd(v->get<std::string>());
}

std::optional<qint64> optInt(const base::Json &map, const char *key)
{
    const base::Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number_integer())
        wrongKind(key, "integer");
    return v->get<qint64>();
}

std::optional<bool> optBool(const base::Json &map, const char *key)
{
    const base::Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        wrongKind(key, "boolean");
    return v->get<bool>();
}

template<typename T>
T required(const std::optional<T> &value, const char *key, const char *expected)
{
    if (!value)
        wrongKind(key, expected);
    return *value;
}

QString requireText(const base::Json &map, const char *key) { return required(optText(map, key), key, "text"); }
qint64 requireInt(const base::Json &map, const char *key) { return required(optInt(map, key), key, "integer"); }
bool requireBool(const base::Json &map, const char *key) { return required(optBool(map, key), key, "boolean"); }

void putIfSet(base::Json &map, const char *key, const std::optional<QString> &value)
{
    if (value)
        map[key] = base::toStd(*value);
}

void putIfSet(base::Json &map, const char *key, const std::optional<qint64> &value)
{
    if (value)
        map[key] = *value;
}

QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString orNull(const std::optional<QString> &value) { return value.value_or(QStringLiteral("null")); }

} // namespace

QByteArray FileReadResult::decodeContent() const
{
    const auto decoded = QByteArray::fromBase64Encoding(contentBase64.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // toLatin1 would turn a non-Latin-1 character into '?', which Base64 refuses anyway.
    if (!decoded)
        throw FormatError(QStringLiteral("文件内容不是有效的 Base64"));
    return *decoded;
}

QString FileReadResult::decodeAsString() const
{
    const QByteArray bytes = decodeContent();
    // Stateless, so a sequence cut off at the end counts as malformed instead of waiting for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw FormatError(QStringLiteral("文件内容不是有效的 UTF-8 文本"));
    return text;
}

base::Json FileReadResult::toMap() const
{
    base::Json map = base::Json::object();
    map["contentBase64"] = base::toStd(contentBase64);
    map["fileSize"] = fileSize;
    map["offset"] = offset;
    map["length"] = length;
    map["truncated"] = truncated;
    putIfSet(map, "error", error);
    return map;
}

FileReadResult FileReadResult::fromMap(const base::Json &map)
{
    FileReadResult r;
    r.contentBase64 = optText(map, "contentBase64").value_or(QString());
    r.fileSize = optInt(map, "fileSize").value_or(0);
    r.offset = optInt(map, "offset").value_or(0);
    r.length = optInt(map, "length").value_or(0);
    r.truncated = optBool(map, "truncated").value_or(false);
    r.error = optText(map, "error");
    return r;
}

base::Json FileWriteResult::toMap() const
{
    base::Json map = base::Json::object();
    map["success"] = success;
    map["bytesWritten"] = bytesWritten;
    putIfSet(map, "error", error);
    return map;
}

FileWriteResult FileWriteResult::fromMap(const base::Json &map)
{
    FileWriteResult r;
    r.success = optBool(map, "success").value_or(false);
    r.bytesWritten = optInt(map, "bytesWritten").value_or(0);
    r.error = optText(map, "error");
    return r;
}

base::Json FileInfoResult::toMap() const
{
    base::Json map = base::Json::object();
    map["exists"] = exists;
    putIfSet(map, "name", name);
    putIfSet(map, "path", path);
    map["isDirectory"] = isDirectory;
    putIfSet(map, "size", size);
    putIfSet(map, "modified", modified);
    putIfSet(map, "error", error);
    return map;
}

FileInfoResult FileInfoResult::fromMap(const base::Json &map)
{
    FileInfoResult r;
    r.exists = optBool(map, "exists").value_or(false);
    r.name = optText(map, "name");
    r.path = optText(map, "path");
    r.isDirectory = optBool(map, "isDirectory").value_or(false);
    r.size = optInt(map, "size");
    r.modified = optText(map, "modified");
    r.error = optText(map, "error");
    return r;
}

QString FileInfoResult::toString() const
{
    return QStringLiteral("FileInfoResult(exists: ") + flag(exists) + QStringLiteral(", isDirectory: ")
        + flag(isDirectory) + QStringLiteral(", name: ") + orNull(name) + QLatin1Char(')');
}

base::Json DirectoryItem::toMap() const
{
    base::Json map = base::Json::object();
    map["name"] = base::toStd(name);
    map["path"] = base::toStd(path);
    map["isDirectory"] = isDirectory;
    putIfSet(map, "size", size);
    putIfSet(map, "modified", modified);
    return map;
}

DirectoryItem DirectoryItem::fromMap(const base::Json &map)
{
    DirectoryItem item;
    item.name = requireText(map, "name");
    item.path = requireText(map, "path");
    item.isDirectory = requireBool(map, "isDirectory");
    item.size = optInt(map, "size");
    item.modified = optText(map, "modified");
    return item;
}

base::Json DirectoryListingResult::toMap() const
{
    base::Json map = base::Json::object();
    base::Json list = base::Json::array();
    for (const DirectoryItem &item : items)
        list.push_back(item.toMap());
    map["items"] = std::move(list);
    putIfSet(map, "error", error);
    return map;
}

DirectoryListingResult DirectoryListingResult::fromMap(const base::Json &map)
{
    DirectoryListingResult r;
    if (const base::Json *list = member(map, "items")) {
        if (!list->is_array())
            wrongKind("items", "list");
        for (const base::Json &element : *list) {
            if (!element.is_object())
                wrongKind("items", "list of maps");
            r.items << DirectoryItem::fromMap(element);
        }
    }
    r.error = optText(map, "error");
    return r;
}

QString DirectoryListingResult::toString() const
{
    return QStringLiteral("DirectoryListingResult(items: ") + QString::number(items.size())
        + QStringLiteral(", error: ") + orNull(error) + QLatin1Char(')');
}

base::Json PathExistsResult::toMap() const
{
    base::Json map = base::Json::object();
    map["exists"] = exists;
    map["isDirectory"] = isDirectory;
    putIfSet(map, "error", error);
    return map;
}

PathExistsResult PathExistsResult::fromMap(const base::Json &map)
{
    PathExistsResult r;
    r.exists = optBool(map, "exists").value_or(false);
    r.isDirectory = optBool(map, "isDirectory").value_or(false);
    r.error = optText(map, "error");
    return r;
}

QString PathExistsResult::toString() const
{
    return QStringLiteral("PathExistsResult(exists: ") + flag(exists) + QStringLiteral(", isDirectory: ")
        + flag(isDirectory) + QLatin1Char(')');
}

base::Json FileOpResult::toMap() const
{
    base::Json map = base::Json::object();
    map["success"] = success;
    putIfSet(map, "error", error);
    return map;
}

FileOpResult FileOpResult::fromMap(const base::Json &map)
{
    FileOpResult r;
    r.success = optBool(map, "success").value_or(false);
    r.error = optText(map, "error");
    return r;
}

QString FileOpResult::toString() const
{
    return QStringLiteral("FileOpResult(success: ") + flag(success) + QStringLiteral(", error: ") + orNull(error)
        + QLatin1Char(')');
}

base::Json FileMetaMessage::toJson() const
{
    base::Json map = base::Json::object();
    map["fileId"] = base::toStd(fileId);
    map["fileName"] = base::toStd(fileName);
    map["fileSize"] = fileSize;
    map["sha256"] = base::toStd(sha256);
    map["filePath"] = base::toStd(filePath);
    map["fromDeviceId"] = base::toStd(fromDeviceId);
    putIfSet(map, "mimeType", mimeType);
    putIfSet(map, "role", role);
    putIfSet(map, "employeeId", employeeId);
    return map;
}

FileMetaMessage FileMetaMessage::fromJson(const base::Json &json)
{
    FileMetaMessage m;
    m.fileId = requireText(json, "fileId");
    m.fileName = requireText(json, "fileName");
    m.fileSize = requireInt(json, "fileSize");
    m.sha256 = requireText(json, "sha256");
    m.filePath = requireText(json, "filePath");
    m.fromDeviceId = requireText(json, "fromDeviceId");
    m.mimeType = optText(json, "mimeType");
    m.role = optText(json, "role");
    m.employeeId = optText(json, "employeeId");
    return m;
}

QString FileMetaMessage::toString() const
{
    return QStringLiteral("FileMetaMessage(fileId: ") + fileId + QStringLiteral(", fileName: ") + fileName
        + QStringLiteral(", fileSize: ") + QString::number(fileSize) + QStringLiteral(", fromDeviceId: ")
        + fromDeviceId + QStringLiteral(", role: ") + orNull(role) + QStringLiteral(", employeeId: ")
        + orNull(employeeId) + QLatin1Char(')');
}

} // namespace agent
