#pragma once

#include "app/service/ai/chat_message.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

namespace cloud_client {
struct ZoltNote;
}

namespace tavrio {

class ChatPageActions;

// The small actions under a bubble in the flat style: copy, send a user
// message again, save a reply as a note.
class BubbleActionButtons : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kCopy = QStringLiteral("复制");
    static inline const QString kResend = QStringLiteral("重新发送");
    static inline const QString kSaveToNote = QStringLiteral("存到笔记");
    static inline const QString kCopied = QStringLiteral("已复制到剪贴板");
    static inline const QString kSaved = QStringLiteral("已保存到笔记");
    static inline const QString kSaveFailed = QStringLiteral("保存失败");
    static inline const QString kSaveFailedPrefix = QStringLiteral("保存失败: ");
    static constexpr int kTitleLength = 30;
    static constexpr int kPreviewLines = 6;

    BubbleActionButtons(const ChatMessage &message, ChatPageActions *actions, QWidget *parent = nullptr);

    // The labels of the shown buttons, in order.
    QStringList labels() const;
    QCoro::Task<void> copyContent();
    QCoro::Task<void> resendMessage();

    // The note a reply becomes: title, content, text and preview; throws on a failed conversion.
    static QCoro::Task<cloud_client::ZoltNote> buildNote(QString spaceId, QString text);
    static QString noteTitle(const QString &text);
    // Saves the message's text as a rich note of the current space, with a toast of the outcome.
    static QCoro::Task<void> saveMessageToNote(QWidget *context, ChatMessage message);

private:
    ChatMessage _message;
    ChatPageActions *_actions;
    QStringList _labels;
};

} // namespace tavrio
