/*
 * Turns the calls and errors of one turn into display lines and keeps no state. The summary lines
 * first tally the calls by state, and a running call decides the wording before finished or failed
 * ones are looked at. The preview helpers filter the list itself, so their numbers cover only part
 * of the calls.
 */
#include "app/widgets/ai/tool_calls_panel/tool_calls_panel_texts.h"

#include "app/service/employee_chat/tool_call_labels.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_state.h"

namespace tavrio {

ToolCallsPanelTexts::Counts ToolCallsPanelTexts::count(const QList<ToolCallEntry> &toolCalls)
{
    Counts c;
    c.total = int(toolCalls.size());
    for (const ToolCallEntry &entry : toolCalls) {
        switch (toolCallState(entry)) {
        case ToolCallState::running: ++c.running; break;
        case ToolCallState::succeeded: ++c.succeeded; break;
        case ToolCallState::failed: ++c.failed; break;
        }
    }
    return c;
}

QString ToolCallsPanelTexts::headerText(const QList<ToolCallEntry> &toolCalls)
{
    const Counts c = count(toolCalls);
    if (c.running > 0)
        return c.total == 1 ? QStringLiteral("正在处理...") : QStringLiteral("正在处理 (%1 个操作)...").arg(c.total);
    return QStringLiteral("已完成%1个操作").arg(c.total);
}

QString ToolCallsPanelTexts::mobileEntryText(const QList<ToolCallEntry> &toolCalls, const QList<ChatMessage> &errors)
{
    // Errors decide the text only when there are no calls; with both lists empty the code falls
    // through to 已完成0个操作.
    if (toolCalls.isEmpty()) {
        if (errors.size() == 1)
            return QStringLiteral("执行错误");
        if (errors.size() > 1)
            return QStringLiteral("%1 个执行错误").arg(errors.size());
    }
    const Counts c = count(toolCalls);
    if (c.running > 0)
        return c.total == 1 ? QStringLiteral("正在执行操作") : QStringLiteral("正在执行 %1 个操作").arg(c.total);
    // Tested before the all-failed case: an empty list has failed and total both 0 and would
    // otherwise read as a failure.
    if (c.failed == 0)
        return QStringLiteral("已完成%1个操作").arg(c.total);
    if (c.failed == c.total)
        return QStringLiteral("操作失败%1个").arg(c.failed);
    // The first number is the total, failures included: five calls with two failed give
    // 已完成5个操作，2个失败.
    return QStringLiteral("已完成%1个操作，%2个失败").arg(c.total).arg(c.failed);
}

bool ToolCallsPanelTexts::isDocumentSearchCall(const ToolCallEntry &entry)
{
    const QString name = toolCallFunctionName(entry);
    // The plural search_docs needs tests of its own, because the search_doc_ patterns require an
    // underscore after doc.
    return name == QLatin1String("search_docs") || name == QLatin1String("search_doc_content")
           || name.endsWith(QLatin1String("__search_docs")) || name.endsWith(QLatin1String("__search_doc_content"))
           || name.contains(QLatin1String("__search_doc_")) || name.startsWith(QLatin1String("search_doc_"));
}

QList<ToolCallEntry> ToolCallsPanelTexts::previewedEntries(const QList<ToolCallEntry> &toolCalls)
{
    QList<ToolCallEntry> out;
    for (const ToolCallEntry &entry : toolCalls) {
        if (!entry.isRunning() && !isDocumentSearchCall(entry))
            out << entry;
    }
    return out;
}

QString ToolCallsPanelTexts::previewMoreText(int previewed)
{
    // Gives the full number, not the remainder: 5 gives ...等 5 个结果, while 3 gives an empty string.
    return previewed > kPreviewRows ? QStringLiteral("...等 %1 个结果").arg(previewed) : QString();
}

QString ToolCallsPanelTexts::runningText(const QList<ToolCallEntry> &toolCalls)
{
    QList<const ToolCallEntry *> running;
    for (const ToolCallEntry &entry : toolCalls) {
        if (entry.isRunning())
            running << &entry;
    }
    if (running.isEmpty())
        return {};
    if (running.size() == 1)
        return QStringLiteral("正在") + ToolCallLabels::chineseName(toolCallFunctionName(*running.first()))
               + QStringLiteral("...");
    // Counts only the running calls: with two of five running this says 2, where headerText says
    // 5.
    return QStringLiteral("正在执行 %1 个操作...").arg(running.size());
}

} // namespace tavrio
