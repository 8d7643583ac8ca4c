/*
 * Converts rows between the store's typed columns and JSON objects, value by value under the same
 * column names. The two directions do not mirror each other exactly: a blob leaves as base64 text
 * and comes back as text, and a boolean comes back as an integer.
 */
#include "app/service/tag/row_map_json.h"

namespace tavrio {


namespace {

base::Json valueToJson(const base::SqlValue &value)
{
    if (const auto *i = std::get_if<qint64>(&value))
        return *i;
    if (const auto *d = std::get_if<double>(&value))
        return *d;
    if (const auto *s = std::get_if<QString>(&value))
        return base::toStd(*s);
    if (const auto *b = std::get_if<QByteArray>(&value))
        return b->toBase64().toStdString();
    // Whatever matched none of the kinds above is written as null, so the column keeps its key in
    // the object.
    return nullptr;
}

base::SqlValue jsonToValue(const std::string &key, const base::Json &value)
{
    if (value.is_null())
        return base::SqlValue{};
    if (value.is_boolean())
        return qint64(value.get<bool>() ? 1 : 0);
    // The kind follows how the number was written, not its size: 3 becomes a qint64 and 3.0 a
    // double.
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float())
        return value.get<double>();
    if (value.is_string())
        return base::fromStd(value.get<std::string>());
    throw base::RowTypeError(QStringLiteral("column ") + base::fromStd(key) + QStringLiteral(" holds no single value"));
}

} // namespace

base::Json rowMapToJson(const base::RowMap &row)
{
    base::Json json = base::Json::object();
    const auto &keys = row.keys();
    const auto &values = row.values();
    for (qsizetype i = 0; i < keys.size(); ++i)
        json[base::toStd(keys[i])] = valueToJson(values[i]);
    return json;
}

std::vector<base::Json> rowMapsToJson(const QList<base::RowMap> &rows)
{
    std::vector<base::Json> out;
    out.reserve(size_t(rows.size()));
    for (const base::RowMap &row : rows)
        out.push_back(rowMapToJson(row));
    return out;
}

base::RowMap jsonToRowMap(const base::Json &row)
{
    // An empty object gives an empty map. One column that jsonToValue refuses throws away the
    // whole row.
    if (!row.is_object())
        throw base::RowTypeError("a row must be an object");
    base::RowMap map;
    map.reserve(qsizetype(row.size()));
    for (auto it = row.begin(); it != row.end(); ++it)
        map.append(base::fromStd(it.key()), jsonToValue(it.key(), it.value()));
    return map;
}

} // namespace tavrio
