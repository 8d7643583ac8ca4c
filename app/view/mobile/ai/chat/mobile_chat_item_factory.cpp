/*
 * Turns one list item into one row widget for the chat. build() chooses by the item's kind,
 * groupItem() chooses again by the group's rendering, and the builders below assemble bubbles,
 * file cards, tool panels and summary cards, with the employee's rows set beside an avatar. Rows
 * are returned without a parent, so the caller must take them over. Callbacks kept in a row hold
 * copies of messages and handlers, since a tap can come long after the builder has returned.
 * Content with nothing to show becomes a zero-height box rather than a null pointer.
 */
#include "app/view/mobile/ai/chat/mobile_chat_item_factory.h"

#include "app/view/desktop/ai/employee/chat/width_cap.h"
#include "app/view/mobile/ai/chat/mobile_chat_avatar.h"
#include "app/view/mobile/ai/chat/mobile_chat_palette.h"
#include "app/view/mobile/ai/chat/mobile_chat_texts.h"
#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/ai/chat_cards/chat_theme_scope.h"
#include "app/widgets/ai/chat_cards/group_created_card.h"
#include "app/widgets/ai/chat_cards/spec_summary_card.h"
#include "app/widgets/ai/chat_cards/todo_summary_card.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/ai/file_message/file_message_card.h"
#include "app/widgets/ai/token_usage_badge/token_usage_badge.h"
#include "app/widgets/ai/tool_calls_panel/tool_calls_panel.h"
#include "app/widgets/ai/typing_indicator/animated_status_text.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio::mobile {

namespace {

// The record a scheduled task puts into the conversation, shown on the employee's side.
bool isScheduledRecord(const ChatMessage &m)
{
    // is_object() has to be tested first, because value() throws on JSON that is not an object. A
    // missing trigger gives the empty default and so counts as not scheduled.
    return m.metadata && m.metadata->is_object() && m.metadata->value("trigger", std::string()) == "scheduled_task";
}

using namespace chat_texts;

constexpr int kAvatarGap = 8;

// Fires after a press held still for the long-press time.
class LongPressFilter final : public QObject
{
public:
    // The parent owns the filter, so it goes away together with the card it watches.
    LongPressFilter(QObject *parent, std::function<void()> action) : QObject(parent), _action(std::move(action))
    {
        // Without single shot the timer would repeat, and one long hold would run the action again
        // and again.
        _timer.setSingleShot(true);
        _timer.setInterval(MobileChatItemFactory::kLongPressMs);
        connect(&_timer, &QTimer::timeout, this, [this] {
            if (_action)
                _action();
        });
    }

protected:
    // Starts the timer on press and stops it on release, leave, hide or a real move. When a child
    // ignores a press, Qt passes it on to the parent and the filter sees it twice; that only
    // restarts the timer, so the action still runs once.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            _origin = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            _timer.start();
            break;
        case QEvent::MouseMove:
            // Small jitter of a finger is allowed: a move of 6 and 4 px adds up to 10 and keeps
            // the timer running, 6 and 5 px gives 11 and stops it. Global positions are compared
            // because the events may come from different child widgets.
            if ((static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - _origin).manhattanLength() > 10)
                _timer.stop();
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::Leave:
        case QEvent::Hide: _timer.stop(); break;
        default: break;
        }
        // Events are only watched, not consumed, so buttons and links inside the card still get
        // their clicks.
        return false;
    }

private:
    std::function<void()> _action;
    QTimer _timer;
    QPoint _origin;
};

// Lays out an optional leading widget, the content and an optional trailing widget, both side
// widgets held to the top so that an avatar stays level with the first line of a tall bubble. The
// new box becomes the parent of all that is passed in, so a widget can be used in one row only.
QWidget *row(QWidget *lead, QWidget *content, QWidget *trail, bool alignRight = false)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kAvatarGap);
    if (lead)
        layout->addWidget(lead, 0, Qt::AlignTop);
    if (alignRight && !lead)
        layout->addStretch(0);
    layout->addWidget(content, 1);
    if (trail)
        layout->addWidget(trail, 0, Qt::AlignTop);
    return box;
}

