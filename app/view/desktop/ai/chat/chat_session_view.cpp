/*
 * Shows one session's messages as bubbles above an input editor and keeps them in step with the
 * session while a reply streams in. Changes arrive by two paths: streamed text grows the live
 * bubble through growStreamingReply(), while session notifications, observed by watchSession(),
 * lead to a full rebuild(). Both go through zero timers, so a burst is handled once. The shared
 * _alive flag stops both when the view shuts down. A rebuild replaces every bubble, so a pointer
 * to one is good only until the next rebuild.
 */
#include "app/view/desktop/ai/chat/chat_session_view.h"

#include "app/service/employee_chat/chat_selectors.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/chat/message_status_indicator.h"
#include "app/view/desktop/ai/employee/team_style/team_avatar.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/ai/typing_indicator/typing_indicator.h"
#include "app/widgets/desktop/desktop_empty_state.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

ChatSessionView::ChatSessionView(ChatSessionController *controller, QObject *keeper, ModelChanged onModelChanged,
                                 QWidget *parent)
    : MvcView(controller, {}, parent), _keeper(keeper), _onModelChanged(std::move(onModelChanged))
{
    setObjectName(QStringLiteral("chatSessionView"));
    initialize();
}

// The reparenting has to happen in this body, before the base destructor runs. When the keeper is
// already gone, the controller is left with the parent it has.
ChatSessionView::~ChatSessionView()
{
    *_alive = false;
    // The base disposes the controller; the keeper keeps it alive past this view.
    if (_keeper && controller())
        controller()->setParent(_keeper);
}

// Keeps the order. A non-text message passes whatever its text: an empty text message, a text "hi"
// and an empty non-text message give the last two.
QList<ChatMessage> ChatSessionView::visibleMessages(const QList<ChatMessage> &messages)
{
    QList<ChatMessage> out;
    for (const ChatMessage &m : messages)
        if (m.type != ChatMessageType::text || !m.visibleText().isEmpty())
            out.append(m);
    return out;
}

void ChatSessionView::build()
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _scroll = new QScrollArea(this);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setAccessibleName(QStringLiteral("对话消息"));
    _list = new QWidget;
    _list->setAutoFillBackground(true);
    QPalette p = _list->palette();
    p.setColor(QPalette::Window, tokens.neutralBackgroundColor());
    _list->setPalette(p);
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(24, 16, 24, 16);
    _listLayout->setSpacing(12);
    // The list was made without a parent; the scroll area takes ownership here.
    _scroll->setWidget(_list);
    // New messages keep the view at the bottom.
    connect(_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, _scroll,
            [bar = _scroll->verticalScrollBar()](int, int max) { bar->setValue(max); });
    column->addWidget(_scroll, 1);
    column->addWidget(buildInputSection());
    // The pieces of one turn of the loop grow the bubble once.
    connect(controller(), &ChatSessionController::streamingTextChanged, this, [this] {
        // The first signal sets the flag and queues the timer, later ones return here: five
        // signals before the event loop runs again give one growth.
        if (std::exchange(_growQueued, true))
            return;
        QTimer::singleShot(0, this, [this] {
            // Cleared before growing, so that a signal raised during the growth queues another
            // pass instead of being lost.
            _growQueued = false;
            growStreamingReply();
        });
    });
    // First fill. It comes last because it needs the list layout and sets the sending state of the
    // editor made in buildInputSection().
    rebuild();
}

void ChatSessionView::growStreamingReply()
{
    // The timer is dropped with the view, but shutDown() can lower the flag while the view still
    // exists.
    if (!*_alive)
        return;
    const std::optional<ChatMessage> live = controller()->streamingMessage();
    // Nothing is streaming, or the live bubble took the new text. Otherwise the reply has no
    // bubble yet, or its bubble refused the update, and a rebuild makes a new one.
    if (!live || (_streaming && _streaming->updateStreamingMessage(*live)))
        return;
    rebuild();
}

