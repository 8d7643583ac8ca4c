#include "base/pretty_json.h"

namespace base {

QString prettyJson(const Json &value)
{
    return jsonToString(value, 2);
}

QString prettyJsonText(const QString &text)
{
    const auto value = tryParseJson(text);
    return value ? prettyJson(*value) : text;
}

} // namespace base
