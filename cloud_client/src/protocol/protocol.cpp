#include "cloud_client/src/protocol/protocol.h"

namespace cloud_client {

namespace {

[[noreturn]] void unknownType(const QString &typeName)
{
    throw FormatError(QStringLiteral("No deserialization found for type ") + typeName);
}

[[noreturn]] void unknownClassName(const QString &className)
{
    throw FormatError(QStringLiteral("No deserialization found for type named ") + className);
}

template<typename T>
using Reads = std::function<T(const base::Json &)>;

template<typename T>
std::any nullableOr(const base::Json &data, const Reads<T> &read)
{
    if (data.is_null())
        return std::optional<T>();
    return std::optional<T>(read(data));
}

// The framework's standard value types, by their type names.
std::optional<std::any> readStandard(const base::Json &data, const QString &name)
{
    const bool nullable = name.endsWith(u'?');
    const QString base = nullable ? name.chopped(1) : name;
    auto value = [&](auto read) -> std::any {
        using V = decltype(read(data));
        if (nullable)
            return nullableOr<V>(data, read);
        return read(data);
    };
    const char *key = "data";
    if (base == u"int")
        return value([&](const base::Json &d) { return fields::IntCodec::read(d, key); });
    if (base == u"double")
        return value([&](const base::Json &d) {
            if (!d.is_number())
                fields::kindError(key, "number", &d);
            return d.get<double>();
        });
    if (base == u"String")
        return value([&](const base::Json &d) { return fields::TextCodec::read(d, key); });
    if (base == u"bool")
        return value([&](const base::Json &d) { return fields::BoolCodec::read(d, key); });
    if (base == u"DateTime")
        return value([&](const base::Json &d) { return fields::TimeCodec::read(d, key); });
    if (base == u"ByteData")
        return value([&](const base::Json &d) {
            return QByteArray::fromBase64(fields::TextCodec::read(d, key).toLatin1());
        });
    if (base == u"Duration")
        return value([&](const base::Json &d) {
            return std::chrono::milliseconds(fields::IntCodec::read(d, key));
        });
    if (base == u"UuidValue")
        return value([&](const base::Json &d) { return fields::UuidCodec::read(d, key); });
    if (base == u"Uri")
        return value([&](const base::Json &d) { return QUrl(fields::TextCodec::read(d, key)); });
    if (base == u"BigInt")
        return value([&](const base::Json &d) {
            const QString digits = fields::TextCodec::read(d, key);
            bool ok = false;
            digits.toDouble(&ok);
            if (!ok)
                throw FormatError(QStringLiteral("Invalid BigInt: ") + digits);
            return digits;
        });
    return std::nullopt;
}

} // namespace

Protocol &Protocol::instance()
{
    static Protocol protocol;
    return protocol;
}

template<typename T>
void Protocol::addRecord()
{
    const QString name = ProtocolType<T>::name();
    _readers.insert(name, [](const base::Json &data) -> std::any { return T::fromJson(data); });
    _readers.insert(name + u'?', [](const base::Json &data) -> std::any {
        return nullableOr<T>(data, [](const base::Json &d) { return T::fromJson(d); });
    });
}

template<typename T>
void Protocol::addList()
{
    _readers.insert(ProtocolType<QList<T>>::name(), [this](const base::Json &data) -> std::any {
        if (!data.is_array())
            fields::kindError("data", "list", &data);
        QList<T> list;
        list.reserve(qsizetype(data.size()));
        for (const auto &item : data)
            list << deserialize<T>(item);
        return list;
    });
}

template<typename T>
void Protocol::addShared()
{
    addRecord<T>();
}

Protocol::Protocol()
{
    _classNames << QStringLiteral("ZoltResponse") << QStringLiteral("ZoltPageRequest")
                << QStringLiteral("UnifiedQueryRequest");
#define CC_ADD_ENTITY(Name) \
    addRecord<Name>(); \
    _classNames << QStringLiteral(#Name);
    CC_ENTITY_RECORDS(CC_ADD_ENTITY)
#undef CC_ADD_ENTITY

    _readers.insert(ProtocolType<base::Json>::name(), [](const base::Json &data) -> std::any {
        fields::requireObject(data, "Map<String, dynamic>");
        return data;
    });

    addList<DuvuZirNodeContent>();
    addList<QString>();
    _readers.insert(ProtocolType<std::optional<QStringList>>::name(), [this](const base::Json &data) -> std::any {
        if (data.is_null())
            return std::optional<QStringList>();
        return std::optional<QStringList>(deserialize<QStringList>(data));
    });
    addList<DuvuZirGroup>();
    addList<DuvuZirNode>();
    addList<ZoltLinkSet>();
    addList<ZoltLink>();
    addList<ZoltNote>();
    addList<ZoltTaskNode>();
    addList<ZoltTask>();
    addList<ZoltTaskNodeFile>();
    addList<ZoltTaskNodeIssue>();
    addList<ZoltTaskNodeLink>();
    addList<ZoltTaskNodeRecord>();

    addShared<ZoltResponse>();
    addShared<ZoltPageRequest>();
    addShared<UnifiedQueryRequest>();

    auto addAuth = [this](auto tag) {
        using T = decltype(tag);
        const QString name = ProtocolType<T>::name();
        _authReaders.insert(name, [](const base::Json &data) -> std::any { return T::fromJson(data); });
        _authReaders.insert(name + u'?', [](const base::Json &data) -> std::any {
            return nullableOr<T>(data, [](const base::Json &d) { return T::fromJson(d); });
        });
    };
    addAuth(UserInfo{});
    addAuth(AuthenticationResponse{});
}

std::any Protocol::readAuthModule(const base::Json &data, const QString &typeName) const
{
    if (auto reader = _authReaders.find(typeName); reader != _authReaders.end())
        return (*reader)(data);
    if (auto standard = readStandard(data, typeName))
        return *standard;
    unknownType(typeName);
}

std::any Protocol::deserialize(const base::Json &data, const QString &typeName) const
{
    if (auto reader = _readers.find(typeName); reader != _readers.end())
        return (*reader)(data);
    return readAuthModule(data, typeName);
}

std::any Protocol::deserializeByClassName(base::Json &envelope) const
{
    fields::requireObject(envelope, "envelope");
    static const base::Json missing;
    const base::Json *className = fields::find(envelope, "className");
    const base::Json *found = fields::find(envelope, "data");
    const base::Json &data = found ? *found : missing;
    if (!className || !className->is_string())
        unknownClassName(className ? plainText(*className) : QStringLiteral("null"));

    const QString name = base::fromStd(className->get<std::string>());
    if (_classNames.contains(name))
        return deserialize(data, name);
    if (name.startsWith(authModulePrefix())) {
        const QString shortName = name.mid(authModulePrefix().size());
        envelope["className"] = base::toStd(shortName);
        if (_authReaders.contains(shortName))
            return _authReaders.value(shortName)(data);
        unknownClassName(shortName);
    }
    if (name == u"null")
        return nullptr;
    if (auto standard = readStandard(data, name))
        return *standard;
    unknownClassName(name);
}

} // namespace cloud_client
