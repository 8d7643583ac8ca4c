/*
 * Decodes the result text of a message into the object that card builders read and, separately,
 * tells whether the call failed and with what text. The three entry points do not call one
 * another: parseResult() and parseError() each parse the text, and isFailed() looks at the
 * metadata alone. parseResult() traces its outcome on each path.
 */
#include "app/widgets/ai/function_result_renderers/function_result_parser.h"

#include "app/service/ai/ai_trace_log.h"
#include "app/widgets/ai/function_result_renderers/families/result_body_lines.h"

#include <QStringList>

namespace tavrio {

namespace {

// Caps the traced text: 250 characters are logged as the first 200 and "...", exactly 200 are
// logged whole.
constexpr int kLoggedResultChars = 200;

void debugLine(const QString &text)
{
    aiTraceLine(result_lines::lcResultRenderers(), QStringLiteral("【DEBUG】parseResult - ") + text);
}

} // namespace

std::optional<base::Json> FunctionResultParser::parseResult(const ChatMessage &message)
{
    if (!message.functionResult) {
        debugLine(QStringLiteral("functionResult is null"));
        return std::nullopt;
    }
    const QString &text = *message.functionResult;
    debugLine(QStringLiteral("functionResult: ")
              + (text.size() > kLoggedResultChars ? text.left(kLoggedResultChars) + QStringLiteral("...") : text));
    base::Json value;
    try {
        value = base::parseJson(text);
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("JSON parse error: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    // An array, a number or null is valid JSON but has no named members to read, so it counts as
    // no result.
    if (!value.is_object()) {
        debugLine(QStringLiteral("decoded is not a Map: ") + QString::fromUtf8(value.type_name()));
        return std::nullopt;
    }
    QStringList keys;
    for (auto it = value.begin(); it != value.end(); ++it)
        keys << base::fromStd(it.key());
    debugLine(QStringLiteral("parsed keys: [") + keys.join(QStringLiteral(", ")) + QLatin1Char(']'));
    // The envelope is opened when both keys exist and data is an object:
    // {"functionName":"x","data":{"id":1}} gives {"id":1}. With no functionName, or with an array
    // as data, the whole object is returned.
    if (value.contains("functionName") && value.contains("data") && value["data"].is_object()) {
        debugLine(QStringLiteral("extracted data from FunctionResult format"));
        return value["data"];
    }
    debugLine(QStringLiteral("returning parsed result directly"));
    return value;
}

std::optional<QString> FunctionResultParser::parseError(const ChatMessage &message)
{
    // The metadata text wins over an "error" in the result; without it the search goes on below.
    if (message.metadata) {
        if (auto text = base::stringMember(*message.metadata, "errorMessage"))
            return text;
    }
    if (!message.functionResult)
        return std::nullopt;
    // Looks at the top level of the text; an "error" inside an envelope's "data" is not found
    // here.
    const auto value = base::tryParseJson(*message.functionResult);
    if (!value)
        return std::nullopt;
    return base::stringMember(*value, "error");
}

bool FunctionResultParser::isFailed(const ChatMessage &message)
{
    if (!message.metadata || !message.metadata->is_object())
        return false;
    const auto it = message.metadata->find("isError");
    // The type is tested before the read, so the string "true" or the number 1 means not failed.
    return it != message.metadata->end() && it->is_boolean() && it->get<bool>();
}

} // namespace tavrio
