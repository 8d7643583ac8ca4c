#pragma once

#include "app/service/employee_chat/message_group.h"

#include <QList>
#include <QString>

namespace tavrio {

// One line of Chinese that stands for the tool calls of a reply without text.
class ToolCallsSummary final
{
public:
    static QString generate(const QList<ToolCallEntry> &toolCalls);
    // The first one or two distinct tool names, "等" when there are more.
    static QString summarize(const QList<ToolCallEntry> &toolCalls);
};

} // namespace tavrio
