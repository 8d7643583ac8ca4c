#pragma once

#include "app/service/ai/chat_message.h"
#include "app/service/employee_chat/message_group.h"
#include "app/theme/app_theme.h"

#include <qcoro/qcorotask.h>

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QPainter;
class QTimer;

namespace tavrio {

class BubbleActionButtons;
class BubbleTextContent;
class ChatPageActions;

// One chat message as a bubble: the card its type asks for inside a frame
// whose shape and colours tell who speaks and what kind of message it is, an
// optional avatar, and a line with the status, the actions (flat style) and
// the time. A right click offers copy, resend or save to note.
class ChatMessageBubble : public QWidget
{
    Q_OBJECT

public:
    enum class MessageContextAction { copy, resend, saveToNote };

    static inline const QString kCopied = QStringLiteral("已复制到剪贴板");
    static constexpr int kAvatarGap = 8;
    static constexpr int kLongPressMs = 500;

    struct Options
    {
        bool isGenerating = false;
        QList<ToolCallEntry> toolCalls;
        QList<ChatMessage> errors;
        QWidget *statusIndicator = nullptr;
        QWidget *avatar = nullptr;
        double maxWidthFactor = 0.78;
        bool cardStyle = true;
        std::function<void()> onLongPress;
        bool showSweep = false;
    };

    ChatMessageBubble(const ChatMessage &message, ChatPageActions *actions, Options options, QWidget *parent = nullptr);
    ~ChatMessageBubble() override;

    const ChatMessage &message() const { return _message; }
    bool cardStyle() const { return _options.cardStyle; }
    // The card that draws the content, made by the message type.
    QWidget *cardContent() const { return _content; }
    QWidget *card() const { return _card; }
    BubbleTextContent *textContent() const;
    BubbleActionButtons *actionButtons() const { return _actionButtons; }
    QLabel *timeLabel() const { return _time; }
    // The streamed text of this bubble's message grown in place; false when
    // the bubble has to be built again for it.
    bool updateStreamingMessage(const ChatMessage &message);

    static QString contextActionLabel(MessageContextAction action);
    static QString contextActionGlyph(MessageContextAction action);
    // Copy and resend (user) or save to note (others); none for empty or tool messages.
    static std::vector<MessageContextAction> contextMenuActions(const ChatMessage &message);
    QCoro::Task<void> handleContextAction(MessageContextAction action);
    void showContextMenu(const QPoint &globalPosition);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildCardContent();
    struct Geometry
    {
        QRect avatar;
        QRect card;
        QRect meta;
        int height = 0;
    };
    Geometry layoutFor(int width) const;
    QPainterPath framePath(const QRectF &rect) const;
    void paintFrame(QPainter &painter, const QRectF &frame) const;

    ChatMessage _message;
    // A page's own theme given at building time, kept for paint; without
    // one the bubble paints with the app's theme of the moment.
    std::optional<AppTheme> _pageTheme;
    const AppTheme &theme() const { return _pageTheme ? *_pageTheme : AppTheme::current(); }
    ChatPageActions *_actions;
    Options _options;
    QWidget *_card = nullptr;
    QWidget *_content = nullptr;
    QWidget *_meta = nullptr;
    QLabel *_time = nullptr;
    BubbleActionButtons *_actionButtons = nullptr;
    QTimer *_longPress = nullptr;
    QPoint _pressedAt;
    QPixmap _frameCache;
    QRect _frameCacheCard;
    // The colours the kept frame was drawn in: a theme change draws it again.
    std::pair<bool, QRgb> _frameCacheLook{false, 0};
};

} // namespace tavrio
