#pragma once

#include "base/json_util.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string>

namespace base {

// JSON from outside (peers, servers, other devices' files) nests at most this
// deep: deeper text is refused before it is parsed, as copying or freeing such
// a value recurses once per level.
inline constexpr int kMaxJsonNesting = 256;

inline bool jsonNestingWithin(const QByteArray &text, int limit = kMaxJsonNesting)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Parses JSON from outside. Throws std::invalid_argument when it nests past the
// limit, nlohmann::json::parse_error when it is malformed.
inline Json parseOutsideJson(const QByteArray &text)
{
    if (!jsonNestingWithin(text))
        throw std::invalid_argument("JSON nested deeper than " + std::to_string(kMaxJsonNesting) + " levels");
    return parseJson(text);
}

inline Json parseOutsideJson(const QString &text)
{
    return parseOutsideJson(text.toUtf8());
}

// The same without throwing: nullopt when too deep or malformed.
inline std::optional<Json> tryParseOutsideJson(const QByteArray &text)
{
    if (!jsonNestingWithin(text))
        return std::nullopt;
    Json value = Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

} // namespace base
