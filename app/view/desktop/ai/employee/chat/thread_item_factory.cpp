/*
 * Builds the widget tree for one thread entry. content picks the tail line or groupWidget, and
 * groupWidget chooses a builder by message type first and group type second; the builders nest
 * bubbles, file cards, tool panels or summary cards inside avatar rows and width caps. build wraps
 * the result in a ThreadItem, while content alone serves a row that is kept and refilled. Both
 * return a widget without a parent, so the caller must place it in one. Callbacks put into the
 * widgets copy what they need, since the entry may be gone when the user clicks.
 */
#include "app/view/desktop/ai/employee/chat/thread_item_factory.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/message_status_indicator.h"
#include "app/view/desktop/ai/employee/chat/thread_item.h"
#include "app/view/desktop/ai/employee/chat/width_cap.h"
#include "app/view/desktop/ai/employee/team_style/team_avatar.h"
#include "app/view/desktop/ai/employee/team_style/team_tonal_icon.h"
#include "app/widgets/ai/chat_cards/group_created_card.h"
#include "app/widgets/ai/chat_cards/spec_summary_card.h"
#include "app/widgets/ai/chat_cards/summary_items.h"
#include "app/widgets/ai/chat_cards/todo_summary_card.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/ai/chat_message_bubble/chat_page_actions.h"
#include "app/widgets/ai/file_message/file_message_card.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/token_usage_badge/token_usage_badge.h"
#include "app/widgets/ai/tool_calls_panel/tool_calls_panel.h"
#include "app/widgets/ai/typing_indicator/animated_status_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace {

constexpr double kSideFraction = 0.78;
constexpr int kFileCardMax = 320;
constexpr int kAvatarGap = 8;

// The record a scheduled task puts into the conversation, shown on the employee's side.
bool isScheduledRecord(const ChatMessage &m)
{
    // is_object comes first because value() throws on other JSON types; a missing trigger reads as
    // an empty string and doesn't match.
    return m.metadata && m.metadata->is_object() && m.metadata->value("trigger", std::string()) == "scheduled_task";
}

// The tail line's box: raised surface, rounded, a faint border.
class TailBox final : public QWidget
{
public:
    explicit TailBox(QWidget *child)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 8, 12, 8);
        layout->addWidget(child);
        // Maximum keeps the box at its text's width instead of filling the row.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // Half a pixel inward puts the one-pixel outline on whole pixels and keeps it from being
        // cut at the widget's edge.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.fillPath(box, t.neutralSurfaceRaisedColor());
        p.setPen(t.neutralLineColor(0.1));
        p.drawPath(box);
    }
};

// A top-aligned row: [lead] content [trail].
QWidget *row(QWidget *lead, QWidget *content, QWidget *trail)
{
    auto *box = new QWidget;
    // Boxes that paint nothing keep what their children drew when they grow.
    box->setAttribute(Qt::WA_StaticContents);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kAvatarGap);
    if (lead)
        layout->addWidget(lead, 0, Qt::AlignTop);
    // Stretch 1 gives the content all the width the avatars leave. A null lead or trail takes no
    // room on its side.
    layout->addWidget(content, 1);
    if (trail)
        layout->addWidget(trail, 0, Qt::AlignTop);
    return box;
}

// The summary message's "items" maps, as the cards' taps hand them on.
QList<base::Json> loose_items(const ChatMessage &message)
{
    // Missing metadata, a missing items key or a value that isn't an array gives an empty list;
    // entries that aren't objects are skipped.
    QList<base::Json> items;
    if (!message.metadata || !message.metadata->is_object())
        return items;
    const auto found = message.metadata->find("items");
    if (found == message.metadata->end() || !found->is_array())
        return items;
    for (const auto &item : *found)
        if (item.is_object())
            items.append(item);
    return items;
}

// Used for an entry with nothing to show. Its row still exists under its key, and ThreadItem
// measures it as 0 with no gap.
QWidget *emptyBox()
{
    auto *box = new QWidget;
    box->setFixedHeight(0);
    return box;
}

} // namespace

ThreadItemFactory::ThreadItemFactory(ChatViewController *controller, ChatPageActions *actions)
    : _controller(controller), _actions(actions)
{
}

QWidget *ThreadItemFactory::content(const ThreadEntry &entry) const
{
    // A tail entry has no group, and groupWidget dereferences the group unchecked, so the kind
    // must be tested first.
    return entry.kind == ThreadEntry::Kind::tail ? tailLine(entry.tailText) : groupWidget(entry);
}

QWidget *ThreadItemFactory::build(const ThreadEntry &entry) const
{
    QWidget *content = this->content(entry);
    auto *item = new ThreadItem(entry.key, entry.signature, content);
    // The row takes over its content's accessible name; ThreadItem copies the name again on each
    // swap.
    item->setAccessibleName(content->accessibleName());
    return item;
}

