#include "agent/src/agent/entity/device_file_results.h"

#include "agent/src/persistence/state_error.h"

#include "base/record_fields.h"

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

// Strict codecs: a value field is always written and keeps its default when
// absent; an optional one is left out when unset; a required one must be there.
struct TextKind
{
    static constexpr const char *name = "text";
    static bool is(const base::Json &v) { return v.is_string(); }
    static QString get(const base::Json &v) { return base::fromStd(v.get<std::string>()); }
    static base::Json json(const QString &v) { return base::toStd(v); }
};
struct IntKind
{
    static constexpr const char *name = "integer";
    static bool is(const base::Json &v) { return v.is_number_integer(); }
    static qint64 get(const base::Json &v) { return v.get<qint64>(); }
    static base::Json json(qint64 v) { return v; }
};
struct BoolKind
{
    static constexpr const char *name = "boolean";
    static bool is(const base::Json &v) { return v.is_boolean(); }
    static bool get(const base::Json &v) { return v.get<bool>(); }
    static base::Json json(bool v) { return v; }
};

template<typename Kind>
auto valueOf(const base::Json &map, const char *key) -> std::optional<decltype(Kind::get(map))>
{
    const base::Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (!Kind::is(*v))
        wrongKind(key, Kind::name);
    return Kind::get(*v);
}

template<typename Kind>
struct StrictCodec
{
    template<typename T>
    static void write(base::Json &m, const char *k, const T &v)
    {
        m[k] = Kind::json(v);
    }
    template<typename T>
    static void write(base::Json &m, const char *k, const std::optional<T> &v)
    {
        if (v)
            m[k] = Kind::json(*v);
    }
    template<typename T>
    static void read(const base::Json &m, const char *k, T &v)
    {
        if (auto value = valueOf<Kind>(m, k))
            v = *value;
    }
    template<typename T>
    static void read(const base::Json &m, const char *k, std::optional<T> &v)
    {
        v = valueOf<Kind>(m, k);
    }
};

template<typename Kind>
struct RequiredCodec : StrictCodec<Kind>
{
    template<typename T>
    static void read(const base::Json &m, const char *k, T &v)
    {
        const auto value = valueOf<Kind>(m, k);
        if (!value)
            wrongKind(k, Kind::name);
        v = *value;
    }
};

// Items in the answering device's order; each must be a map.
struct ItemsCodec
{
    static void write(base::Json &m, const char *k, const QList<DirectoryItem> &v)
    {
    base::Json list = base::Json::array();
        for (const DirectoryItem &item : v)
        list.push_back(item.toMap());
        m[k] = std::move(list);
    }
    static void read(const base::Json &m, const char *k, QList<DirectoryItem> &v)
    {
        if (const base::Json *list = member(m, k)) {
        if (!list->is_array())
                wrongKind(k, "list");
        for (const base::Json &element : *list) {
            if (!element.is_object())
                    wrongKind(k, "list of maps");
                v << DirectoryItem::fromMap(element);
            }
        }
    }
};

constexpr auto text = base::fields::codec<StrictCodec<TextKind>>;
constexpr auto integer = base::fields::codec<StrictCodec<IntKind>>;
constexpr auto boolean = base::fields::codec<StrictCodec<BoolKind>>;
constexpr auto requiredText = base::fields::codec<RequiredCodec<TextKind>>;
constexpr auto requiredInteger = base::fields::codec<RequiredCodec<IntKind>>;
constexpr auto requiredBoolean = base::fields::codec<RequiredCodec<BoolKind>>;

using ReadRow = FileReadResult;
using WriteRow = FileWriteResult;
using InfoResultRow = FileInfoResult;
using ItemRow = DirectoryItem;
using ListingRow = DirectoryListingResult;
using ExistsRow = PathExistsResult;
using OpRow = FileOpResult;
using MetaRow = FileMetaMessage;

constexpr auto kReadFields = base::fields::table<ReadRow>(
    text("contentBase64", &ReadRow::contentBase64), integer("fileSize", &ReadRow::fileSize),
    integer("offset", &ReadRow::offset), integer("length", &ReadRow::length), boolean("truncated", &ReadRow::truncated),
    text("error", &ReadRow::error));
constexpr auto kWriteFields = base::fields::table<WriteRow>(boolean("success", &WriteRow::success),
                                                            integer("bytesWritten", &WriteRow::bytesWritten),
                                                            text("error", &WriteRow::error));
constexpr auto kInfoFields = base::fields::table<InfoResultRow>(
    boolean("exists", &InfoResultRow::exists), text("name", &InfoResultRow::name), text("path", &InfoResultRow::path),
    boolean("isDirectory", &InfoResultRow::isDirectory), integer("size", &InfoResultRow::size),
    text("modified", &InfoResultRow::modified), text("error", &InfoResultRow::error));
