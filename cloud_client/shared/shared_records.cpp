/*
 * Turns responses, page requests and query requests into JSON and back, and renders a response as
 * text. Reading takes one key at a time through the field kinds, with readAny and readFilters
 * covering raw JSON values and filter lists; writing starts from an empty object and sets every
 * key, null included. In the optional fields an absent key and an explicit null both read as
 * nullopt, so the two can't be told apart after a round trip.
 */
#include "cloud_client/shared/unified_query_request.h"
#include "cloud_client/shared/zolt_page_request.h"
#include "cloud_client/shared/zolt_response.h"

#include "cloud_client/src/protocol/field_kinds.h"

#include <QStringList>

namespace cloud_client {

namespace {

using fields::Optional;

base::Json orNull(const std::optional<QString> &text)
{
    // A default-made base::Json is null, so an empty optional is written as a null key rather than
    // left out.
    return text ? base::Json(base::toStd(*text)) : base::Json();
}

base::Json orNull(const std::optional<qint64> &number)
{
    return number ? base::Json(*number) : base::Json();
}

std::optional<base::Json> readAny(const base::Json &json, const char *key)
{
    // The value found is copied on return, so the result stays valid after the input is gone.
    const base::Json *value = fields::find(json, key);
    if (!value || value->is_null())
        return std::nullopt;
    return *value;
}

// Keeps "no list" apart from "empty list": a missing or null key gives nullopt, while [] gives a
// list without filters. Elements go through ZoltPageFilter::fromJson, which requires each to be an
// object.
std::optional<QList<ZoltPageFilter>> readFilters(const base::Json &json, const char *key)
{
    const base::Json *value = fields::find(json, key);
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_array())
        fields::kindError(key, "list of filters", value);
    QList<ZoltPageFilter> filters;
    for (const auto &item : *value)
        filters << ZoltPageFilter::fromJson(item);
    return filters;
}

base::Json writeFilters(const std::optional<QList<ZoltPageFilter>> &filters)
{
    if (!filters)
        return nullptr;
    // Made as an array from the start: a default base::Json would stay null for an empty list, and
    // readFilters would then read it back as nullopt.
    base::Json list = base::Json::array();
    for (const auto &filter : *filters)
        list.push_back(filter.toJson());
    return list;
}

} // namespace

ZoltResponse ZoltResponse::fromJson(const base::Json &json)
{
    fields::requireObject(json, className);
    ZoltResponse response;
    response.code = fields::Counter::read(json, "code");
    response.message = fields::Text::read(json, "message");
    response.error = fields::Text::read(json, "error");
    if (auto data = readAny(json, "data")) {
        // Only the outer type is checked; the keys inside are left to whoever asked for the
        // operation.
        if (!data->is_object())
            fields::kindError("data", "object", &*data);
        response.data = std::move(*data);
    }
    return response;
}

base::Json ZoltResponse::toJson() const
{
    base::Json json = base::Json::object();
    json["code"] = code;
    json["message"] = orNull(message);
    json["error"] = orNull(error);
    json["data"] = data ? *data : base::Json();
    return json;
}

// Calls itself for array items and object values. Strings are printed without quotes at every
// depth, so the text is for reading and can't be parsed back: {"a": [1, "x"], "b": null} gives {a:
// [1, x], b: null}.
QString plainText(const base::Json &value)
{
    switch (value.type()) {
    case base::Json::value_t::null: return QStringLiteral("null");
    case base::Json::value_t::string: return base::fromStd(value.get<std::string>());
    case base::Json::value_t::number_float: {
        // A whole float keeps a ".0" to tell it from an integer: 3.0 gives "3.0", while the
        // integer 3 goes to the default branch and gives "3". For 2.5 the cast yields 2, the
        // comparison fails and the line after prints "2.5".
        const double number = value.get<double>();
        if (number == double(qint64(number)))
            return QString::number(qint64(number)) + QStringLiteral(".0");
        // 17 significant digits are enough to identify a double exactly, at the price of showing
        // 0.1 as 0.10000000000000001.
        return QString::number(number, 'g', 17);
    }
    case base::Json::value_t::array: {
        QStringList items;
        for (const auto &item : value)
            items << plainText(item);
        return QStringLiteral("[") + items.join(QStringLiteral(", ")) + QStringLiteral("]");
    }
    case base::Json::value_t::object: {
        QStringList items;
        for (auto it = value.begin(); it != value.end(); ++it)
            items << base::fromStd(it.key()) + QStringLiteral(": ") + plainText(it.value());
        return QStringLiteral("{") + items.join(QStringLiteral(", ")) + QStringLiteral("}");
    }
    default: return base::fromStd(value.dump());
    }
}

