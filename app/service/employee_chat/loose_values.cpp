/*
 * Reads JSON values whose types are not certain, giving none, false or an empty list where a value
 * does not fit. member() fetches a field without throwing on a missing key, and its result can go
 * straight into the other readers. The retry readers build on these to accept progress data in
 * more than one shape.
 */
#include "app/service/employee_chat/loose_values.h"

#include <cmath>

namespace tavrio::loose {

using base::Json;

// The result refers into the object or to a shared null, so the object must outlive it; do not
// pass a temporary and keep the reference.
const Json &member(const Json &object, const char *key)
{
    static const Json null;
    if (!object.is_object())
        return null;
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

std::optional<QString> stringValue(const Json &value)
{
    if (!value.is_string())
        return std::nullopt;
    QString text = base::fromStd(value.get<std::string>());
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// A fraction is cut toward zero: 3.9 gives 3 and -3.9 gives -3. The text " 3 " gives 3, but "3.9"
// gives none, and so does a JSON true.
std::optional<int> intValue(const Json &value)
{
    if (value.is_number_integer())
        return int(value.get<qint64>());
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // NaN and infinity have no integer value, so they are sorted out before the cast.
        return std::isfinite(d) ? std::optional<int>(int(std::trunc(d))) : std::nullopt;
    }
    if (value.is_string()) {
        bool ok = false;
        const int n = base::fromStd(value.get<std::string>()).trimmed().toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }
    return std::nullopt;
}

bool boolValue(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0;
    if (value.is_string()) {
        const std::string s = value.get<std::string>();
        // The match is exact: "True" and " 1" read as false.
        return s == "true" || s == "1";
    }
    return false;
}

// Only text is parsed; a number, such as a count of milliseconds, reads as none.
std::optional<base::DateTime> dateTimeValue(const Json &value)
{
    if (!value.is_string())
        return std::nullopt;
    const QString text = base::fromStd(value.get<std::string>());
    return text.isEmpty() ? std::nullopt : base::DateTime::parse(text);
}

// ["a", null, ""] gives just "a"; an element that is neither null nor text is kept as the text
// jsonToString makes of it.
QStringList stringList(const Json &value)
{
    QStringList out;
    if (value.is_array()) {
        for (const Json &e : value) {
            if (e.is_null())
                continue;
            const QString text = e.is_string() ? base::fromStd(e.get<std::string>()) : base::jsonToString(e);
            if (!text.isEmpty())
                out << text;
        }
    } else if (value.is_string() && !value.get<std::string>().empty()) {
        out << base::fromStd(value.get<std::string>());
    }
    return out;
}

std::optional<Json> mapValue(const Json &value)
{
    if (!value.is_object())
        return std::nullopt;
    // This is a copy, so retryProgressFromValue can rewrite it without touching the event.
    return value;
}

std::optional<agent::AgentRetryProgress> retryProgressFromValue(const Json &value)
{
    std::optional<Json> map = mapValue(value);
    if (!map)
        return std::nullopt;
    // Brings errors to a list of texts before fromMap reads it: "timeout" becomes ["timeout"].
    // When no text comes out, the field stays as it was.
    if (map->contains("errors")) {
        const QStringList errors = stringList((*map)["errors"]);
        if (!errors.isEmpty()) {
            Json list = Json::array();
            for (const QString &e : errors)
                list.push_back(base::toStd(e));
            (*map)["errors"] = list;
        }
    }
    try {
        return agent::AgentRetryProgress::fromMap(*map);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The single error field wins if it has text; otherwise the last entry of the list is taken.
std::optional<QString> lastRetryError(const std::optional<agent::AgentRetryProgress> &progress)
{
    if (!progress)
        return std::nullopt;
    if (progress->error && !progress->error->isEmpty())
        return progress->error;
    if (!progress->errors.isEmpty())
        return progress->errors.last();
    return std::nullopt;
}

} // namespace tavrio::loose