constexpr auto kItemFields = base::fields::table<ItemRow>(
    requiredText("name", &ItemRow::name), requiredText("path", &ItemRow::path),
    requiredBoolean("isDirectory", &ItemRow::isDirectory), integer("size", &ItemRow::size),
    text("modified", &ItemRow::modified));
constexpr auto kListingFields = base::fields::table<ListingRow>(
    base::fields::codec<ItemsCodec>("items", &ListingRow::items), text("error", &ListingRow::error));
constexpr auto kExistsFields = base::fields::table<ExistsRow>(boolean("exists", &ExistsRow::exists),
                                                              boolean("isDirectory", &ExistsRow::isDirectory),
                                                              text("error", &ExistsRow::error));
constexpr auto kOpFields = base::fields::table<OpRow>(boolean("success", &OpRow::success),
                                                      text("error", &OpRow::error));
constexpr auto kMetaFields = base::fields::table<MetaRow>(
    requiredText("fileId", &MetaRow::fileId), requiredText("fileName", &MetaRow::fileName),
    requiredInteger("fileSize", &MetaRow::fileSize), requiredText("sha256", &MetaRow::sha256),
    requiredText("filePath", &MetaRow::filePath), requiredText("fromDeviceId", &MetaRow::fromDeviceId),
    text("mimeType", &MetaRow::mimeType), text("role", &MetaRow::role), text("employeeId", &MetaRow::employeeId));

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
QString orNull(const std::optional<QString> &value)
{
    return value.value_or(QStringLiteral("null"));
}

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
    return kReadFields.write(*this);
}

FileReadResult FileReadResult::fromMap(const base::Json &map)
{
    return kReadFields.read(map);
}

base::Json FileWriteResult::toMap() const
{
    return kWriteFields.write(*this);
}

FileWriteResult FileWriteResult::fromMap(const base::Json &map)
{
    return kWriteFields.read(map);
}

base::Json FileInfoResult::toMap() const
{
    return kInfoFields.write(*this);
}

FileInfoResult FileInfoResult::fromMap(const base::Json &map)
{
    return kInfoFields.read(map);
}

QString FileInfoResult::toString() const
{
    return QStringLiteral("FileInfoResult(exists: ") + flag(exists) + QStringLiteral(", isDirectory: ")
        + flag(isDirectory) + QStringLiteral(", name: ") + orNull(name) + QLatin1Char(')');
}

base::Json DirectoryItem::toMap() const
{
    return kItemFields.write(*this);
}

DirectoryItem DirectoryItem::fromMap(const base::Json &map)
{
    return kItemFields.read(map);
}

base::Json DirectoryListingResult::toMap() const
{
    return kListingFields.write(*this);
}

DirectoryListingResult DirectoryListingResult::fromMap(const base::Json &map)
{
    return kListingFields.read(map);
}

QString DirectoryListingResult::toString() const
{
    return QStringLiteral("DirectoryListingResult(items: ") + QString::number(items.size())
        + QStringLiteral(", error: ") + orNull(error) + QLatin1Char(')');
}

base::Json PathExistsResult::toMap() const
{
    return kExistsFields.write(*this);
}

PathExistsResult PathExistsResult::fromMap(const base::Json &map)
{
    return kExistsFields.read(map);
}

QString PathExistsResult::toString() const
{
    return QStringLiteral("PathExistsResult(exists: ") + flag(exists) + QStringLiteral(", isDirectory: ")
        + flag(isDirectory) + QLatin1Char(')');
}

base::Json FileOpResult::toMap() const
{
    return kOpFields.write(*this);
}

FileOpResult FileOpResult::fromMap(const base::Json &map)
{
    return kOpFields.read(map);
}

QString FileOpResult::toString() const
{
    return QStringLiteral("FileOpResult(success: ") + flag(success) + QStringLiteral(", error: ") + orNull(error)
        + QLatin1Char(')');
}

base::Json FileMetaMessage::toJson() const
{
    return kMetaFields.write(*this);
}

FileMetaMessage FileMetaMessage::fromJson(const base::Json &map)
{
    return kMetaFields.read(map);
}

QString FileMetaMessage::toString() const
{
    return QStringLiteral("FileMetaMessage(fileId: ") + fileId + QStringLiteral(", fileName: ") + fileName
        + QStringLiteral(", fileSize: ") + QString::number(fileSize) + QStringLiteral(", fromDeviceId: ")
        + fromDeviceId + QStringLiteral(", role: ") + orNull(role) + QStringLiteral(", employeeId: ")
        + orNull(employeeId) + QLatin1Char(')');
}

} // namespace agent
