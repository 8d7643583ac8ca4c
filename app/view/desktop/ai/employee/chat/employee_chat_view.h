#pragma once

#include "app/view/desktop/ai/employee/chat/thread_entry.h"
#include "app/widgets/ai/chat_cards/summary_items.h"

#include <QPair>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QStackedWidget;

namespace ui_kit {
class IndexedListView;
class IndexedListViewController;
} // namespace ui_kit

namespace tavrio {

class ChatViewController;
class ChatViewPageActions;
class EmployeeChatHeader;
class SyncTimers;
class ThreadItemFactory;

// The chat with one employee: the header over the thread of message groups,
// the open question and the tail status line. Built lazily, one widget per
// group keyed by its message id; a rebuild keeps the rows that did not change.
class EmployeeChatView : public QWidget
{
    Q_OBJECT

public:
    struct Fields
    {
        std::function<void()> onClearSession;
        std::function<void(const SpecSummaryItem &)> onSpecTap;
        std::function<void(const TodoSummaryItem &)> onTodoTap;
        bool isPanelOpen = false;
        std::function<void()> onTogglePanel;
        int bottomPadding = 188;
    };

    explicit EmployeeChatView(ChatViewController *chat, QWidget *parent = nullptr);
    EmployeeChatView(ChatViewController *chat, Fields fields, SyncTimers *timers = nullptr, QWidget *parent = nullptr);
    ~EmployeeChatView() override;

    ChatViewController *controller() const { return _chat; }
    void setFields(Fields fields);
    const Fields &fields() const { return _fields; }

    // Rebuilds now (the controller's updates land here).
    void rebuild();
    EmployeeChatHeader *header() const { return _header; }
    ui_kit::IndexedListView *list() const { return _list; }
    const QList<ThreadEntry> &entries() const { return *_entries; }
    // Which page the thread shows: "loading", "empty" or "list".
    QString pageName() const;
    // Rows built by the last rebuild (new or changed ones only).
    int builtRows() const { return _builtRows; }
    void scrollToEnd();
    // The thread follows its end: true from opening until the reader scrolls
    // away from the end, and again once they scroll back to it.
    bool followsEnd() const { return _followEnd; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void handleRetry(const QString &text);
    QWidget *buildRow(int index, QWidget *reuse);
    QList<ThreadEntry> entriesWithOlderPage() const;
    bool updateInPlace(QList<ThreadEntry> &next);
    // Every built row, the header and the loading page made again in the new theme's colours.
    void restyleForTheme();
    void paintThreadBackground();
    bool updateOpenRowsInPlace();
    // Rows whose text grew in place, followed at the end: the thread moves up
    // by their growth before they grow, so what was drawn is moved and only
    // the grown part paints.
    void followGrownRows();
    void noteShownGroups();
    // The rows the list keeps for reuse whose entries are gone (a streamed
    // reply once stored) let go of what they showed.
    void releaseGoneRows();
    void loadOlderIfNeeded();

    QPointer<ChatViewController> _chat;
    Fields _fields;
    std::unique_ptr<ChatViewPageActions> _actions;
    std::unique_ptr<ThreadItemFactory> _factory;
    std::shared_ptr<QList<ThreadEntry>> _entries;
    EmployeeChatHeader *_header = nullptr;
    QStackedWidget *_pages = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_empty = nullptr;
    ui_kit::IndexedListViewController *_scroll = nullptr;
    ui_kit::IndexedListView *_list = nullptr;
    bool _rebuildQueued = false;
    int _builtRows = 0;
    int _shownPadding = -1;
    // The stored groups the rows were made from (shared, so a change of the
    // controller's list shows as a list no longer shared), and the flags every
    // stored row's signature depends on.
    QList<MessageGroup> _shownGroups;
    bool _shownSending = false;
    int _shownUsageRevision = -1;
    bool _everShown = false;
    bool _followEnd = true;
    bool _followQueued = false;
    // The rows and the text bodies grown by the last in-place update.
    QList<QPair<QPointer<QWidget>, QPointer<QWidget>>> _grownInPlace;
    void queueFollowEnd();
};

} // namespace tavrio
