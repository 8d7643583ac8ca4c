/*
 * Turns a list of tool calls into one status line. The calls are sorted by state first, and the
 * wording follows a fixed precedence: anything running, then all succeeded, then a mix, then only
 * failures. The success wordings take their tool names from the same short name list.
 */
#include "app/widgets/ai/chat_message_bubble/tool_calls_summary.h"

#include "app/service/employee_chat/tool_call_labels.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_state.h"

#include <QStringList>

namespace tavrio {

QString ToolCallsSummary::summarize(const QList<ToolCallEntry> &toolCalls)
{
    QStringList names;
    for (const ToolCallEntry &entry : toolCalls) {
        const QString name = ToolCallLabels::chineseName(toolCallFunctionName(entry));
        if (!names.contains(name))
            names << name;
        // The third distinct name is collected only to prove that there are more than two; it is
        // not shown. Calls named A, A, B, C give "A、B等".
        if (names.size() == 3)
            break;
    }
    switch (names.size()) {
    case 0: return {};
    case 1: return names[0];
    case 2: return names[0] + QStringLiteral("和") + names[1];
    default: return names[0] + QStringLiteral("、") + names[1] + QStringLiteral("等");
    }
}

QString ToolCallsSummary::generate(const QList<ToolCallEntry> &toolCalls)
{
    if (toolCalls.isEmpty())
        return QStringLiteral("处理完成");
    QList<ToolCallEntry> succeeded, failed;
    bool running = false;
    for (const ToolCallEntry &entry : toolCalls) {
        switch (toolCallState(entry)) {
        case ToolCallState::running: running = true; break;
        case ToolCallState::succeeded: succeeded << entry; break;
        case ToolCallState::failed: failed << entry; break;
        }
    }
    // One running call outweighs all finished ones, and the number counts the whole list: 2 done
    // and 1 running reads as 3 operations.
    if (running)
        return toolCalls.size() == 1 ? QStringLiteral("正在执行操作...")
                                     : QStringLiteral("正在执行 %1 个操作...").arg(toolCalls.size());
    // The list is not empty and nothing is running, so no failures means at least one success.
    if (failed.isEmpty()) {
        if (succeeded.size() == 1)
            return QStringLiteral("已完成操作：")
                   + ToolCallLabels::chineseName(toolCallFunctionName(succeeded.first()));
        const QString names = summarize(succeeded);
        return names.isEmpty() ? QStringLiteral("已完成 %1 个操作").arg(succeeded.size())
                               : QStringLiteral("已完成 ") + names;
    }
    if (!succeeded.isEmpty()) {
        const QString names = summarize(succeeded);
        if (names.isEmpty())
            return QStringLiteral("已完成 %1 个操作，%2 个操作失败").arg(succeeded.size()).arg(failed.size());
        return QStringLiteral("已完成 ") + names + QStringLiteral("，%1 个操作失败").arg(failed.size());
    }
    // A single failure shows its own error message, or its display name when it has none.
    if (failed.size() == 1)
        return QStringLiteral("操作失败：") + failed.first().errorMessage().value_or(failed.first().displayName());
    return QStringLiteral("操作失败：%1 个操作未成功").arg(failed.size());
}

} // namespace tavrio
