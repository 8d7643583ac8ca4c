#pragma once

#include "app/service/ai/chat_message.h"
#include "app/service/employee_chat/message_group.h"

#include <QFont>
#include <QList>
#include <QString>

#include <optional>

namespace tavrio {

// The text decisions of a bubble's body: which text shows, where a long one
// is cut, whether it holds block Markdown and how wide a short reply's card
// needs to be.
class BubbleTextRules final
{
public:
    static constexpr int kCutLength = 300;
    static constexpr int kCutFloor = 150;
    static inline const QString kProcessing = QStringLiteral("处理中...");

    static bool isStreamingLike(const ChatMessage &message, bool isGenerating);
    // streamingContent while streaming-like, else content; streamingContent when that is empty.
    static QString displayText(const ChatMessage &message, bool isGenerating);
    // The whole text of a message as the dialog and copy take it.
    static QString fullText(const ChatMessage &message);
    static QString truncateText(const QString &text);
    static QString resolveDisplayContent(const QString &text, const QList<ToolCallEntry> &toolCalls);
    static bool hasBlockMarkdown(const QString &text);
    static QString plainTextForWidth(const QString &text);
    // None: the body fills the available width.
    static std::optional<double> preferredMobileTextWidth(const QString &text, double available, bool cardStyle,
                                                          bool hasToolCallsOrErrors, const QFont &bodyFont);
};

} // namespace tavrio
