#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace tavrio {

// The texts of the tool call detail view.
class ToolCallDetailTexts final
{
public:
    static constexpr int kArgValueLimit = 50;
    static constexpr int kArgumentsBoxHeight = 200;
    static constexpr int kTextBoxHeight = 300;

    // The value cut to 50 characters: containers as indented JSON, the rest as plain text.
    static QString formatValue(const base::Json *value);
    // The decoded object, when the text is one.
    static std::optional<base::Json> argumentMap(const QString &text);
};

} // namespace tavrio
