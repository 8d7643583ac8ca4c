#pragma once

#include "app/service/config/config_setting.h"

#include "base/json_util.h"
#include "base/text_bound.h"

#include <QString>

#include <optional>

namespace tavrio {

// How much an outside caller may hand over at once: the in-app MCP server's
// request body and the arguments of one AI note or document tool call.
struct TextBound
{
    static const ConfigSetting<qint64> &setting();
    // The setting, or the default when it is not a positive number.
    static qint64 bytes();
    // "4 MiB (4194304 字节)": what the refusal tells the caller.
    static QString describe(qint64 bytes);
    // The refusal of a tool call whose arguments take `size` bytes.
    static QString tooLargeText(qint64 size, qint64 bound);
    // The refusal of a call with these arguments, none when they fit the bound.
    static std::optional<QString> refusalFor(const base::Json &arguments);
};

} // namespace tavrio
