/*
 * Converts between QVariant and Json by switching on the stored type, with each function calling
 * itself for list elements and map values. Signed, unsigned and floating-point numbers take
 * separate branches, so a whole double such as 2.0 does not turn into an integer.
 */
#include "base/variant_json.h"

namespace base {

Json variantToJson(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return nullptr;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return toStd(value.toString());
    // A string list goes through toList as well, so its elements come back here as text variants.
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        Json arr = Json::array();
        for (const QVariant &v : value.toList())
            arr.push_back(variantToJson(v));
        return arr;
    }
    case QMetaType::QVariantMap: {
        Json obj = Json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            obj[toStd(it.key())] = variantToJson(it.value());
        return obj;
    }
    // A type without a case of its own is stored as its text, so jsonToVariant later gives back a
    // string and not the first type.
    default:
        return toStd(value.toString());
    }
}

QVariant jsonToVariant(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return QVariant();
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
        return QVariant::fromValue<qint64>(value.get<qint64>());
    case Json::value_t::number_unsigned:
        // Both integer kinds come back as qint64, so a reader sees one type for 7 however the JSON
        // held it.
        return QVariant::fromValue<qint64>(qint64(value.get<quint64>()));
    case Json::value_t::number_float:
        return value.get<double>();
    case Json::value_t::string:
        return fromStd(value.get<std::string>());
    case Json::value_t::array: {
        QVariantList list;
        for (const auto &v : value)
            list.append(jsonToVariant(v));
        return list;
    }
    case Json::value_t::object: {
        QVariantMap map;
        for (auto it = value.begin(); it != value.end(); ++it)
            map.insert(fromStd(it.key()), jsonToVariant(it.value()));
        return map;
    }
    case Json::value_t::binary:
        break;
    }
    // Reached for binary values, which become an invalid variant.
    return QVariant();
}

} // namespace base
