/*
 * Runs a local agent on a database below the test shell's home folder and gives the page tests the
 * means to seed it, open routes and operate widgets. Records are written straight to the stores
 * the agent reads, while pages reach the agent through the proxy in the route's extras. start()
 * has to run before any other helper, because `shell` and `local` are created there, and stop()
 * takes them down again. The lookups poll for up to five seconds and return null when nothing
 * turns up.
 */
#include "app/tests/view/mobile/ai/todo_spec/work_pages_fixture.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/tests/support/timed_wait.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/popup_window.h"

#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/spec_store.h"
#include "agent/src/persistence/stores/todo_store.h"
#include "agent/src/service/message_store_service.h"

#include "base/console.h"
#include "base/testing/wait.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>

namespace tavrio::test {

namespace {

// Creates a store over the database manager of that device. Records reach the agent's pages only
// if the device id is the one LocalWorkAgent initialised, "dev-1".
agent::TodoStore todoStore(const QString &device)
{
    return agent::TodoStore(agent::DatabaseManager::getInstance(device));
}

agent::SpecStore specStore(const QString &device)
{
    return agent::SpecStore(agent::DatabaseManager::getInstance(device));
}

// Goes through the current clock, so seeded times follow the test clock that start() installs.
qint64 nowMs()
{
    return base::Clock::current().nowMs();
}

} // namespace

// A create time of 0 means now; another value is used for both the create and the update time. The
// wait blocks until the topic is saved, so a page opened next can already load it.
void WorkRecords::topic(const QString &id, const QString &title, const QString &status, const QString &description,
                        qint64 createTime)
{
    agent::TodoTopicEntity t;
    t.id = id;
    t.employeeId = kEmployee;
    t.title = title;
    t.description = description;
    t.status = status;
    t.createTime = t.updateTime = createTime ? createTime : nowMs();
    base::test::wait(todoStore(_deviceId).saveTopic(t));
}

// The topic is referred to by its id alone, and nothing here checks that it exists. `sortOrder` is
// stored as given, so callers number their items themselves.
void WorkRecords::item(const QString &id, const QString &topicId, const QString &title, const QString &status,
                       const QString &content, int sortOrder)
{
    agent::TodoTaskItemEntity i;
    i.id = id;
    i.employeeId = kEmployee;
    i.topicId = topicId;
    i.title = title;
    i.status = status;
    i.content = content;
    i.sortOrder = sortOrder;
    i.createTime = i.updateTime = nowMs();
    base::test::wait(todoStore(_deviceId).saveTaskItem(i));
}

// Content and priority may be empty, which is how the tests get a spec without content of its own.
void WorkRecords::spec(const QString &id, const QString &title, const QString &status, const QString &content,
                       const QString &priority, int sortOrder)
{
    agent::SpecItemEntity s;
    s.id = id;
    s.employeeId = kEmployee;
    s.title = title;
    s.status = status;
    s.content = content;
    s.priority = priority;
    s.sortOrder = sortOrder;
    s.createTime = s.updateTime = nowMs();
    base::test::wait(specStore(_deviceId).save(s));
}

// Includes deleted topics, so a test can read the `deleted` flag after a delete. An id that was
// never stored gives an empty optional.
std::optional<agent::TodoTopicEntity> WorkRecords::storedTopic(const QString &id) const
{
    return base::test::wait(todoStore(_deviceId).findTopicByIdIncludingDeleted(id));
}

// Unlike the two lookups for single records, this one drops items once they are deleted, so tests
// check a delete by the size of the list.
QList<agent::TodoTaskItemEntity> WorkRecords::storedItems(const QString &topicId) const
{
    return base::test::wait(todoStore(_deviceId).findTaskItemsByTopic(topicId));
}

std::optional<agent::SpecItemEntity> WorkRecords::storedSpec(const QString &id) const
{
    return base::test::wait(specStore(_deviceId).findByIdIncludingDeleted(id));
}

// The order follows the dependencies: the database must be ready before the agent starts on it,
// the agent needs its adapter, the proxy points to the agent, and the cached proxy wraps the
// proxy. Each asynchronous step is waited for, so the agent can be used as soon as the constructor
// returns.
LocalWorkAgent::LocalWorkAgent(const QString &folder)
{
    QDir().mkpath(folder);
    base::test::wait(agent::DatabaseManager::getInstance(QStringLiteral("dev-1")).initialize(folder));
    _adapter = std::make_shared<agent::LlmChatAdapter>();
    _agent = std::make_unique<agent::AgentImpl>(_adapter, QStringLiteral("dev-1"), kEmployee);
    base::test::wait(_agent->initialize(kEmployee));
    // Ownership of the new proxy moves into the shared pointer, which the cached proxy shares. The
    // agent is passed as a raw pointer, so `_agent` has to outlive the proxy.
    _proxy = std::shared_ptr<agent::AgentProxy>(
        agent::AgentProxy::local(QStringLiteral("dev-1"), kEmployee, _agent.get()).release());
    _cached = std::make_unique<agent::CachedAgentProxy>(QStringLiteral("dev-1"), kEmployee,
                                                        agent::MessageStoreServiceImpl::getInstance("dev-1"),
                                                        agent::CachedAgentProxy::SessionSummarySynced(), _proxy);
    base::test::wait(_cached->initialize());
}

// Takes things down in reverse order. The cached proxy and the proxy go before the agent they lead
// to, and the adapter goes last. Both dispose calls are waited for, so their work has ended before
// the objects are destroyed.
LocalWorkAgent::~LocalWorkAgent()
{
    base::test::wait(_cached->dispose());
    _cached.reset();
    _proxy.reset();
    base::test::wait(_agent->dispose());
    _agent.reset();
    _adapter.reset();
}

// The shell comes first because the agent's folder lies in its home. The test clock is installed
// before the agent is created, so the agent starts under it. The empty sink keeps console output
// out of the test log.
void WorkPagesTest::start(bool dark)
{
    base::setConsoleSinkForTesting([](const QString &) {});
    shell = std::make_unique<MobileShellFixture>(dark);
    base::Clock::setCurrentForTesting(&clock);
    local = std::make_unique<LocalWorkAgent>(shell->home.file(QStringLiteral("agent")));
}

void WorkPagesTest::stop()
{
    closePopups();
    // Leave the page first, so nothing it started outlives the agent.
    GlobalRouteHistoryService::instance().push(nullptr, NavigationHelper::createPageItem(QStringLiteral("/mobile")));
    // The condition is never true, so this simply waits 50 ms for the page change to finish before
    // the agent goes away.
    waitUntil([] { return false; }, 50);
    // The agent goes before the shell, whose home holds its database. The clock and the console
    // sink are restored last, so both are still in place during the teardown.
    local.reset();
    shell.reset();
    base::Clock::setCurrentForTesting(nullptr);
    base::setConsoleSinkForTesting({});
}

// `idKey` names the id the route expects, "topicId" or "specId" in the tests. The proxy is passed
// as an unowned QObject pointer; leaving it out imitates a route opened without an agent.
QVariantMap WorkPagesTest::extra(const QString &idKey, const QString &id, bool withProxy) const
{
    QVariantMap map{{QStringLiteral("employeeId"), kEmployee}, {idKey, id}};
    if (withProxy)
        map.insert(QStringLiteral("agentProxy"), QVariant::fromValue(static_cast<QObject *>(local->proxy())));
    return map;
}

void WorkPagesTest::open(const QString &route, const QVariantMap &extraMap)
{
    GlobalRouteHistoryService::instance().push(nullptr, NavigationHelper::createPageItem(route, extraMap));
    MobileShellFixture::settle();
}

// Finds a visible button by its accessible name, below `root` or in the whole application when
// `root` is null. If several match, the last one found wins, so pass a root when a name may occur
// twice.
QAbstractButton *WorkPagesTest::button(const QString &name, QWidget *root)
{
    QAbstractButton *found = nullptr;
    waitUntil(
        [&] {
        const QList<QAbstractButton *> all = root ? root->findChildren<QAbstractButton *>() : [] {
            QList<QAbstractButton *> out;
            for (QWidget *w : QApplication::allWidgets())
                if (auto *b = qobject_cast<QAbstractButton *>(w))
                    out << b;
            return out;
        }();
        for (QAbstractButton *b : all)
            if (b->isVisible() && b->accessibleName() == name)
                found = b;
        return found != nullptr;
        },
        5'000);
    return found;
}

// A null widget fails the test here, but the ASSERT returns from this helper only and the caller
// carries on. The widget is not touched after the click, since the click may have closed the page
// it was on.
void WorkPagesTest::tap(QWidget *widget)
{
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    MobileShellFixture::settle();
}

// Sends one press and release for each QChar, with the text in the event and no key code, so
// Chinese text can be typed as well. The events go directly to the widget and do not depend on the
// focus. Existing text stays, and the new text goes in at the cursor.
void WorkPagesTest::type(QWidget *widget, const QString &text)
{
    ASSERT_TRUE(widget);
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
    MobileShellFixture::settle();
}

// Waits for a visible dialog and returns the last one found, or null after five seconds.
DesktopDialogHost *WorkPagesTest::openDialog()
{
    DesktopDialogHost *found = nullptr;
    waitUntil(
        [&] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *d = qobject_cast<DesktopDialogHost *>(w); d && d->isVisible())
                found = d;
        return found != nullptr;
        },
        5'000);
    return found;
}

QWidget *WorkPagesTest::menuEntry(const QString &name)
{
    QWidget *found = nullptr;
    waitUntil(
        [&] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *e = qobject_cast<ui_kit::DropMenuEntryView *>(w);
                e && e->isVisible() && e->accessibleName() == name)
                found = e;
        return found != nullptr;
        },
        5'000);
    return found;
}

