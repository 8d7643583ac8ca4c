#pragma once

#include "app/service/employee_chat/message_group.h"
#include "base/json_util.h"

#include <QString>

#include <optional>

namespace tavrio {

// The texts of one timeline row: its title with the key arguments, the
// arguments summary and the one-line result.
class ToolCallTimelineTexts final
{
public:
    static constexpr int kBashCommandLimit = 50;
    static constexpr int kKeyArgLimit = 20;
    static constexpr int kValueLimit = 30;
    static constexpr int kArgumentsLimit = 100;
    static constexpr int kResultLimit = 100;

    static QString shortenString(const QString &text, int maxLength);
    // "null" for no value.
    static QString shortenValue(const base::Json *value);
    // A value's text form: strings bare, everything else as compact JSON.
    static QString valueText(const base::Json &value);

    static std::optional<QString> extractBashCommand(const QString &arguments);
    static std::optional<QString> extractKeyArgs(const QString &functionName, const QString &arguments);
    static bool shouldShowDetailedArgs(const QString &functionName, const QString &arguments);
    static QString displayTitle(const ToolCallEntry &entry);
    static QString argumentsSummary(const QString &arguments);
    // Only for completed calls.
    static QString resultSummary(const ToolCallEntry &entry);
};

} // namespace tavrio
