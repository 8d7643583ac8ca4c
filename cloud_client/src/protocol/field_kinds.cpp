#include "cloud_client/src/protocol/field_kinds.h"

#include <limits>

namespace cloud_client::fields {

namespace {

QString kindOf(const base::Json *value)
{
    if (!value)
        return QStringLiteral("nothing (key missing)");
    switch (value->type()) {
    case base::Json::value_t::null: return QStringLiteral("null");
    case base::Json::value_t::boolean: return QStringLiteral("boolean");
    case base::Json::value_t::number_integer:
    case base::Json::value_t::number_unsigned: return QStringLiteral("integer");
    case base::Json::value_t::number_float: return QStringLiteral("floating-point number");
    case base::Json::value_t::string: return QStringLiteral("text");
    case base::Json::value_t::array: return QStringLiteral("list");
    case base::Json::value_t::object: return QStringLiteral("object");
    default: return QStringLiteral("unknown value");
    }
}

} // namespace

const base::Json *find(const base::Json &object, const char *key)
{
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void kindError(const char *key, const char *expected, const base::Json *found)
{
    throw TypeError(
        QStringLiteral("\"%1\" must be %2, found %3").arg(QLatin1String(key), QLatin1String(expected), kindOf(found)));
}

void requireObject(const base::Json &value, const char *what)
{
    if (!value.is_object())
        throw TypeError(
            QStringLiteral("%1 must be read from an object, found %2").arg(QLatin1String(what), kindOf(&value)));
}

qint64 IntCodec::read(const base::Json &value, const char *key)
{
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > std::uint64_t(std::numeric_limits<qint64>::max()))
            kindError(key, kind, &value);
        return qint64(v);
    }
    if (!value.is_number_integer())
        kindError(key, kind, &value);
    return value.get<qint64>();
}

QString TextCodec::read(const base::Json &value, const char *key)
{
    if (!value.is_string())
        kindError(key, kind, &value);
    return base::fromStd(value.get_ref<const std::string &>());
}

bool BoolCodec::read(const base::Json &value, const char *key)
{
    if (!value.is_boolean())
        kindError(key, kind, &value);
    return value.get<bool>();
}

base::DateTime TimeCodec::read(const base::Json &value, const char *key)
{
    if (!value.is_string())
        kindError(key, kind, &value);
    const QString text = base::fromStd(value.get<std::string>());
    auto parsed = base::DateTime::parse(text);
    if (!parsed)
        throw FormatError(QStringLiteral("Invalid date format: \"%1\" in \"%2\"").arg(text, QLatin1String(key)));
    return *parsed;
}

base::Json TimeCodec::write(const base::DateTime &value)
{
    return base::toStd(value.toUtc().toIso8601());
}

UuidValue UuidCodec::read(const base::Json &value, const char *key)
{
    if (!value.is_string())
        kindError(key, kind, &value);
    return UuidValue::parse(base::fromStd(value.get<std::string>()));
}

QStringList TextListCodec::read(const base::Json &value, const char *key)
{
    if (!value.is_array())
        kindError(key, kind, &value);
    QStringList list;
    for (const auto &item : value)
        list << TextCodec::read(item, key);
    return list;
}

base::Json TextListCodec::write(const QStringList &value)
{
    base::Json list = base::Json::array();
    for (const QString &item : value)
        list.push_back(base::toStd(item));
    return list;
}

} // namespace cloud_client::fields
