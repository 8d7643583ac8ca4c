#pragma once

#include "app/service/employee_chat/message_group.h"

#include <QList>
#include <QString>

namespace tavrio {

// The texts of the tool calls panel, from the calls and errors of one turn.
class ToolCallsPanelTexts final
{
public:
    struct Counts
    {
        int total = 0;
        int running = 0;
        int succeeded = 0;
        int failed = 0;
    };
    static Counts count(const QList<ToolCallEntry> &toolCalls);

    static QString headerText(const QList<ToolCallEntry> &toolCalls);
    static QString mobileEntryText(const QList<ToolCallEntry> &toolCalls, const QList<ChatMessage> &errors);
    // The document searches list many hits: their results stay out of the preview.
    static bool isDocumentSearchCall(const ToolCallEntry &entry);
    // The completed calls whose results the collapsed header previews, in order.
    static QList<ToolCallEntry> previewedEntries(const QList<ToolCallEntry> &toolCalls);
    // The "...等 n 个结果" line, or empty when three or fewer are previewed.
    static QString previewMoreText(int previewed);
    // The preview's running line; empty when nothing runs.
    static QString runningText(const QList<ToolCallEntry> &toolCalls);

    static constexpr int kPreviewRows = 3;
};

} // namespace tavrio