// Reads the menu as it is now, without waiting, so call menuEntry() first. The widgets come in no
// useful order and are therefore sorted by their height on the screen, top entry first.
QStringList WorkPagesTest::menuTexts()
{
    QList<QWidget *> entries;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *e = qobject_cast<ui_kit::DropMenuEntryView *>(w); e && e->isVisible())
            entries << e;
    std::sort(entries.begin(), entries.end(),
              [](QWidget *a, QWidget *b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
    QStringList out;
    for (QWidget *e : entries)
        out << e->accessibleName();
    return out;
}

// Closes the visible dialogs and drop menus left by a test, then waits 30 ms so they can finish
// closing before the teardown goes on.
void WorkPagesTest::closePopups()
{
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *d = qobject_cast<DesktopDialogHost *>(w); d && d->isVisible())
            d->dismiss();
        if (auto *e = qobject_cast<ui_kit::DropMenuEntryView *>(w); e && e->isVisible())
            ui_kit::hideDropMenu(e);
    }
    waitUntil([] { return false; }, 30);
}

// Waits a further 300 ms after settling, so late changes are in the picture, and saves the whole
// shell window.
QString WorkPagesTest::png(const QString &name)
{
    MobileShellFixture::settle();
    waitUntil([] { return false; }, 300);
    return shell->savePng(&shell->window, name);
}

// Saves the dialog host itself instead of the shell window, after the same wait.
QString WorkPagesTest::dialogPng(DesktopDialogHost *host, const QString &name)
{
    MobileShellFixture::settle();
    waitUntil([] { return false; }, 300);
    return shell->savePng(host, name);
}

} // namespace tavrio::test
