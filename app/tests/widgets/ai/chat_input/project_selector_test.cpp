/*
 * Runs a ProjectSelectorController against fake peers and prompts and checks which project ends up
 * bound, what the owner is told and what goes to the agent. start() moves the fakes into the
 * controller and wires the callback that fills told. Loading is asynchronous, so tests wait for
 * isLoading() to clear and run pending events before comparing. Timeouts and hanging calls are
 * steered by firing the fake's clock and gate by hand. The last tests cover the installed factory,
 * the editor hosting the view, and pictures of the view in both themes.
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/ai/chat_input/project_selector_fakes.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/selectors/chat_selector_installer.h"
#include "app/widgets/ai/selectors/project_selector_controller.h"
#include "app/widgets/ai/selectors/project_selector_peers.h"
#include "app/widgets/ai/selectors/project_selector_view.h"
#include "app/widgets/file_picker/agent_proxy_file_system_adapter.h"

#include "base/console.h"
#include "base/error.h"
#include <QPainter>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <QObject>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// The table tests call SetUp() again for each row to get fresh fakes. After that call peers and
// prompts point to the new fakes, while controller is still the one of the previous row until
// start() replaces it.
class ProjectSelector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sink is shared by the whole process, so TearDown has to clear it again. Repeated
        // SetUp() calls only replace it, and one TearDown is enough for them.
        base::setConsoleSinkForTesting([](const QString &) {});
        owned = std::make_unique<FakeProjectPeers>();
        // Taken before start() moves the owner into the controller. From then on owned is null and
        // this pointer is valid only as long as that controller lives.
        peers = owned.get();
        ownedPrompts = std::make_unique<FakePrompts>();
        prompts = ownedPrompts.get();
        agent::AiEmployeeEntity e;
        e.uuid = QStringLiteral("e1");
        // The employee record binds p1 with a work path. This is the fallback when the agent can't
        // name its project, and the source of the path the tests expect for p1.
        e.projectUuid = QStringLiteral("p1");
        e.workPath = QStringLiteral("/w/from-employee");
        e.name = QStringLiteral("小助手");
        e.currentDeviceId = QStringLiteral("dev-b");
        peers->employee = e;
    }
    void TearDown() override { base::setConsoleSinkForTesting({}); }
    void start(const QString &employee = QStringLiteral("e1"))
    {
        // Consumes owned and ownedPrompts, so a second start() needs another SetUp() first.
        controller = std::make_unique<ProjectSelectorController>(std::move(owned), std::move(ownedPrompts), employee);
        controller->setOnChanged(
            [this](const std::optional<agent::ProjectEntity> &p) { told << (p ? p->uuid : QStringLiteral("<none>")); });
        controller->didChangeDependencies();
    }
    // For tests that aren't about restoring: loads, runs the pending events and then empties told,
    // so that what is recorded later comes from the test's own steps.
    void startLoaded(const QString &employee = QStringLiteral("e1"))
    {
        start(employee);
        ASSERT_TRUE(waitUntil([&] { return !controller->isLoading(); }, 2000));
        QCoreApplication::processEvents();
        told.clear();
    }

    std::unique_ptr<FakeProjectPeers> owned;
    FakeProjectPeers *peers = nullptr;
    std::unique_ptr<FakePrompts> ownedPrompts;
    FakePrompts *prompts = nullptr;
    std::unique_ptr<ProjectSelectorController> controller;
    QStringList told;
};

} // namespace

// The agent's own answer wins over the employee record. The record's project is taken when the
// agent can't be reached or doesn't answer in time, and without an employee nothing is selected,
// though the list is still loaded.
TEST_F(ProjectSelector, RestoreAndNotifyRules)
{
    const struct
    {
        const char *name;
        QString employee;
        std::optional<QString> agentUuid;
        bool agentFails;
        // Makes the agent's uuid call hang until the gate is fired, so only the clock can end the
        // wait.
        bool uuidHangs;
        std::optional<QString> selected;
        // The full sequence of notifications. Comparing whole lists catches a second call and a
        // passing value, such as p1 told before p2.
        QStringList told;
        // The employee's path belongs to the employee's project p1, so it is expected there even
        // in the row where the agent selects p2.
        QString p1Path;
    } rows[] = {
        {"no employee: nothing bound", QString(), std::nullopt, false, false, std::nullopt, {}, QString()},
        {"the agent's project, told once",
         QStringLiteral("e1"),
         QStringLiteral("p2"),
         false,
         false,
         QStringLiteral("p2"),
         {QStringLiteral("p2")},
         QStringLiteral("/w/from-employee")},
        {"agent uuid times out: the employee's project",
         QStringLiteral("e1"),
         QStringLiteral("p2"),
         false,
         true,
         QStringLiteral("p1"),
         {QStringLiteral("p1")},
         QStringLiteral("/w/from-employee")},
        {"no agent: local load",
         QStringLiteral("e1"),
         QStringLiteral("p2"),
         true,
         false,
         QStringLiteral("p1"),
         {QStringLiteral("p1")},
         QStringLiteral("/w/from-employee")},
    };
    for (const auto &row : rows) {
        SetUp();
        told.clear();
        peers->agentUuid = row.agentUuid;
        peers->agentFails = row.agentFails;
        peers->uuidHangs = row.uuidHangs;
        // The local copy stays valid through the row, because start() moves the ownership but not
        // the object.
        FakeProjectPeers *p = peers;
        start(row.employee);
        // Loading must still be on before the clock fires. Otherwise the row would pass without
        // having gone through the timeout.
        if (row.uuidHangs) {
            EXPECT_TRUE(controller->isLoading()) << row.name;
            p->clock.fire(); // the 4 s wait ends
        }
        ASSERT_TRUE(waitUntil([&] { return !controller->isLoading(); }, 2000)) << row.name;
        // Notifications may still be queued when isLoading() clears, so told is compared only
        // after this.
        QCoreApplication::processEvents();
        EXPECT_EQ(controller->projects().size(), 2) << row.name;
        EXPECT_EQ(controller->selectedProjectUuid(), row.selected) << row.name;
        EXPECT_EQ(told, row.told) << row.name;
        // value() gives a null string for a missing key, which is what the row without an employee
        // expects.
        EXPECT_EQ(controller->workPaths().value(QStringLiteral("p1")), row.p1Path) << row.name;
        // A timeout of the uuid call doesn't cost the agent: in that row hasAgent() is still true
        // although p1 came from the record.
        EXPECT_EQ(p->hasAgent(), !row.employee.isEmpty() && !row.agentFails) << row.name;
        // A late answer of the call that lost changes nothing.
        p->gate.fire();
        QCoreApplication::processEvents();
        EXPECT_EQ(controller->selectedProjectUuid(), row.selected) << row.name;
    }
}

// A pick is sent to the agent, and if that fails the former selection comes back with a toast. The
// owner hears nothing of the failed attempt, as for it the project never changed.
TEST_F(ProjectSelector, FailingSetProjectRestoresThePreviousBinding)
{
    peers->agentUuid = QStringLiteral("p2");
    FakeProjectPeers *p = peers;
    start();
    ASSERT_TRUE(waitUntil([&] { return !controller->isLoading(); }, 2000));
    QCoreApplication::processEvents();
    told.clear();
    // Set after the load, so that it hits only the pick. The agent has p2 bound and projects()[0]
    // is p1, hence a return to p2 shows that the old binding was restored.
    p->setFails = true;
    finishWithin(controller->onProjectSelected(controller->projects()[0]), 2000);
    EXPECT_EQ(controller->selectedProjectUuid(), QStringLiteral("p2"));
    EXPECT_EQ(p->toasts, QStringList{QStringLiteral("设置项目失败: Agent 离线")});
    EXPECT_TRUE(told.isEmpty());
    // An ASSERT, since the next check indexes into the list.
    ASSERT_EQ(p->setCalls.size(), 1);
    // The known work path goes with the project.
    EXPECT_EQ(p->setCalls[0]->workPath, QStringLiteral("/w/from-employee"));

    p->setFails = false;
    // Picking no project is a real change: an empty optional is sent to the agent, and the owner
    // is told once.
    finishWithin(controller->onProjectSelected(std::nullopt), 2000);
    EXPECT_FALSE(controller->selectedProjectUuid());
    EXPECT_FALSE(p->setCalls.last().has_value());
    EXPECT_EQ(told, QStringList{QStringLiteral("<none>")});
}

// Two sources start a reload: a change in the space's projects and a configChanged event whose
// configType is project. The load counter is compared relative to the first load that
// startLoaded() caused.
TEST_F(ProjectSelector, ReloadsOnProjectChangesAndProjectConfigEventsOnly)
{
    FakeProjectPeers *p = peers;
    startLoaded();
    const int before = p->loads;
    p->projectChanges.fire();
    // The count is read without a wait, because the load begins while the signal is delivered. The
    // fake also answers at once, so this load is over before the next event, which would otherwise
    // be dropped.
    EXPECT_EQ(p->loads, before + 1) << "a change of the space's projects";
    p->events.send(agent::AgentEventType::configChanged, base::Json{{"configType", "project"}, {"action", "cleared"}});
    EXPECT_EQ(p->loads, before + 2) << "the agent's project changed";
    // Each of these two events meets just one of the conditions: the first has the right type with
    // another configType, the second the right configType with another type.
    p->events.send(agent::AgentEventType::configChanged, base::Json{{"configType", "provider"}});
    p->events.send(agent::AgentEventType::todoTopicChanged, base::Json{{"configType", "project"}});
    EXPECT_EQ(p->loads, before + 2) << "other events start no load";

    // A load still running drops the event's reload.
    p->listHangs = true;
    // This refresh() accounts for the third load and hangs in the list call. The change fired next
    // must not add a fourth.
    controller->refresh();
    p->projectChanges.fire();
    EXPECT_EQ(p->loads, before + 3);
    // Switched off before the gate releases the hanging call, so that the load can finish.
    p->listHangs = false;
    p->gate.fire();
    ASSERT_TRUE(waitUntil([&] { return !controller->isLoading(); }, 2000));

    // The controller object still exists here, so it is onDispose() and not destruction that has
    // to end the listening.
    controller->onDispose();
    p->projectChanges.fire();
    EXPECT_EQ(p->loads, before + 3) << "no reload after disposal";
}

// ensureLoaded() must work on a controller that no view has set up: start() is not used, so
// didChangeDependencies() is never called.
TEST_F(ProjectSelector, EnsureLoadedWithoutAViewAndItsFourSecondWait)
{
    FakeProjectPeers *p = peers;
    controller = std::make_unique<ProjectSelectorController>(std::move(owned), std::move(ownedPrompts));
    finishWithin(controller->ensureLoaded(), 2000);
    EXPECT_FALSE(controller->isLoading());
    EXPECT_EQ(controller->projects().size(), 2);
    EXPECT_EQ(p->loads, 1);
    finishWithin(controller->ensureLoaded(), 2000);
    EXPECT_EQ(p->loads, 1) << "loaded projects are not read again";

    // An empty list is read again, and a hanging read ends the loading state at 4 s.
    p->projects.clear();
    // This is the second load and it leaves the list empty. It has to run before listHangs is set,
    // or refresh() itself would hang and ensureLoaded() would meet a load in progress.
    controller->refresh();
    p->listHangs = true;
    // The task is kept and not awaited yet. It has already run up to the hanging read, so the
    // third load is counted and the loading state is on before the clock fires.
    auto waiting = controller->ensureLoaded();
    EXPECT_EQ(p->loads, 3);
    EXPECT_TRUE(controller->isLoading());
    // The gate is never fired here: loading ends although the list call has not answered.
    p->clock.fire();
    finishWithin(std::move(waiting), 2000);
    EXPECT_FALSE(controller->isLoading());
}

// The agent is bound to p9, which the local list doesn't have. If the employee record carries a
// name for it, the project is built from that record, added and saved, and broadcast only while
// connected. Without a name the selection stays empty.
TEST_F(ProjectSelector, AgentsProjectFromTheEmployeeRecordIsKeptAndBroadcast)
{
    const struct
    {
        const char *name;
        QString projectName;
        bool connected;
        bool added;
        QStringList broadcasts;
    } rows[] = {
        {"named, connected: saved and pushed", QStringLiteral("远程项目"), true, true, {QStringLiteral("p9")}},
        {"named, offline: saved only", QStringLiteral("远程项目"), false, true, {}},
        {"no name: nothing added", QString(), true, false, {}},
    };
    for (const auto &row : rows) {
        SetUp();
        told.clear();
        FakeProjectPeers *p = peers;
        // Record and agent agree on p9, so the rows differ only in the name and the connection.
        p->employee->projectUuid = QStringLiteral("p9");
        p->employee->projectName = row.projectName;
        p->employee->projectContext = QStringLiteral("从另一台设备来");
        p->agentUuid = QStringLiteral("p9");
        p->connected = row.connected;
        startLoaded();
        // The fake starts with two projects, so three means that p9 was appended.
        EXPECT_EQ(controller->projects().size(), row.added ? 3 : 2) << row.name;
        EXPECT_EQ(p->saved.size(), row.added ? 1 : 0) << row.name;
        EXPECT_EQ(p->broadcasts, row.broadcasts) << row.name;
        // The cast gives both branches a common type, as QString and std::nullopt have none.
        EXPECT_EQ(controller->selectedProjectUuid(),
                  row.added ? std::optional<QString>(QStringLiteral("p9")) : std::nullopt)
            << row.name;
        // The saved entity takes its title from projectName and its description from
        // projectContext, and the record's work path is now filed under p9 because the record
        // names p9.
        if (row.added) {
            EXPECT_EQ(p->saved[0].title, QStringLiteral("远程项目"));
            EXPECT_EQ(p->saved[0].description, QStringLiteral("从另一台设备来"));
            EXPECT_EQ(p->saved[0].spaceId, QStringLiteral("space-1"));
            EXPECT_EQ(controller->workPaths().value(QStringLiteral("p9")), QStringLiteral("/w/from-employee"));
        }
    }
}

// The replacement gets its own peers and is never started, so the projects, selection and paths it
// shows can only have come from onReplace().
TEST_F(ProjectSelector, OnReplaceTakesOverStateAndAgent)
{
    peers->agentUuid = QStringLiteral("p2");
    FakeProjectPeers *oldPeers = peers;
    startLoaded();
    // Set by hand so that the test can see this option travel along with the loaded state.
    controller->simplified = false;
    auto newOwned = std::make_unique<FakeProjectPeers>();
    FakeProjectPeers *newPeers = newOwned.get();
    ProjectSelectorController replacement(std::move(newOwned), std::make_unique<FakePrompts>(), QStringLiteral("e1"));
    replacement.onReplace(*controller);
    EXPECT_EQ(replacement.projects(), controller->projects());
    EXPECT_EQ(replacement.selectedProjectUuid(), QStringLiteral("p2"));
    EXPECT_EQ(replacement.workPaths(), controller->workPaths());
    EXPECT_FALSE(replacement.simplified);
    // The agent is handed over, not shared: after the call the old peers must no longer hold one.
    EXPECT_TRUE(newPeers->hasAgent());
    EXPECT_FALSE(oldPeers->hasAgent());

    // The old controller is still alive, so a subscription left behind would show up here as an
    // extra load.
    const int oldLoads = oldPeers->loads;
    oldPeers->projectChanges.fire();
    EXPECT_EQ(oldPeers->loads, oldLoads) << "the old instance listens no more";
    // Neither building the replacement nor onReplace() loads anything, so the counter goes from 0
    // to 1 with this event. It also shows that the agent's events now reach the new controller.
    newPeers->events.send(agent::AgentEventType::configChanged, base::Json{{"configType", "project"}});
    EXPECT_EQ(newPeers->loads, 1);
    newPeers->projectChanges.fire();
    EXPECT_EQ(newPeers->loads, 2);
    // The owner's callback came along.
    newPeers->agentUuid.reset();
    QCoreApplication::processEvents();
    // startLoaded() emptied told, so an empty list means that neither the takeover nor the two
    // reloads added a notification.
    EXPECT_EQ(told, QStringList());
}

// A known work path is checked first, with the loading veil shown meanwhile, and the user is asked
// only if it is missing. Without a known path there is nothing to check, so the prompt comes at
// once and no veil appears.
TEST_F(ProjectSelector, PickChecksTheWorkPathAndPrompts)
{
    const struct
    {
        const char *name;
        QString employee;
        int pick; // index into projects
        QString knownPath;
        bool pathExists;
        // No value means that the user closed the prompt without an answer.
        std::optional<QString> answer;
        bool prompted;
        QString initialPath;
        // The project's title as the prompt shows it. The untitled p3 gets a general word instead.
        QString title;
    } rows[] = {
        {"known path exists", QStringLiteral("e1"), 0, QStringLiteral("/w/sync"), true, std::nullopt, false, {}, {}},
        {"known path missing", QStringLiteral("e1"), 0, QStringLiteral("/w/sync"), false, std::nullopt, true,
         QStringLiteral("/w/sync"), QStringLiteral("同步")},
        {"no known path, untitled", QStringLiteral("e1"), 2, QString(), false, QStringLiteral("/w/new"), true,
         QString(), QStringLiteral("项目")},
        {"no agent: prompted at once", QString(), 0, QString(), false, QStringLiteral(""), true, QString(),
         QStringLiteral("同步")},
    };
    for (const auto &row : rows) {
        SetUp();
        FakeProjectPeers *p = peers;
        FakePrompts *asks = prompts;
        // Otherwise p1 would be restored with /w/from-employee as its known path, and the /w/sync
        // of the first two rows would not be the path under test.
        p->employee->projectUuid.reset();
        p->employee->workPath.reset();
        // Becomes index 2, the one picked by the untitled row. It must be in the fake before
        // startLoaded() reads the list.
        p->projects << project(QStringLiteral("p3"), QString());
        if (row.pathExists)
            p->existingPaths << row.knownPath;
        asks->answer = row.answer;
        startLoaded(row.employee);
        const agent::ProjectEntity picked = controller->projects()[row.pick];
        finishWithin(controller->onProjectSelected(picked), 2000);
        // The counts below are read without waiting, so the work still queued after the pick is
        // run first.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(asks->loadingShown, row.knownPath.isEmpty() ? 0 : 1) << row.name;
        // Whatever the outcome of the check, each veil shown has to be taken away again.
        EXPECT_EQ(asks->loadingHidden, asks->loadingShown) << row.name;
        ASSERT_EQ(asks->asked.size(), row.prompted ? 1 : 0) << row.name;
        // Without a prompt asked is empty and asked[0] would be out of range.
        if (!row.prompted)
            continue;
        EXPECT_EQ(asks->asked[0].initialPath, row.initialPath) << row.name;
        EXPECT_EQ(asks->asked[0].title, row.title) << row.name;
        EXPECT_EQ(asks->asked[0].remote, !row.employee.isEmpty()) << row.name;
        if (!row.answer)
            continue;
        // Storing the answer goes on after the pick itself has finished, hence the wait. The new
        // path must land both in the controller's map and in the updated project.
        ASSERT_TRUE(waitUntil([&] { return !p->updated.isEmpty(); }, 2000)) << row.name;
        EXPECT_EQ(controller->workPaths().value(picked.uuid), *row.answer) << row.name;
        EXPECT_EQ(p->updated.last().workPath, *row.answer) << row.name;
        if (row.employee.isEmpty()) {
            EXPECT_TRUE(p->setCalls.isEmpty()) << "no agent: nothing sent";
        } else {
            // The first call binds the picked project, the second sends it again with the path
            // that the user entered.
            ASSERT_TRUE(waitUntil([&] { return p->setCalls.size() == 2; }, 2000)) << row.name;
            EXPECT_EQ(p->setCalls.last()->workPath, *row.answer) << row.name;
        }
    }
}

// Where browsing takes place depends on the agent: its own device's files if it runs elsewhere,
// this machine's default sources if it runs here.
TEST_F(ProjectSelector, BrowsingPicksTheAgentsDevice)
{
    FakeProjectPeers *p = peers;
    FakePrompts *asks = prompts;
    p->platforms.insert(QStringLiteral("dev-b"), QStringLiteral("Windows"));
    // A device that is cached without a platform must count as not Windows, like an unknown one or
    // none at all.
    p->platforms.insert(QStringLiteral("dev-c"), QString());
    startLoaded();
    EXPECT_TRUE(controller->checkRemoteWindows(QStringLiteral("dev-b")));
    EXPECT_FALSE(controller->checkRemoteWindows(QStringLiteral("dev-c"))) << "no platform";
    EXPECT_FALSE(controller->checkRemoteWindows(QStringLiteral("dev-x"))) << "not cached";
    EXPECT_FALSE(controller->checkRemoteWindows(std::nullopt));

    asks->folder = QStringLiteral("D:\\work");
    // The fake keeps the request, so its browse and check callbacks can be called after the dialog
    // call has ended.
    finishWithin(controller->showWorkPathDialog(QStringLiteral("p2"), QStringLiteral("编辑器")), 2000);
    ASSERT_EQ(asks->asked.size(), 1);
    EXPECT_TRUE(asks->asked[0].remote);
    EXPECT_EQ(finishWithin(asks->asked[0].browse(), 2000), QStringLiteral("D:\\work"));
    EXPECT_EQ(asks->folderTitles, QStringList{QStringLiteral("选择远程工作路径 (小助手)")});
    // Exactly one source, named after the employee, so the remote picker doesn't offer this
    // machine's folders.
    ASSERT_EQ(asks->folderSources[0].size(), 1u);
    EXPECT_EQ(asks->folderSources[0][0]->name(), QStringLiteral("小助手 文件"));
    EXPECT_FALSE(finishWithin(asks->asked[0].check(QStringLiteral("/nowhere")), 2000));

    // The same request is used again: whether the agent is local is decided when browse is called,
    // not when the dialog was opened.
    p->agentLocal = true;
    finishWithin(asks->asked[0].browse(), 2000);
    EXPECT_EQ(asks->folderTitles.last(), QStringLiteral("选择项目工作路径"));
    EXPECT_TRUE(asks->folderSources.back().empty()) << "this machine's default sources";
}

TEST(ChatSelectorInstall, EmployeeChatsGetTheRealProjectSelectorAndTheComposerItsView)
{
    base::setConsoleSinkForTesting([](const QString &) {});
    // Made before the installation, so it is the factory's do-nothing selector. The second half of
    // the test uses it for the editor without a view.
    auto idle = ChatSelectorFactory::makeProjectSelector(QStringLiteral("e1"));
    installChatSelectors();
    auto selector = ChatSelectorFactory::makeProjectSelector(QStringLiteral("e1"));
    auto *real = dynamic_cast<ProjectSelectorController *>(selector.get());
    ASSERT_TRUE(real);
    EXPECT_EQ(real->employeeId(), QStringLiteral("e1"));
    EXPECT_TRUE(real->prompts());
    // Takes the builders out of the factory again so that they don't reach other tests. The
    // selectors made above live on.
    ChatSelectorFactory::install({}, {});

    ProjectSelectorController fake(std::make_unique<FakeProjectPeers>(), std::make_unique<FakePrompts>());
    // Declared after the selectors and therefore destroyed before them, since the editors get
    // plain pointers.
    ChatInputEditor withReal, withIdle;
    withReal.setSelectors(nullptr, &fake);
    withIdle.setSelectors(nullptr, idle.get());
    // The view has no meta-object of its own: found by its name.
    const QString name = QStringLiteral("projectSelectorView");
    EXPECT_TRUE(dynamic_cast<ProjectSelectorView *>(withReal.findChild<QWidget *>(name)));
    EXPECT_FALSE(withIdle.findChild<QWidget *>(name)) << "the do-nothing selector has no view";
    base::setConsoleSinkForTesting({});
}

// The parameter selects the theme: true is dark.
class ProjectSelectorPicture : public ::testing::TestWithParam<bool>
{
};

TEST_P(ProjectSelectorPicture, BoundAndUnbound)
{
    const bool dark = GetParam();
    ScopedKitTheme theme(dark);
    base::setConsoleSinkForTesting([](const QString &) {});
    auto peers = std::make_unique<FakeProjectPeers>();
    peers->agentUuid = QStringLiteral("p1");
    // Both controllers are declared before page. The page goes first at the end of the test and
    // takes its child views along, so no view outlives its controller.
    ProjectSelectorController bound(std::move(peers), std::make_unique<FakePrompts>(), QStringLiteral("e1"));
    bound.simplified = false;
    ProjectSelectorController none(std::make_unique<FakeProjectPeers>(), std::make_unique<FakePrompts>());
    none.simplified = false;
    // Paints the theme's neutral background behind the views, which the saved picture would
    // otherwise lack.
    struct Page : QWidget
    {
        void paintEvent(QPaintEvent *) override
        {
            QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
        }
    } page;
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(16, 16, 16, 16);
    // Nothing here calls didChangeDependencies(), so the loads awaited below have to be set off by
    // the views.
    auto *boundView = new ProjectSelectorView(&bound);
    auto *noneView = new ProjectSelectorView(&none);
    column->addWidget(boundView, 0, Qt::AlignLeft);
    column->addWidget(noneView, 0, Qt::AlignLeft);
    page.resize(260, 110);
    ASSERT_TRUE(waitUntil([&] { return !bound.isLoading() && !none.isLoading(); }, 2000));
    EXPECT_EQ(boundView->shownText(), QStringLiteral("同步"));
    EXPECT_EQ(noneView->shownText(), QStringLiteral("选择项目"));
    // The suffix keeps the two runs from writing the same picture.
    ASSERT_TRUE(saveGalleryPng(page, QStringLiteral("project_selector_") + (dark ? "dark" : "light")));
    base::setConsoleSinkForTesting({});
}

INSTANTIATE_TEST_SUITE_P(Themes, ProjectSelectorPicture, ::testing::Bool());