// Callers add their widgets through layout(), which is already set when the box is returned.
QWidget *column(int spacing)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return box;
}

// Stands in for a row that has nothing to show. build() sets a property on whatever it receives,
// so a null pointer would crash there.
QWidget *emptyBox()
{
    auto *box = new QWidget;
    box->setFixedHeight(0);
    return box;
}

// Icon and text in one colour; taps run the action when there is one.
class StatusLine final : public QAbstractButton
{
public:
    StatusLine(QString icon, QString text, QColor colour) : _icon(std::move(icon)), _colour(std::move(colour))
    {
        setText(text);
        setAccessibleName(text);
        // A tap must not take the keyboard focus away from where it is.
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // The 16 px icon and 4 px gap match the text's start at x = 20 in paintEvent(): a text 40
        // px wide gives 60, an empty one only the icon's 16. Both places must use the same font,
        // or the text is cut off.
        const QFontMetrics fm(MobileKitStyle::font(11));
        return {16 + (text().isEmpty() ? 0 : 4 + fm.horizontalAdvance(text())), 18};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        MobileKitStyle::drawIcon(p, QRectF(0, 1, 16, 16), _icon, 14, _colour);
        p.setPen(_colour);
        p.setFont(MobileKitStyle::font(11));
        p.drawText(QRect(20, 0, width() - 20, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QString _icon;
    QColor _colour;
};

// The red pill under a failed message.
class RetryPill final : public QAbstractButton
{
public:
    explicit RetryPill(const QString &text)
    {
        setText(text);
        setAccessibleName(text);
        setObjectName(QStringLiteral("retryButton"));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(MobileKitStyle::font(11, QFont::Medium));
        // The text starts at x = 24 and its box ends 4 px before the right edge, so a 40 px text
        // makes a pill of 70 with 42 px for the text. Change this together with the numbers in
        // paintEvent().
        return {30 + fm.horizontalAdvance(text()), 24};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The palette is read at each paint, so a repaint after a theme switch already has the new
        // colours.
        const MobileChatPalette palette = MobileChatPalette::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(pill, palette.errorSoft);
        MobileKitStyle::drawIcon(p, QRectF(6, 4, 16, 16), QStringLiteral("refresh"), 14, palette.error);
        p.setPen(palette.error);
        p.setFont(MobileKitStyle::font(11, QFont::Medium));
        p.drawText(QRect(24, 0, width() - 28, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

// The tail status pill: raised surface at a low alpha with a faint outline.
class TailPill final : public QAbstractButton
{
public:
    explicit TailPill(QWidget *child)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 8, 12, 8);
        layout->addWidget(child);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        setFocusPolicy(Qt::NoFocus);
    }
    // The child decides the size; the layout adds 12 px on each side and 8 px above and below.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileChatPalette palette = MobileChatPalette::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The half-pixel inset keeps the 1 px outline within the widget, and a radius of half the
        // height makes the ends round whatever the font's height.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
        QColor fill = palette.raisedSurface;
        fill.setAlphaF(0.26F);
        p.fillPath(box, fill);
        QColor line = palette.text;
        line.setAlphaF(0.1F);
        p.setPen(line);
        p.drawPath(box);
    }
};

} // namespace

// Any handler may be left empty, as each one is tested before it is called.
MobileChatItemFactory::MobileChatItemFactory(ChatViewController *chat, ChatPageActions *actions,
                                             MobileChatItemHandlers handlers)
    : _chat(chat), _actions(actions), _handlers(std::move(handlers))
{
}

// Mouse events go to the innermost child, so the filter is installed on the card and on all its
// descendants. Only those existing now are covered: call this once the card is fully built, since
// children added later are not watched unless they ignore the press and let it through to a
// watched parent.
void MobileChatItemFactory::wrapLongPress(QWidget *card, std::function<void()> onLongPress)
{
    auto *filter = new LongPressFilter(card, std::move(onLongPress));
    card->installEventFilter(filter);
    for (QWidget *child : card->findChildren<QWidget *>())
        child->installEventFilter(filter);
}

// The returned function captures the handler and the message by value, so it depends neither on
// the factory nor on the caller's group still being there when the press happens.
std::function<void()> MobileChatItemFactory::longPressOf(const ChatMessage &message, bool isUser) const
{
    const auto handler = _handlers.longPress;
    return [handler, message, isUser] {
        if (handler)
            handler(message, isUser);
    };
}

// Makes a new avatar at each call, because a widget can sit in one row only. Until the employee is
// known, name and image are empty and the avatar falls back to what it shows for an empty name.
QWidget *MobileChatItemFactory::aiAvatar() const
{
    const bool known = _chat && _chat->employee;
    auto *avatar = new MobileChatAvatar(known ? _chat->employee->name : QString(),
                                        known ? _chat->employee->avatar.value_or(QString()) : QString(), 32, 10);
    avatar->setObjectName(QStringLiteral("aiAvatar"));
    return avatar;
}

QWidget *MobileChatItemFactory::employeeRow(QWidget *content) const
{
    return row(aiAvatar(), content, nullptr);
}

// Works on a copy of the application's theme and replaces only the colour scheme, so the rest of
// the theme carries over and the application's own theme is left as it is.
AppTheme MobileChatItemFactory::chatTheme()
{
    AppTheme theme = AppTheme::current();
    theme.scheme = MobileChatPalette::current().chatScheme(theme.scheme);
    return theme;
}

QWidget *MobileChatItemFactory::build(const MobileChatListItem &item) const
{
    // Bubbles and cards take the chat page's palette, not the app's theme.
    const ChatThemeScope scope(chatTheme());
    // The theme scope ends when this function returns, so widgets must be constructed inside the
    // switch, not later, to be made under the chat's theme.
    QWidget *content = nullptr;
    // Every kind except tailStatus reads item.group, which must not be null for them; tailStatus
    // needs only its text.
    switch (item.kind) {
    case MobileChatListItem::Kind::tailStatus: content = tailStatus(item.tailText); break;
    case MobileChatListItem::Kind::pendingConfirm:
        content = employeeRow(bubble(item.group->message, {}, {}, false, kEmployeeWidth, false));
        break;
    case MobileChatListItem::Kind::pendingPermission: content = permission(item.group->message); break;
    case MobileChatListItem::Kind::group: content = groupItem(item); break;
    }
    content->setProperty("listKey", item.key);
    return content;
}

// The three summary renderings share one builder, which finds the right card from the message's
// type. A rendering of nothing still gives a widget, only one without height.
QWidget *MobileChatItemFactory::groupItem(const MobileChatListItem &item) const
{
    const MessageGroup &group = *item.group;
    const ChatMessage &m = group.message;
    switch (renderingFor(group)) {
    case GroupRendering::groupCreated:
    case GroupRendering::specSummary:
    case GroupRendering::todoSummary: return summary(m);
    case GroupRendering::user: return userMessage(group);
    case GroupRendering::assistant: return assistantMessage(group, item.sending);
    case GroupRendering::error: return employeeRow(bubble(m, {}, {}, false, kEmployeeWidth, false));
    case GroupRendering::completedAction: return completedAction(group, item.sending);
    case GroupRendering::file: return fileGroup(group);
    case GroupRendering::nothing: break;
    }
    return emptyBox();
}

// Collects the options shared by all message bubbles. The streaming flag drives both the
// generating state and the sweep, maxWidth is a factor and not a number of pixels, and a null
// status means no indicator. The object name carries the message's id, so message "m1" is found as
// "bubble_m1".
QWidget *MobileChatItemFactory::bubble(const ChatMessage &message, const QList<ToolCallEntry> &toolCalls,
                                       const QList<ChatMessage> &errors, bool streaming, double maxWidth, bool isUser,
                                       QWidget *status) const
{
    ChatMessageBubble::Options options;
    options.isGenerating = streaming;
    options.showSweep = streaming;
    options.toolCalls = toolCalls;
    options.errors = errors;
    options.statusIndicator = status;
    options.maxWidthFactor = maxWidth;
    options.cardStyle = true;
    options.onLongPress = longPressOf(message, isUser);
    auto *bubble = new ChatMessageBubble(message, _actions, std::move(options));
    bubble->setObjectName(QStringLiteral("bubble_") + message.id);
    return bubble;
}

// Builds the line under a message that tells how its processing stands, with a retry pill when
// sending has failed. Returns null when there is nothing to tell, and also without a controller,
// as the retry texts come from there. Queued, processing and interrupted show an icon and text
// only; retrying, failed and exhausted can also offer their detail on a tap.
QWidget *MobileChatItemFactory::statusIndicator(const ChatMessage &message) const
{
    using S = MessageProcessingStatus;
    const S status = message.processingStatus;
    if (status == S::none || status == S::completed || status == S::revoked || !_chat)
        return nullptr;
    const MobileChatPalette palette = MobileChatPalette::current();
    const QColor grey = palette.mutedText;
    const QColor red = palette.error;
    const QColor orange = QColor::fromRgb(0xFF9800);
    QString icon;
    QString text;
    QColor colour = grey;
    bool offersDetail = false;
    switch (status) {
    case S::queued:
        icon = QStringLiteral("schedule");
        text = kQueued;
        break;
    case S::retrying:
        icon = QStringLiteral("refresh");
        text = _chat->retryStatusTextForMessage(message);
        colour = orange;
        offersDetail = true;
        break;
    case S::failed:
        icon = QStringLiteral("error_outline");
        text = kSendFailed;
        colour = red;
        offersDetail = true;
        break;
    case S::exhausted:
        icon = QStringLiteral("error_outline");
        text = kExhausted;
        colour = red;
        offersDetail = true;
        break;
    case S::processing:
        icon = QStringLiteral("hourglass_empty");
        text = kProcessing;
        break;
    case S::interrupted:
        // A bare circle tells nobody that the reply was cut off: it says so, as every other chat does.
        icon = QStringLiteral("radio_button_unchecked");
        text = kInterrupted;
        break;
    default: return nullptr;
    }
    auto *box = column(4);
    auto *line = new StatusLine(icon, text, colour);
    line->setObjectName(QStringLiteral("statusLine"));
    const std::optional<QString> detail = _chat->retryDetailTextForMessage(message);
    // Without a detail text the line stays unconnected and a tap does nothing, so no empty toast
    // appears.
    if (offersDetail && detail && !detail->isEmpty()) {
        const auto toast = _handlers.toast;
        const QString detailText = *detail;
        QObject::connect(line, &QAbstractButton::clicked, line, [toast, detailText] {
            if (toast)
                toast(detailText);
        });
    }
    box->layout()->addWidget(line);
    box->layout()->setAlignment(line, Qt::AlignRight);
    // Only the two final failures can be sent again by hand. A retrying message gets its orange
    // line but no pill.
    if (status == S::failed || status == S::exhausted) {
        auto *pill = new RetryPill(status == S::failed ? kTapRetry : kRetryAgain);
        // The row can outlive the controller; the guarded pointer turns null then and the tap is
        // ignored.
        QPointer<ChatViewController> chat = _chat;
        const ChatMessage copy = message;
        QObject::connect(pill, &QAbstractButton::clicked, pill, [chat, copy] {
            if (!chat)
                return;
            // Controller and message are passed as parameters, not captured: a coroutine copies
            // its parameters into its own frame, while captures live in the lambda object, which
            // is gone once this statement ends and would dangle after the first suspension. The
            // returned task is not kept; a QCoro task starts at once and runs on without it.
            [](QPointer<ChatViewController> c, ChatMessage m) -> QCoro::Task<void> {
                // Nobody awaits this task, so an exception has to be caught here.
                try {
                    if (c)
                        co_await c->resendMessage(m);
                } catch (const std::exception &) {
                    // The message shows its own failure.
                }
            }(chat, copy);
        });
        box->layout()->addWidget(pill);
        box->layout()->setAlignment(pill, Qt::AlignRight);
    }
    box->setObjectName(QStringLiteral("statusIndicator"));
    box->setAccessibleName(text);
    return box;
}

// Builds the card for one file on either side of the chat. Without a controller the file counts as
// local. The long press and object name belong to the inner card, while the WidthCap around it is
// what callers receive and set margins on.
QWidget *MobileChatItemFactory::fileCard(const ChatMessage &message, bool isUser) const
{
    const bool local = _chat ? _chat->isLocalFileMessage(message) : true;
    auto *card = new FileMessageCard(message, local);
    card->setObjectName(QStringLiteral("mobile-file-card:") + message.id);
    wrapLongPress(card, longPressOf(message, isUser));
    return new WidthCap(card, kUserWidth, QWIDGETSIZE_MAX, isUser);
}

// Attachments stand above the text in their group's order, each with a long press for its own
// message. The status belongs to the text message alone and appears once, with the bubble.
QWidget *MobileChatItemFactory::userMessage(const MessageGroup &group) const
{
    auto *box = column(6);
    for (const ChatMessage &file : group.attachments) {
        QWidget *card = fileCard(file, true);
        // Indents the file by 48 px from the left, leaving the right edge where it is.
        card->setContentsMargins(48, 0, 0, 0);
        box->layout()->addWidget(card);
    }
    box->layout()->addWidget(bubble(group.message, {}, {}, false, kUserWidth, true, statusIndicator(group.message)));
    return box;
}

QWidget *MobileChatItemFactory::assistantMessage(const MessageGroup &group, bool sending) const
{
    const ChatMessage &m = group.message;
    // All three must hold: a finished reply stays still while a newer one is being sent, and a
    // message left marked as streaming stops moving once sending is over.
    const bool streaming = sending && m.role == ChatMessageRole::assistant && m.isStreaming;
    auto *box = column(4);
    // A scheduled task's record is the question of its turn: a turn cut
    // short reads 已打断 under it, as under a person's question.
    QWidget *mark = isScheduledRecord(m) && m.processingStatus == MessageProcessingStatus::interrupted
                        ? statusIndicator(m)
                        : nullptr;
    box->layout()->addWidget(bubble(m, group.toolCalls, group.errors, streaming, kEmployeeWidth, false, mark));
    // Usage is shown only after sending has ended, and only when there is something to count, so
    // no empty badge takes up space under the bubble.
    if (_chat && !sending) {
        if (const auto usage = _chat->getMessageTokenUsage(m.id); usage && usage->isNotEmpty()) {
            auto *badge = new TokenUsageBadge(*usage);
            badge->setObjectName(QStringLiteral("tokenBadge"));
            box->layout()->addWidget(badge);
            box->layout()->setAlignment(badge, Qt::AlignLeft);
        }
    }
    return employeeRow(box);
}

// The group's own message is simply the first of its files. Each file is placed by its own role,
// so one group may mix sides: a user file gets the user's avatar on the right, any other the
// employee's on the left.
QWidget *MobileChatItemFactory::fileGroup(const MessageGroup &group) const
{
    auto *box = column(6);
    QList<ChatMessage> files{group.message};
    files += group.attachments;
    // as_const keeps the loop from detaching the Qt list, which would copy it if shared.
    for (const ChatMessage &file : std::as_const(files)) {
        const bool isUser = file.role == ChatMessageRole::user;
        QWidget *card = fileCard(file, isUser);
        box->layout()->addWidget(isUser ? row(nullptr, card, new MobileChatUserAvatar, true) : employeeRow(card));
    }
    return box;
}

QWidget *MobileChatItemFactory::completedAction(const MessageGroup &group, bool sending) const
{
    auto *panel = new ToolCallsPanel(group.toolCalls, group.errors, true, sending);
    panel->setObjectName(QStringLiteral("completedActionPanel"));
    // Wrapped before the avatar is added, so a press on the avatar does not open the message's
    // actions.
    wrapLongPress(panel, longPressOf(group.message, false));
    QWidget *shell = employeeRow(panel);
    shell->setContentsMargins(0, 6, 0, 6);
    return shell;
}

QWidget *MobileChatItemFactory::summary(const ChatMessage &message) const
{
    QWidget *card = nullptr;
    if (message.type == ChatMessageType::todoSummary) {
        const auto items = summaryItemsOf<TodoSummaryItem>(message);
        if (items.isEmpty())
            return emptyBox();
        // The handler is copied into the card's callback, which may run long after this function
        // is done.
        const auto open = _handlers.openTodo;
        card = new TodoSummaryCard(items, [open](const TodoSummaryItem &item) {
            if (open)
                open(item);
        });
    } else if (message.type == ChatMessageType::specSummary) {
        const auto items = summaryItemsOf<SpecSummaryItem>(message);
        if (items.isEmpty())
            return emptyBox();
        const auto open = _handlers.openSpec;
        card = new SpecSummaryCard(items, [open](const SpecSummaryItem &item) {
            if (open)
                open(item);
        });
    } else {
        const auto items = summaryItemsOf<GroupCreatedItem>(message);
        if (items.isEmpty())
            return emptyBox();
        card = new GroupCreatedCard(items);
    }
    card->setObjectName(QStringLiteral("summaryCard"));
    wrapLongPress(card, longPressOf(message, false));
    return employeeRow(card);
}

// Only the presence of permissionDecision counts, not its value: a stored null or false hides the
// request as well. A request without it is drawn as an ordinary employee bubble.
QWidget *MobileChatItemFactory::permission(const ChatMessage &message) const
{
    // An answered request stays hidden even while it is still pending.
    if (message.metadata && message.metadata->is_object() && message.metadata->contains("permissionDecision"))
        return emptyBox();
    return employeeRow(bubble(message, {}, {}, false, kEmployeeWidth, false));
}

// Builds the last row, which tells in an animated text what the employee is doing. The text is
// fixed when the row is made, whereas the tap handler asks the controller for its state at that
// moment.
QWidget *MobileChatItemFactory::tailStatus(const QString &text) const
{
    const MobileChatPalette palette = MobileChatPalette::current();
    auto *status = new AnimatedStatusText(text);
    status->setObjectName(QStringLiteral("tailStatus"));
    status->setTextFont(MobileKitStyle::font(12, QFont::Bold));
    status->setBaseColor(palette.dark ? QColor::fromRgb(0x9E9E9E) : QColor::fromRgb(0x757575));
    status->setHighlightColor(palette.dark ? QColor::fromRgb(0xEEEEEE) : QColor::fromRgb(0x212121));
    status->setAccessibleName(text);
    auto *pill = new TailPill(status);
    pill->setObjectName(QStringLiteral("tailPill"));
    pill->setAccessibleName(text);
    QPointer<ChatViewController> chat = _chat;
    const auto toast = _handlers.toast;
    QObject::connect(pill, &QAbstractButton::clicked, pill, [chat, toast] {
        // Only a retrying agent has an error to tell.
        if (!chat || chat->chatWindowStatus() != ChatWindowStatus::retrying || !toast)
            return;
        // With no error text at hand the toast still says so, so that a tap during a retry always
        // gets an answer.
        const std::optional<QString> error = chat->currentRetryError();
        toast(error && !error->isEmpty() ? *error : kNoErrorDetail);
    });
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pill);
    // The stretch takes the spare width, so the pill keeps its own size at the left beside the
    // avatar.
    layout->addStretch(1);
    QWidget *shell = employeeRow(holder);
    shell->setAccessibleName(text);
    return shell;
}

} // namespace tavrio::mobile