QWidget *ChatSessionView::buildInputSection()
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("chatInputBand"));
    band->setStyleSheet(
        QStringLiteral("#chatInputBand { background: %1; border-top: 1px solid %2; }")
            .arg(tokens.neutralSurfaceColor().name(QColor::HexArgb), tokens.line().name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(16, 12, 16, 12);
    auto *box = new QFrame(band);
    box->setObjectName(QStringLiteral("chatInputBox"));
    box->setMaximumWidth(kInputMaxWidth);
    box->setStyleSheet(QStringLiteral("#chatInputBox { border: 1px solid %1; border-radius: 12px; }")
                           .arg(tokens.line(0.14).name(QColor::HexArgb)));
    auto *inner = new QVBoxLayout(box);
    inner->setContentsMargins(4, 4, 4, 4);
    _editor = new ChatInputEditor(box);
    _editor->setAccessibleName(QStringLiteral("输入消息"));
    // The editor's callbacks hold a guarded pointer, so send and stop do nothing once the
    // controller is gone.
    QPointer<ChatSessionController> c(controller());
    _editor->setOnSend([c](QString text) -> QCoro::Task<void> {
        if (c)
            co_await c->streamMessage(std::move(text));
    });
    _editor->setOnStop([c] {
        if (c)
            c->stopStreaming();
    });
    _editor->setHasAttachment(false);
    ChatModelSelector *models = controller()->modelSelector();
    if (models && _onModelChanged)
        models->setOnChanged(_onModelChanged);
    _editor->setSelectors(models, controller()->projectSelector());
    inner->addWidget(_editor);
    row->addStretch(1);
    // The large stretch gives the box nearly the whole width until its maximum, then the side
    // stretches share the rest and centre it. With 1000 px inside the margins the box takes 720
    // and each side 140.
    row->addWidget(box, 100);
    row->addStretch(1);
    return band;
}

// Called at every rebuild, but adds an observer only when the current session is a different
// object from the one watched last. Without a session nothing changes.
void ChatSessionView::watchSession()
{
    const auto session = controller()->currentSession();
    if (!session || session.get() == _watched)
        return;
    _watched = session.get();
    QPointer<ChatSessionView> self(this);
    auto pending = std::make_shared<bool>(false);
    session->addObserver([self, live = std::weak_ptr<bool>(_alive), pending] {
        // The session may outlive this view, so the observer holds just weak references. The flag
        // is needed besides the QPointer, which stays set until the base destructors run.
        const auto on = live.lock();
        if (!self || !on || !*on || *pending)
            return;
        // Many notifications in a row give one rebuild.
        *pending = true;
        // Deferred, so the widgets are not replaced inside the code that sent the notification.
        QTimer::singleShot(0, self, [self, pending] {
            *pending = false;
            if (!self)
                return;
            ChatSessionController *controller = self->controller();
            // Brought in line before the rebuild, which reads isSending for the typing indicator,
            // the generating mark and the editor's state.
            if (const auto s = controller->currentSession(); s && s->isStreaming != controller->isSending)
                controller->isSending = s->isStreaming;
            self->rebuild();
        });
    });
}

void ChatSessionView::rebuild()
{
    // Disposing the controller on the way out notifies the chat context, which
    // would rebuild this half-destroyed view.
    if (!*_alive)
        return;
    watchSession();
    rebuildMessages();
    if (_editor)
        _editor->setSending(controller()->isSending);
}

// Bubbles dropped by a rebuild lose their parent at once, so they are not found here even while
// their deletion is pending.
QList<ChatMessageBubble *> ChatSessionView::bubbles() const
{
    return _list ? _list->findChildren<ChatMessageBubble *>(QString(), Qt::FindDirectChildrenOnly)
                 : QList<ChatMessageBubble *>();
}

void ChatSessionView::rebuildMessages()
{
    if (!_listLayout)
        return;
    while (QLayoutItem *item = _listLayout->takeAt(0)) {
        // Out of the tree at once; deleted later, as a card may still be inside its own click.
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        // takeAt() hands over the item, which does not own its widget. The stretch has no widget,
        // so only the item goes.
        delete item;
    }
    // These pointed at widgets just queued for deletion; the branches below set the ones that
    // apply again.
    _empty = nullptr;
    _typing = nullptr;
    _streaming = nullptr;
    ChatSessionController *c = controller();
    const QList<ChatMessage> shown = visibleMessages(c->messages());
    // While sending with nothing to show yet, the list holds the typing indicator instead of the
    // empty state.
    if (shown.isEmpty() && !c->isSending) {
        DesktopEmptyState::Options options;
        options.icon = QStringLiteral("smart_toy");
        options.title = QStringLiteral("开始与AI助手对话");
        options.subtitle = QStringLiteral("你可以询问笔记、任务、文档相关问题");
        _empty = new DesktopEmptyState(options, DesktopEmptyStateStyle::fromTokens(DesktopLayoutTokens::current()),
                                       _list);
        _listLayout->addWidget(_empty, 1);
        return;
    }
    // Takes the spare height above the bubbles, so a short conversation sits at the bottom, next
    // to the input.
    _listLayout->addStretch(1);
    for (int i = 0; i < shown.size(); ++i) {
        const ChatMessage &m = shown[i];
        ChatMessageBubble::Options options;
        options.maxWidthFactor = kBubbleWidth;
        options.cardStyle = true;
        // Only the last shown message can be generating. For a user message and a growing reply
        // that is index 1; while the reply has no visible text it is filtered out, the user
        // message is last and nothing is marked.
        options.isGenerating = c->isSending && i == shown.size() - 1 && m.role == ChatMessageRole::assistant;
        if (m.role != ChatMessageRole::user)
            options.avatar = new TeamAvatar(QStringLiteral("AI"), 32);
        // A reply a stop or a quit cut off says so under it.
        if (m.role == ChatMessageRole::assistant && m.processingStatus == MessageProcessingStatus::interrupted)
            options.statusIndicator = new MessageStatusIndicator({.status = m.processingStatus});
        auto *bubble = new ChatMessageBubble(m, c, options, _list);
        bubble->setObjectName(m.id);
        _listLayout->addWidget(bubble);
        // Remembered so that growStreamingReply() can extend this bubble without a rebuild.
        if (m.isStreaming)
            _streaming = bubble;
    }
    if (c->isSending) {
        _typing = new TypingIndicator(_list);
        _listLayout->addWidget(_typing, 0, Qt::AlignLeft);
    }
}

} // namespace tavrio
