/*
 * Turns loosely typed database rows into typed values, JSON objects and file records. The optional
 * readers check which type a value holds and give nullopt on a mismatch. The text reader and the
 * record builder rest on them, so a bad column costs one field and not the row.
 */
#include "app/service/file/scan_rows.h"

namespace tavrio::scan_rows {


std::optional<QString> optTextOf(const base::RowMap &row, const QString &key)
{
    const base::SqlValue value = row.value(key);
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    return std::nullopt;
}

QString textOf(const base::RowMap &row, const QString &key)
{
    return optTextOf(row, key).value_or(QString());
}

std::optional<qint64> optIntOf(const base::RowMap &row, const QString &key)
{
    const base::SqlValue value = row.value(key);
    if (const auto *number = std::get_if<qint64>(&value))
        return *number;
    // A real is cut toward zero, so 12.9 reads as 12. Text holding digits is not parsed and reads
    // as missing.
    if (const auto *real = std::get_if<double>(&value))
        return qint64(*real);
    return std::nullopt;
}

base::Json jsonOf(const base::RowMap &row)
{
    base::Json object = base::Json::object();
    const auto &keys = row.keys();
    const auto &values = row.values();
    // Keys and values pair up by position; a key that occurs twice keeps its later value.
    for (qsizetype i = 0; i < keys.size(); ++i)
        object[base::toStd(keys[i])] = local_store::toJsonValue(values[i]);
    return object;
}

local_store::ZoltFileInfo fileRecordOf(const base::RowMap &row)
{
    local_store::ZoltFileInfo info;
    // A missing uuid or name becomes an empty string, while the optional columns below stay unset,
    // so an unknown size differs from 0.
    info.uuid = textOf(row, QStringLiteral("uuid"));
    info.name = textOf(row, QStringLiteral("name"));
    info.path = optTextOf(row, QStringLiteral("path"));
    info.size = optIntOf(row, QStringLiteral("size"));
    info.hash = optTextOf(row, QStringLiteral("hash"));
    info.storageType = optTextOf(row, QStringLiteral("storageType"));
    info.createdOn = optIntOf(row, QStringLiteral("createdOn"));
    info.modifiedOn = optIntOf(row, QStringLiteral("modifiedOn"));
    // Set without reading the row: a deleted flag in it does not reach the record.
    info.deleted = false;
    return info;
}

} // namespace tavrio::scan_rows
