#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "app/view/desktop/ai/employee/chat/chat_view_page_actions.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_header.h"
#include "app/view/desktop/ai/employee/chat/thread_item.h"
#include "app/view/desktop/ai/employee/chat/thread_item_factory.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_content.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/ai/markdown/card_markdown_view.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"
#include "ui_kit/utils/indexed_list/indexed_list_view.h"
#include "ui_kit/utils/indexed_list/indexed_list_view_controller.h"

#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tavrio {

namespace {

QWidget *loadingPage(QWidget *parent)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    auto *spinner = new ToolCallSpinner(18, t.primaryColor(), page);
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    auto *text = new QLabel(QStringLiteral("正在加载会话..."), page);
    text->setFont(t.font(13));
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, t.neutralMutedColor());
    text->setPalette(pal);
    text->setAccessibleName(text->text());
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

} // namespace

EmployeeChatView::EmployeeChatView(ChatViewController *chat, QWidget *parent)
    : EmployeeChatView(chat, Fields{}, nullptr, parent)
{
}

EmployeeChatView::EmployeeChatView(ChatViewController *chat, Fields fields, SyncTimers *timers, QWidget *parent)
    : QWidget(parent), _chat(chat), _fields(std::move(fields)), _actions(std::make_unique<ChatViewPageActions>(chat)),
      _factory(std::make_unique<ThreadItemFactory>(chat, _actions.get())),
      _entries(std::make_shared<QList<ThreadEntry>>())
{
    setObjectName(QStringLiteral("employeeChatView"));
    setAccessibleName(QStringLiteral("员工会话"));
    _actions->onSpecTap = [this](const SpecSummaryItem &item) {
        if (_fields.onSpecTap)
            _fields.onSpecTap(item);
    };
    _actions->onTodoTap = [this](const TodoSummaryItem &item) {
        if (_fields.onTodoTap)
            _fields.onTodoTap(item);
    };
    _factory->onRetry = [this](const QString &text) { handleRetry(text); };

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _header = new EmployeeChatHeader(chat, {_fields.onClearSession, _fields.isPanelOpen, _fields.onTogglePanel}, timers,
                                     this);
    column->addWidget(_header);
    _pages = new QStackedWidget(this);
    column->addWidget(_pages, 1);
    _loading = loadingPage(_pages);
    _pages->addWidget(_loading);
    _empty = new EmployeeEmptyState(QStringLiteral("smart_toy"), QStringLiteral("开始与AI伙伴对话"),
                                    QStringLiteral("你可以询问相关问题，AI伙伴会根据其角色设定回复"), nullptr, _pages);
    _pages->addWidget(_empty);
    _scroll = new ui_kit::IndexedListViewController(this);
    _list = ui_kit::IndexedListView::builder(
        _scroll, [this](QWidget *, int index, QWidget *reuse) { return buildRow(index, reuse); }, 0, _pages);
    // Rows are kept by their group's key: older rows read in above keep the
    // built and measured rows under the reader instead of building them anew.
    _list->element().setItemKey([entries = _entries](int index) {
        return index < entries->size() ? entries->at(index).key : QStringLiteral("spacer");
    });
    _list->setObjectName(QStringLiteral("chatThread"));
    _list->setAccessibleName(QStringLiteral("消息列表"));
    // Tab reaches it to scroll with the keys; a press on a message or a button in
    // one leaves the keys in the message being written.
    _list->setFocusPolicy(Qt::TabFocus);
    _list->setFrameShape(QFrame::NoFrame);
    // The viewport fills itself with the view's background: an opaque viewport
    // scrolls by moving what it drew and paints only the strip scrolled in.
    paintThreadBackground();
    _list->setAutoFillBackground(false);
    _pages->addWidget(_list);
    // Only the reader moves the bar's value with its signals on: the list's own
    // layout passes block them.
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        _followEnd = value >= _list->verticalScrollBar()->maximum() - 4;
        // Near the top: the page of older messages before the oldest shown.
        if (value < _list->viewport()->height())
            loadOlderIfNeeded();
    });
    // Rows measure again after they show (fonts, wrapped text, a resize): the
    // end moves then, and a thread that follows it goes along.
    _list->viewport()->installEventFilter(this);

    if (_chat) {
        // Updates arriving in one turn of the loop make one rebuild.
        connect(_chat, &ChatControllerBase::viewUpdated, this, [this] {
            if (_rebuildQueued)
                return;
            _rebuildQueued = true;
            QTimer::singleShot(0, this, [this] {
                _rebuildQueued = false;
                rebuild();
            });
        });
    }
    // Rows take their colours from the theme when they are built.
    followTheme(this, [this] { restyleForTheme(); });
    rebuild();
}