QString ZoltResponse::toString() const
{
    // The arg overload with several strings fills all places in one pass, so a "%4" inside a
    // message stays as text. Chained arg calls would replace it.
    return QStringLiteral("ZoltResponse{code: %1, message: %2, error: %3, data: %4}")
        .arg(QString::number(code), message.value_or(QStringLiteral("null")),
             error.value_or(QStringLiteral("null")), data ? plainText(*data) : QStringLiteral("null"));
}

ZoltPageFilter ZoltPageFilter::fromJson(const base::Json &json)
{
    fields::requireObject(json, className);
    ZoltPageFilter filter;
    filter.fn = fields::Text::read(json, "fn");
    filter.ft = fields::Int::read(json, "ft");
    // The elements of fvList are kept as raw JSON, so a filter may hold values of mixed types.
    if (auto values = readAny(json, "fvList")) {
        if (!values->is_array())
            fields::kindError("fvList", "list", &*values);
        filter.fvList = std::move(*values);
    }
    return filter;
}

base::Json ZoltPageFilter::toJson() const
{
    base::Json json = base::Json::object();
    json["fn"] = orNull(fn);
    json["ft"] = orNull(ft);
    json["fvList"] = fvList ? *fvList : base::Json();
    return json;
}

// Sets no defaults, unlike UnifiedQueryRequest: an absent page stays nullopt and toJson writes it
// as null.
ZoltPageRequest ZoltPageRequest::fromJson(const base::Json &json)
{
    fields::requireObject(json, className);
    ZoltPageRequest request;
    request.page = fields::Int::read(json, "page");
    request.pageSize = fields::Int::read(json, "pageSize");
    request.key = fields::Text::read(json, "key");
    request.orderKey = fields::Text::read(json, "orderKey");
    request.orderType = fields::Text::read(json, "orderType");
    request.globalFilters = readFilters(json, "globalFilters");
    request.columnFilters = readFilters(json, "columnFilters");
    return request;
}

base::Json ZoltPageRequest::toJson() const
{
    base::Json json = base::Json::object();
    json["page"] = orNull(page);
    json["pageSize"] = orNull(pageSize);
    json["key"] = orNull(key);
    json["orderKey"] = orNull(orderKey);
    json["orderType"] = orNull(orderType);
    json["globalFilters"] = writeFilters(globalFilters);
    json["columnFilters"] = writeFilters(columnFilters);
    return json;
}

UnifiedQueryRequest UnifiedQueryRequest::fromJson(const base::Json &json)
{
    fields::requireObject(json, className);
    UnifiedQueryRequest request;
    request.dataType = fields::Text::read(json, "dataType").value_or(QString());
    // The fallbacks here and in the next line repeat the member initialisers in the header; change
    // both together, or a default-made request and one read from {} will differ.
    request.page = fields::Int::read(json, "page").value_or(1);
    request.pageSize = fields::Int::read(json, "pageSize").value_or(20);
    return request;
}

base::Json UnifiedQueryRequest::toJson() const
{
    base::Json json = base::Json::object();
    // These fields are plain values, so no key written here is ever null.
    json["dataType"] = base::toStd(dataType);
    json["page"] = page;
    json["pageSize"] = pageSize;
    return json;
}

} // namespace cloud_client
