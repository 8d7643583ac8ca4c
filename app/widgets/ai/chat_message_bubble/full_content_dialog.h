#pragma once

#include "app/service/ai/chat_message.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QWidget>

#include <memory>

namespace tavrio {

class DesktopDialogHost;
class MarkdownContentViewerView;
class MarkdownViewerController;

// The body of the full-text dialog: the controller's read-only Markdown view
// with 20 × 16 margins, scrolling when it is long.
class FullContentDialogView : public QWidget
{
    Q_OBJECT

public:
    explicit FullContentDialogView(std::shared_ptr<MarkdownViewerController> controller, QWidget *parent = nullptr);
    MarkdownContentViewerView *viewer() const { return _viewer; }

private:
    std::shared_ptr<MarkdownViewerController> _controller;
    MarkdownContentViewerView *_viewer;
};

// The whole text of a message in a dialog: who wrote it and when, copy and
// close, and the text as read-only Markdown. Its controller is its own.
class FullContentDialog : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kMine = QStringLiteral("我的消息");
    static inline const QString kReply = QStringLiteral("AI 回复");
    static inline const QString kCopy = QStringLiteral("复制");
    static inline const QString kClose = QStringLiteral("关闭");
    static inline const QString kCopied = QStringLiteral("已复制到剪贴板");

    FullContentDialog(const ChatMessage &message, const QColor &textColor, QSize window, QWidget *parent = nullptr);

    const QString &text() const { return _text; }
    MarkdownViewerController *controller() const { return _controller.get(); }
    FullContentDialogView *body() const { return _body; }

    // Opens over `context`'s window and completes when the dialog closed.
    static QCoro::Task<void> showFullContentDialog(QWidget *context, ChatMessage message, QColor textColor);
    // The dialog without waiting, for callers that close it themselves.
    static DesktopDialogHost *open(QWidget *context, const ChatMessage &message, const QColor &textColor);

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    std::shared_ptr<MarkdownViewerController> _controller;
    FullContentDialogView *_body;
};

} // namespace tavrio
