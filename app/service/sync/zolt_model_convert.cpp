/*
 * Converts loosely typed JSON columns of received rows into the forms local records read.
 * `convertToVoMap` passes a copy of each row to its kind's converter and keeps the rows that
 * succeed, while the column helpers apply one parse function to a group of columns. A value that a
 * parse function cannot read generally becomes null, but an epoch number beyond the date-time
 * range throws, which makes `convertToVoMap` drop the row.
 */
#include "app/service/sync/zolt_model_convert.h"

#include "app/service/sync/data_kind_registry.h"
#include "base/date_time.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace tavrio {

namespace {

// The range of instants a date-time can hold, in milliseconds.
constexpr qint64 kMaxMs = 8640000000000000LL;

// The whole trimmed text must be an integer that fits 64 bits: " 42 " gives 42, while "42.5" and
// an empty text give nullopt.
std::optional<qint64> integerText(const std::string &text)
{
    bool ok = false;
    const qint64 v = QString::fromStdString(text).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

base::Json dateTimeFromMs(qint64 ms)
{
    // Checked before the conversion; both limits themselves are accepted.
    if (ms > kMaxMs || ms < -kMaxMs)
        throw std::out_of_range("time value out of range: " + std::to_string(ms));
    return base::toStd(base::DateTime::fromMs(ms).toIso8601());
}

std::string lower(std::string s)
{
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void convertStandard(base::Json &row, ZoltModelConvert::Converter time, ZoltModelConvert::Converter deleted)
{
    ZoltModelConvert::convertColumns(row, {"id"}, &ZoltModelConvert::parseInt);
    if (auto it = row.find("uuid"); it != row.end() && !it->is_null())
        *it = ZoltModelConvert::toText(*it);
    ZoltModelConvert::convertColumns(row, {"createTime", "updateTime", "deleteTime"}, time);
    ZoltModelConvert::convertColumns(row, {"deleted"}, deleted);
    ZoltModelConvert::convertColumns(row, {"createBy", "updateBy", "deleteBy"}, &ZoltModelConvert::toText);
}

} // namespace

void ZoltModelConvert::convertColumns(base::Json &row, std::initializer_list<const char *> columns, Converter convert)
{
    for (const char *column : columns) {
        auto it = row.find(column);
        if (it != row.end())
            *it = convert(*it);
    }
}

void ZoltModelConvert::convertStandardColumns(base::Json &row)
{
    convertStandard(row, &parseDateTime, &parseBool);
}

void ZoltModelConvert::convertStandardColumnsAsEpoch(base::Json &row)
{
    convertStandard(row, &parseDateTimeAsEpoch, &parseBoolAsInt);
}

base::Json ZoltModelConvert::parseInt(const base::Json &value)
{
    if (value.is_number_integer())
        return value;
    if (value.is_number_float())
        return qint64(std::trunc(value.get<double>()));
    if (value.is_string()) {
        if (auto v = integerText(value.get<std::string>()))
            return *v;
    }
    return nullptr;
}

base::Json ZoltModelConvert::toText(const base::Json &value)
{
    if (value.is_null())
        return nullptr;
    // Strings are returned as they are, because dump would wrap them in quotes. Numbers, arrays
    // and objects become their JSON text, so 42 gives "42".
    if (value.is_string())
        return value;
    if (value.is_boolean())
        return value.get<bool>() ? "true" : "false";
    return value.dump();
}

base::Json ZoltModelConvert::parseBool(const base::Json &value)
{
    if (value.is_boolean())
        return value;
    // Only 1 counts as true; 0, 2 and -1 all give false. The text "1" is not read as a number here
    // and gives null.
    if (value.is_number_integer())
        return value.get<qint64>() == 1;
    if (value.is_string()) {
        const std::string s = lower(value.get<std::string>());
        if (s == "true")
            return true;
        if (s == "false")
            return false;
    }
    return nullptr;
}

base::Json ZoltModelConvert::parseBoolAsInt(const base::Json &value)
{
    // Integers pass unchanged, so 2 stays 2 where parseBool would say false. Numeric texts are
    // read too: "1" gives 1.
    if (value.is_number_integer())
        return value;
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_string()) {
        const std::string s = lower(value.get<std::string>());
        if (s == "true")
            return 1;
        if (s == "false")
            return 0;
        if (auto v = integerText(value.get<std::string>()))
            return *v;
    }
    return nullptr;
}

base::Json ZoltModelConvert::parseDateTime(const base::Json &value)
{
    if (value.is_number_integer())
        return dateTimeFromMs(value.get<qint64>());
    if (value.is_string()) {
        if (auto d = base::DateTime::parse(base::fromStd(value.get<std::string>())))
            return base::toStd(d->toIso8601());
    }
    return nullptr;
}

base::Json ZoltModelConvert::parseDateTimeAsEpoch(const base::Json &value)
{
    // Passes through without the range check that parseDateTime applies.
    if (value.is_number_integer())
        return value;
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // The date reading comes first; only a text it refuses is tried as a plain number of
        // milliseconds.
        if (auto d = base::DateTime::parse(base::fromStd(text)))
            return d->ms();
        if (auto v = integerText(text))
            return *v;
    }
    return nullptr;
}

std::vector<base::Json> &ZoltModelConvert::convertToVoMap(ZoltbakDataType type, std::vector<base::Json> &rows)
{
    const DataKind &kind = DataKindRegistry::instance().kind(type);
    std::vector<base::Json> result;
    result.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        try {
            if (!rows[i].is_object())
                throw std::invalid_argument("row is not a map");
            // Working on a copy keeps a half-converted row out of the result and lets the message
            // below print the row as it was received. The index printed there counts from 0 in the
            // incoming list.
            base::Json copy = rows[i];
            kind.convertReceived(copy);
            result.push_back(std::move(copy));
        } catch (const std::exception &e) {
            std::printf("转换第 %zu 行数据失败(ZoltbakDataType.%s): %s, 数据: %s\n", i,
                        qPrintable(zoltbakDataTypeName(type)), e.what(), rows[i].dump().c_str());
        }
    }
    // The caller's list is replaced only after the loop; the remaining rows keep their order, but
    // their indexes shift after a dropped one.
    rows = std::move(result);
    return rows;
}

} // namespace tavrio