EmployeeChatView::~EmployeeChatView() = default;

void EmployeeChatView::paintThreadBackground()
{
    QWidget *viewport = _list->viewport();
    QPalette pal = viewport->palette();
    const QColor background = DesktopLayoutTokens::current().neutralSurfaceMixColor(0.58);
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::Base, background);
    viewport->setPalette(pal);
    viewport->setBackgroundRole(QPalette::Base);
    viewport->setAutoFillBackground(true);
}

void EmployeeChatView::restyleForTheme()
{
    paintThreadBackground();
    _header->setController(_chat, {_fields.onClearSession, _fields.isPanelOpen, _fields.onTogglePanel});
    _header->restyle();
    const bool loadingShown = _pages->currentWidget() == _loading;
    QWidget *oldLoading = std::exchange(_loading, loadingPage(_pages));
    _pages->insertWidget(_pages->indexOf(oldLoading), _loading);
    if (loadingShown)
        _pages->setCurrentWidget(_loading);
    _pages->removeWidget(oldLoading);
    oldLoading->deleteLater();
    QHash<QString, qsizetype> byKey;
    for (qsizetype i = 0; i < _entries->size(); ++i)
        byKey.insert(_entries->at(i).key, i);
    for (ThreadItem *item : _list->viewport()->findChildren<ThreadItem *>(Qt::FindDirectChildrenOnly)) {
        const auto at = byKey.constFind(item->key());
        if (at == byKey.cend())
            continue;
        const ThreadEntry &entry = _entries->at(*at);
        item->replaceContent(entry.signature, _factory->content(entry));
    }
    if (_pages->currentWidget() == _list) {
        for (int level = 0; level < 6; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (_followEnd)
            scrollToEnd();
        else
            _list->layoutNow();
    }
    update();
}

void EmployeeChatView::setFields(Fields fields)
{
    const bool paddingChanged = fields.bottomPadding != _fields.bottomPadding;
    _fields = std::move(fields);
    (void)paddingChanged;
    rebuild();
}

QString EmployeeChatView::pageName() const
{
    QWidget *current = _pages->currentWidget();
    return current == _loading ? QStringLiteral("loading")
           : current == _empty ? QStringLiteral("empty")
                               : QStringLiteral("list");
}

QWidget *EmployeeChatView::buildRow(int index, QWidget *reuse)
{
    const QList<ThreadEntry> &entries = *_entries;
    if (index >= entries.size()) {
        // The room the floating composer covers.
        if (auto *spacer = dynamic_cast<ThreadSpacer *>(reuse);
            spacer && spacer->spacerHeight() == _fields.bottomPadding)
            return spacer;
        return new ThreadSpacer(_fields.bottomPadding);
    }
    const ThreadEntry &entry = entries.at(index);
    if (auto *item = qobject_cast<ThreadItem *>(reuse);
        item && item->key() == entry.key && item->signature() == entry.signature)
        return item;
    ++_builtRows;
    return _factory->build(entry);
}

void EmployeeChatView::rebuild()
{
    _header->setController(_chat, {_fields.onClearSession, _fields.isPanelOpen, _fields.onTogglePanel});
    _builtRows = 0;
    if (!_chat || !_chat->isSessionReady()) {
        _pages->setCurrentWidget(_loading);
        return;
    }
    const bool showingList = _pages->currentWidget() == _list;
    if (showingList && updateOpenRowsInPlace()) {
        if (_followEnd)
            followGrownRows();
        _grownInPlace.clear();
        // The grown rows are measured and placed now, so the paint that follows
        // shows them at their new height once instead of a frame later again.
        for (int level = 0; level < 6; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (_followEnd)
            scrollToEnd();
        else
            _list->layoutNow();
        return;
    }
    QList<ThreadEntry> next = showingList ? entriesWithOlderPage() : QList<ThreadEntry>();
    if (next.isEmpty())
        next = threadEntries(*_chat);
    if (next.isEmpty()) {
        *_entries = std::move(next);
        noteShownGroups();
        _pages->setCurrentWidget(_empty);
        return;
    }
    const bool wasList = showingList;
    if (wasList && updateInPlace(next)) {
        if (_followEnd)
            queueFollowEnd();
        return;
    }
    if (!wasList)
        _followEnd = true;
    const bool atEnd = _followEnd;
    // Older rows read in above the reader: what they read stays where it was.
    const bool olderAbove = wasList && !atEnd && !_entries->isEmpty()
                            && std::any_of(next.cbegin() + 1, next.cend(),
                                           [first = _entries->first().key](const ThreadEntry &e) {
        return e.key == first;
                               });
    // The reader's row: the topmost one showing, and where it shows.
    QString anchorKey;
    int anchorTop = 0;
    if (olderAbove) {
        for (auto *item : _list->viewport()->findChildren<ThreadItem *>(Qt::FindDirectChildrenOnly)) {
            const QRect r = item->geometry();
            if (item->isVisible() && r.bottom() >= 0 && (anchorKey.isEmpty() || r.top() < anchorTop)) {
                anchorKey = item->key();
                anchorTop = r.top();
            }
        }
    }
    *_entries = std::move(next);
    noteShownGroups();
    _pages->setCurrentWidget(_list);
    _shownPadding = _fields.bottomPadding;
    _list->rebuildItems([this](QWidget *, int index, QWidget *reuse) { return buildRow(index, reuse); },
                        int(_entries->size()) + 1);
    _list->layoutNow();
    releaseGoneRows();
    // A thread shorter than the view has no top to scroll to: read on.
    if (_list->verticalScrollBar()->maximum() < _list->viewport()->height())
        QTimer::singleShot(0, this, [self = QPointer<EmployeeChatView>(this)] {
            if (self)
                self->loadOlderIfNeeded();
        });
    // New rows appear at the bottom: follow them while the reader is there.
    if (atEnd)
        scrollToEnd();
    else if (!anchorKey.isEmpty()) {
        const auto at = std::find_if(_entries->cbegin(), _entries->cend(),
                                     [&](const ThreadEntry &e) { return e.key == anchorKey; });
        if (at != _entries->cend()) {
            ui_kit::IndexedListViewController *scroll = _list->controller();
            scroll->jumpToIndex(int(at - _entries->cbegin()));
            scroll->jumpTo(scroll->offset() - anchorTop);
            _list->layoutNow();
            // The rows above were placed by estimate; once the ones around the
            // reader are measured the row may sit a little off: move it back.
            for (int pass = 0; pass < 3; ++pass) {
                int top = anchorTop;
                for (auto *item : _list->viewport()->findChildren<ThreadItem *>(Qt::FindDirectChildrenOnly))
                    if (item->isVisible() && item->key() == anchorKey)
                        top = item->geometry().top();
                if (top == anchorTop)
                    break;
                scroll->jumpTo(scroll->offset() + (top - anchorTop));
                _list->layoutNow();
            }
        }
    }
}

bool EmployeeChatView::updateInPlace(QList<ThreadEntry> &next)
{
    // The same rows in the same order (a streamed answer growing, a card's
    // state changing): the changed rows swap their content and the list only
    // measures them again, instead of every row being fetched and laid out anew.
    const QList<ThreadEntry> &shown = *_entries;
    if (next.size() != shown.size() || _fields.bottomPadding != _shownPadding)
        return false;
    for (int i = 0; i < next.size(); ++i)
        if (next[i].key != shown[i].key)
            return false;
    QHash<QString, ThreadItem *> built;
    for (ThreadItem *item : _list->viewport()->findChildren<ThreadItem *>(Qt::FindDirectChildrenOnly))
        built.insert(item->key(), item);
    for (int i = 0; i < next.size(); ++i) {
        if (next[i].signature == shown[i].signature)
            continue;
        // A row not built now is built from the new entry when it comes into view.
        if (ThreadItem *item = built.value(next[i].key); item && item->signature() != next[i].signature) {
            item->replaceContent(next[i].signature, _factory->content(next[i]));
            ++_builtRows;
        }
    }
    *_entries = std::move(next);
    noteShownGroups();
    return true;
}

QList<ThreadEntry> EmployeeChatView::entriesWithOlderPage() const
{
    // A page read in before the shown groups: only its groups are made into
    // rows, the rows of the groups after it are kept as they are.
    const auto &join = _chat->olderPageJoin();
    const QList<MessageGroup> &groups = _chat->groupedMessages.groups;
    if (!join || !join->before.isSharedWith(_shownGroups) || !groups.isSharedWith(join->after)
        || _chat->isSending() != _shownSending || _chat->tokenUsageRevision() != _shownUsageRevision)
        return {};
    const QList<ThreadEntry> &shown = *_entries;
    const qsizetype kept = join->before.size() - join->replaced;
    if (shown.size() < join->before.size() || join->added + kept > groups.size())
        return {};
    QList<ThreadEntry> next = groupThreadEntries(*_chat, 0, join->added);
    next.reserve(groups.size() + 4);
    for (qsizetype i = join->replaced; i < join->before.size(); ++i)
        next.append(shown.at(i));
    next.append(groupThreadEntries(*_chat, join->added + kept, groups.size()));
    next.append(openThreadEntries(*_chat));
    return next;
}

void EmployeeChatView::releaseGoneRows()
{
    QSet<QString> keys;
    for (const ThreadEntry &entry : std::as_const(*_entries))
        keys.insert(entry.key);
    for (ThreadItem *item : _list->viewport()->findChildren<ThreadItem *>(Qt::FindDirectChildrenOnly))
        if (!item->key().isEmpty() && !keys.contains(item->key()))
            item->releaseContent();
}

void EmployeeChatView::noteShownGroups()
{
    _shownGroups = _chat->groupedMessages.groups;
    _shownSending = _chat->isSending();
    _shownUsageRevision = _chat->tokenUsageRevision();
}

bool EmployeeChatView::updateOpenRowsInPlace()
{
    // The stored groups are the ones shown (a streamed answer growing in the
    // open group): only the rows after them are looked at, and a text that
    // grew is appended to its bubble instead of the bubble being built again.
    const GroupedMessages &g = _chat->groupedMessages;
    if (!g.groups.isSharedWith(_shownGroups) || _chat->isSending() != _shownSending
        || _chat->tokenUsageRevision() != _shownUsageRevision || _fields.bottomPadding != _shownPadding)
        return false;
    QList<ThreadEntry> &shown = *_entries;
    const qsizetype stored = g.groups.size();
    QList<ThreadEntry> open = openThreadEntries(*_chat);
    if (shown.size() != stored + open.size())
        return false;
    for (qsizetype i = 0; i < open.size(); ++i)
        if (open[i].key != shown[stored + i].key)
            return false;
    QHash<QString, ThreadItem *> built;
    for (qsizetype i = 0; i < open.size(); ++i) {
        ThreadEntry &was = shown[stored + i];
        ThreadEntry &now = open[i];
        if (now.signature == was.signature)
            continue;
        if (built.isEmpty())
            for (ThreadItem *item : _list->viewport()->findChildren<ThreadItem *>(Qt::FindDirectChildrenOnly))
                built.insert(item->key(), item);
        // A row not built now is built from the new entry when it comes into view.
        if (ThreadItem *item = built.value(now.key); item && item->signature() != now.signature) {
            const bool textOnly = now.group && was.group && now.group->message.isStreaming && now.frameSignature != 0
                                  && now.frameSignature == was.frameSignature;
            ChatMessageBubble *bubble = textOnly ? item->findChild<ChatMessageBubble *>(QStringLiteral("bubble_")
                                                                                        + now.group->message.id)
                                                 : nullptr;
            if (bubble && bubble->updateStreamingMessage(now.group->message)) {
                item->setSignature(now.signature);
                // Under the sweep the whole body paints with each frame: moving
                // the thread first saves nothing there and costs a copy.
                if (BubbleTextContent *text = bubble->textContent(); text && text->cardView() && !text->sweeps())
                    _grownInPlace.append({QPointer<QWidget>(item), QPointer<QWidget>(text->cardView())});
            } else {
                item->replaceContent(now.signature, _factory->content(now));
                ++_builtRows;
            }
        }
        was = std::move(now);
    }
    return true;
}

void EmployeeChatView::followGrownRows()
{
    QWidget *viewport = _list->viewport();
    int growth = 0;
    for (const auto &[row, body] : std::as_const(_grownInPlace)) {
        auto *item = qobject_cast<ThreadItem *>(row.data());
        if (!item || !body || !item->isVisible() || item->parentWidget() != viewport)
            continue;
        // The sizes cached on the way up from the body are stale until the
        // posted layout requests run: drop them and measure the row now.
        for (QWidget *w = body; w && w != item; w = w->parentWidget())
            w->updateGeometry();
        growth += item->remeasure() - item->height();
    }
    const double extent = _list->lastGeometry().scrollExtent;
    const double offset = _list->scrollOffset();
    // Only a thread taller than its viewport and at its end moves up by all
    // of the growth; otherwise the list places the rows itself.
    if (growth <= 0 || extent - viewport->height() < offset - 0.5 || extent <= viewport->height())
        return;
    // Nothing has repainted yet, so the move copies what is drawn; the rows
    // then grow into the room it opened at the bottom.
    viewport->scroll(0, -growth);
    _scroll->jumpTo(offset + growth);
}

void EmployeeChatView::loadOlderIfNeeded()
{
    if (!_chat || !_chat->hasOlderMessages() || _chat->isLoadingOlderMessages())
        return;
    [](QPointer<ChatViewController> chat) -> QCoro::Task<void> {
        if (chat)
            co_await chat->loadOlderMessages();
    }(_chat);
}

void EmployeeChatView::scrollToEnd()
{
    _followEnd = true;
    QScrollBar *bar = _list->verticalScrollBar();
    // Heights of rows not yet built are estimates: settle in a few passes.
    for (int pass = 0; pass < 8; ++pass) {
        _list->layoutNow();
        if (bar->value() >= bar->maximum())
            break;
        _scroll->jumpTo(bar->maximum());
    }
}

void EmployeeChatView::queueFollowEnd()
{
    if (_followQueued)
        return;
    _followQueued = true;
    QPointer<EmployeeChatView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->_followQueued = false;
        if (self->_followEnd && self->_pages->currentWidget() == self->_list)
            self->scrollToEnd();
    });
}

bool EmployeeChatView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _list->viewport() && _followEnd
        && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize || event->type() == QEvent::Show))
        queueFollowEnd();
    return QWidget::eventFilter(watched, event);
}

void EmployeeChatView::handleRetry(const QString &text)
{
    // Pending files go with the retried text.
    [](QPointer<ChatViewController> chat, QString t) -> QCoro::Task<void> {
        if (!chat)
            co_return;
        try {
            co_await chat->sendMessage(t);
        } catch (const std::exception &) {
            // The controller has told the user.
        }
    }(_chat, text);
}

void EmployeeChatView::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.fillRect(rect(), t.neutralSurfaceMixColor(0.58));
}

} // namespace tavrio