QWidget *ThreadItemFactory::aiAvatar() const
{
    // Controller or employee may be missing; the avatar is then named AI and gets an empty image.
    const bool known = _controller && _controller->employee;
    const QString name = known ? _controller->employee->name : QStringLiteral("AI");
    const QString image = known ? _controller->employee->avatar.value_or(QString()) : QString();
    auto *avatar = new TeamAvatar(name, 32, std::nullopt, image);
    avatar->setAccessibleName(name);
    return avatar;
}

QWidget *ThreadItemFactory::userAvatar()
{
    auto *avatar = new TeamTonalIcon(DesktopLayoutTokens::current().primaryColor(), QStringLiteral("person"), 18, 34);
    avatar->setAccessibleName(QStringLiteral("我"));
    return avatar;
}

QWidget *ThreadItemFactory::assistantShell(QWidget *content) const
{
    return row(aiAvatar(), content, nullptr);
}

QWidget *ThreadItemFactory::sideCard(QWidget *content) const
{
    // QWIDGETSIZE_MAX is Qt's largest widget size, so in practice the fraction is the limit here.
    return new WidthCap(content, kSideFraction, QWIDGETSIZE_MAX, false);
}

QWidget *ThreadItemFactory::bubble(const ChatMessage &message, const QList<ToolCallEntry> &toolCalls,
                                   const QList<ChatMessage> &errors, bool streaming, QWidget *statusIndicator) const
{
    ChatMessageBubble::Options options;
    options.isGenerating = streaming;
    options.showSweep = streaming;
    options.toolCalls = toolCalls;
    options.errors = errors;
    options.statusIndicator = statusIndicator;
    options.maxWidthFactor = kSideFraction;
    options.cardStyle = true;
    auto *bubble = new ChatMessageBubble(message, _actions, std::move(options));
    bubble->setObjectName(QStringLiteral("bubble_") + message.id);
    return bubble;
}

QWidget *ThreadItemFactory::statusIndicatorFor(const ChatMessage &message) const
{
    const MessageProcessingStatus status = message.processingStatus;
    // These states need no mark, and callers pass the null on as no indicator. Without a
    // controller there is no source for the texts, so the result is null too.
    if (status == MessageProcessingStatus::none || status == MessageProcessingStatus::completed
        || status == MessageProcessingStatus::revoked || !_controller)
        return nullptr;
    MessageStatusIndicator::Fields fields;
    fields.status = status;
    fields.errorText = _controller->statusErrorTextForMessage(message);
    fields.retryStatusText = _controller->retryStatusTextForMessage(message);
    fields.retryDetailText = _controller->retryDetailTextForMessage(message);
    // The lambdas outlive this call and its message reference, so they hold copies; the QPointer
    // turns a tap after the controller's end into nothing.
    QPointer<ChatViewController> chat = _controller;
    const QString id = message.id;
    const QString text = message.content;
    if (status == MessageProcessingStatus::queued) {
        fields.onTap = [chat, id] {
            if (chat)
                chat->revokeMessage(id);
        };
    } else if (status == MessageProcessingStatus::failed) {
        // Copied when the indicator is built: onRetry has to be set before then, and a later
        // change doesn't reach existing indicators. The text handed back is the message's content
        // at build time.
        const auto retry = onRetry;
        fields.onTap = [retry, text] {
            if (retry)
                retry(text);
        };
    }
    auto *indicator = new MessageStatusIndicator(std::move(fields));
    indicator->setObjectName(QStringLiteral("statusIndicator"));
    return indicator;
}

QWidget *ThreadItemFactory::groupWidget(const ThreadEntry &entry) const
{
    const MessageGroup &group = *entry.group;
    const ChatMessage &m = group.message;
    // The message type wins over the group type: a file or summary message gets its card whatever
    // group holds it.
    switch (m.type) {
    case ChatMessageType::groupCreated:
    case ChatMessageType::specSummary:
    case ChatMessageType::todoSummary: return summary(m);
    case ChatMessageType::file: return fileGroup(group);
    default: break;
    }
    switch (group.type) {
    case MessageGroupType::user: return userGroup(group);
    case MessageGroupType::assistant: return assistantGroup(entry);
    case MessageGroupType::permission:
        // An answered question disappears. groupSignature takes in permissionDecision, so the
        // answer changes the row's signature and a rebuild can lead to this branch.
        if (m.metadata && m.metadata->is_object() && m.metadata->contains("permissionDecision"))
            return emptyBox();
        return assistantShell(bubble(m, {}, {}, false));
    case MessageGroupType::confirm:
    case MessageGroupType::error: return assistantShell(bubble(m, {}, {}, false));
    case MessageGroupType::completedAction: return completedAction(entry);
    case MessageGroupType::file: return fileGroup(group);
    }
    return emptyBox();
}

