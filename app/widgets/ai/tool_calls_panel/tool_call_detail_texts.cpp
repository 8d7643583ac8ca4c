/*
 * Turns argument JSON into short display strings and decodes argument text into an object.
 */
#include "app/widgets/ai/tool_calls_panel/tool_call_detail_texts.h"

#include "base/pretty_json.h"

namespace tavrio {

QString ToolCallDetailTexts::formatValue(const base::Json *value)
{
    QString text;
    if (!value || value->is_null())
        text = QStringLiteral("null");
    else if (value->is_object() || value->is_array())
        text = base::prettyJson(*value);
    else if (value->is_string())
        text = base::fromStd(value->get<std::string>());
    else
        text = base::jsonToString(*value);
    // The limit applies after formatting, indentation included, and the dots come on top: 60
    // characters become 50 + 3 = 53, while exactly 50 stay whole.
    return text.size() > kArgValueLimit ? text.left(kArgValueLimit) + QStringLiteral("...") : text;
}

// Invalid JSON, arrays and scalars all give nullopt; an empty object is still returned.
std::optional<base::Json> ToolCallDetailTexts::argumentMap(const QString &text)
{
    auto value = base::tryParseJson(text);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

} // namespace tavrio
