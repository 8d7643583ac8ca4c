#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace base {

// Ordered so that every document we write keeps the key order the code inserts.
using Json = nlohmann::ordered_json;

inline std::string toStd(const QString &text)
{
    return text.toStdString();
}
QString fromStd(const std::string &text);
// UTF-8 decoded into a text that holds no more than its characters: Qt sizes
// it for one character per byte, three times what Chinese needs, and a long
// note's copies would keep that room while they live.
QString fromUtf8Exact(const char *text, qsizetype bytes);

// indent < 0 gives the compact form.
QString jsonToString(const Json &value, int indent = -1);

// Appends `text` as a JSON text value, as jsonToString writes one.
void appendJsonString(QString &out, QStringView text);
// The compact text of a flat object whose members named in `texts` are empty
// texts, those members written with the texts given, as jsonToString would
// write the object holding them: a long text is not copied into a JSON value
// first.
QString jsonToStringWithTexts(const Json &object, const std::vector<std::pair<const char *, QString>> &texts);

// Throws nlohmann::json::parse_error on malformed input.
Json parseJson(const QString &text);
Json parseJson(const QByteArray &bytes);
std::optional<Json> tryParseJson(const QString &text);

// Reads a text member; nullopt when absent, null or not a string.
std::optional<QString> stringMember(const Json &object, const char *key);

} // namespace base