QWidget *ThreadItemFactory::assistantGroup(const ThreadEntry &entry) const
{
    const MessageGroup &group = *entry.group;
    auto *column = new QWidget;
    column->setAttribute(Qt::WA_StaticContents);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // A scheduled task's record is the question of its turn: a turn cut
    // short reads 已打断 under it, as under a person's question.
    QWidget *mark = nullptr;
    // statusIndicatorFor would also return marks for other states, so the interrupted test keeps
    // those off the record.
    if (isScheduledRecord(group.message) && group.message.processingStatus == MessageProcessingStatus::interrupted)
        mark = statusIndicatorFor(group.message);
    layout->addWidget(bubble(group.message, group.toolCalls, group.errors, entry.streaming, mark));
    // The badge waits for the end of sending, the same condition under which the entry's signature
    // counts token usage. Change one and the other must follow, or the signature no longer tells
    // when the badge changes.
    if (_controller && !entry.sending) {
        if (const auto usage = _controller->getMessageTokenUsage(group.message.id); usage && usage->isNotEmpty()) {
            auto *badge = new TokenUsageBadge(*usage);
            badge->setObjectName(QStringLiteral("tokenBadge"));
            layout->addWidget(badge, 0, Qt::AlignLeft);
        }
    }
    return assistantShell(column);
}

QWidget *ThreadItemFactory::userGroup(const MessageGroup &group) const
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Attachments stand above the bubble in the same column, without their own avatars because the
    // row around the column adds one.
    for (const ChatMessage &file : group.attachments)
        layout->addWidget(fileCard(file, false, true));
    layout->addWidget(bubble(group.message, {}, {}, false, statusIndicatorFor(group.message)));
    return row(nullptr, column, userAvatar());
}

QWidget *ThreadItemFactory::fileCard(const ChatMessage &message, bool withAvatar, bool alignRight) const
{
    const bool local = _controller ? _controller->isLocalFileMessage(message) : true;
    auto *card = new FileMessageCard(message, local);
    card->setObjectName(QStringLiteral("fileCard_") + message.id);
    QWidget *capped = new WidthCap(card, kSideFraction, kFileCardMax, alignRight);
    if (!withAvatar)
        return capped;
    return alignRight ? row(nullptr, capped, userAvatar()) : row(aiAvatar(), capped, nullptr);
}

QWidget *ThreadItemFactory::fileGroup(const MessageGroup &group) const
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The group's own message comes first, then its attachments. Each card takes side and avatar
    // from its own role, so one group may show files of both sides.
    QList<ChatMessage> files{group.message};
    files += group.attachments;
    for (const ChatMessage &file : std::as_const(files))
        layout->addWidget(fileCard(file, true, file.role == ChatMessageRole::user));
    return column;
}

QWidget *ThreadItemFactory::completedAction(const ThreadEntry &entry) const
{
    auto *panel = new ToolCallsPanel(entry.group->toolCalls, entry.group->errors, true, entry.sending);
    panel->setObjectName(QStringLiteral("completedActionPanel"));
    return assistantShell(sideCard(panel));
}

QWidget *ThreadItemFactory::summary(const ChatMessage &message) const
{
    QWidget *card = nullptr;
    // A local copy, so the lambdas capture the pointer and not this; the actions object must live
    // as long as the cards.
    ChatPageActions *actions = _actions;
    if (message.type == ChatMessageType::todoSummary) {
        const auto items = summaryItemsOf<TodoSummaryItem>(message);
        if (items.isEmpty())
            return emptyBox();
        card = new TodoSummaryCard(items, [actions, message](const TodoSummaryItem &item) {
            if (!actions || !message.metadata)
                return;
            // The card hands back its typed item, but openTodoItem is given the raw map, so that
            // is looked up again by id. With ids a and b, a tap on b skips the first map and opens
            // the second; a repeated id opens each match.
            for (const auto &map : loose_items(message))
                if (TodoSummaryItem::fromMap(map).id == item.id)
                    actions->openTodoItem(map);
        });
    } else if (message.type == ChatMessageType::specSummary) {
        const auto items = summaryItemsOf<SpecSummaryItem>(message);
        if (items.isEmpty())
            return emptyBox();
        card = new SpecSummaryCard(items, [actions, message](const SpecSummaryItem &item) {
            if (!actions || !message.metadata)
                return;
            for (const auto &map : loose_items(message))
                if (SpecSummaryItem::fromMap(map).id == item.id)
                    actions->openSpecItem(map);
        });
    } else {
        // groupWidget sends three types here, so what is left is groupCreated. This card gets no
        // tap handler.
        const auto items = summaryItemsOf<GroupCreatedItem>(message);
        if (items.isEmpty())
            return emptyBox();
        card = new GroupCreatedCard(items);
    }
    return assistantShell(sideCard(card));
}

QWidget *ThreadItemFactory::tailLine(const QString &text) const
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *status = new AnimatedStatusText(text);
    status->setObjectName(QStringLiteral("tailStatus"));
    status->setTextFont(t.font(12, QFont::Bold));
    status->setBaseColor(t.isDark() ? t.faintColor() : t.mutedColor());
    status->setHighlightColor(t.textColor());
    status->setAccessibleName(text);
    auto *box = new TailBox(status);
    box->setAccessibleName(text);
    auto *shell = assistantShell(new WidthCap(box, kSideFraction, QWIDGETSIZE_MAX, false));
    // build and replaceContent read the accessible name from the outermost widget, so it must be
    // on the shell as well as on the inner parts.
    shell->setAccessibleName(text);
    return shell;
}

} // namespace tavrio
