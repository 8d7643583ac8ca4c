/*
 * Runs two start-up tests over six list pages, desktop and phone, for projects, skills and
 * employees. Each row of a table tells how to build a page, read the titles it shows and find its
 * retry button, so the test bodies need not know which page they have. The fixture sets up a space
 * in a temporary home and installs the device adapter factory, but opens no database itself. One
 * test builds the page while the device is still starting, the other while the database cannot be
 * opened, and both end with the stored title on the page.
 */
#include "app/service/ai/device_client_adapter.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/reset_agents.h"
#include "app/tests/view/desktop/ai/employee/employee_pictures.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/ai/employee/employee_list/employee_card.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_controller.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_panel.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"
#include "app/view/desktop/ai/project/project_card.h"
#include "app/view/desktop/ai/project/project_list_panel.h"
#include "app/view/desktop/ai/project/project_tab_controller.h"
#include "app/view/desktop/ai/project/project_tab_texts.h"
#include "app/view/desktop/ai/project/project_tab_view.h"
#include "app/view/desktop/ai/skill_library/skill_card.h"
#include "app/view/desktop/ai/skill_library/skill_list_panel.h"
#include "app/view/desktop/ai/skill_library/skill_tab_controller.h"
#include "app/view/desktop/ai/skill_library/skill_tab_view.h"
#include "app/view/mobile/ai/employee/mobile_employee_list_controller.h"
#include "app/view/mobile/ai/employee/mobile_employee_list_page.h"
#include "app/view/mobile/ai/employee/mobile_employee_tile.h"
#include "app/view/mobile/ai/skill/mobile_skill_list_controller.h"
#include "app/view/mobile/ai/skill/mobile_skill_list_page.h"
#include "app/view/mobile/project/mobile_project_card.h"
#include "app/view/mobile/project/mobile_project_list_controller.h"
#include "app/view/mobile/project/mobile_project_list_page.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include "agent/src/device/device_client.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/global_skill_manager.h"
#include "agent/src/service/project_manager.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace tavrio::test {
namespace {

using base::test::wait;

// Runs the event loop until the condition holds or the time is up. The condition is called again
// and again, so it must bear repetition. It is tested once more after the loop, so one that comes
// true in the last pass still counts.
bool waitFor(const std::function<bool()> &done, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// One list page over the agent database: how it is made and what it shows.
struct ListPage
{
    const char *name;
    // Returns a widget without a parent; the fixture's unique_ptr takes it over.
    std::function<QWidget *()> make;
    // The titles of the records it lists.
    std::function<QStringList(QWidget *)> titles;
    // The button of its failure state, while it shows one.
    std::function<QAbstractButton *(QWidget *)> retry;
};

// The list panels use one empty-state widget for several messages, so only the title tells a
// failed load from an empty list. Gives null when there is no such widget or it shows another
// message.
QAbstractButton *desktopRetry(EmployeeEmptyState *state)
{
    return state && state->titleText()->text() == project_tab_texts::kLoadFailed ? state->action() : nullptr;
}

// Visibility counts the parents too, so this finds nothing until the page itself is shown. The
// desktop employee list uses it as well, because it has a failure widget of its own.
QAbstractButton *mobileRetry(QWidget *failure)
{
    return failure && failure->isVisible() ? failure->findChild<QAbstractButton *>() : nullptr;
}

// Builds the list and the detail over one controller, as both halves of the tab share it. The
// splitter owns all three, so deleting the window is enough.
template <typename Panel, typename Controller, typename View>
QWidget *desktopPage(Controller *controller)
{
    auto *window = new QSplitter;
    window->addWidget(new Panel(controller, window));
    window->addWidget(new View(controller, window));
    // After the views, so it goes after them.
    controller->setParent(window);
    window->resize(920, 620);
    return window;
}

// The test name and the picture file names come from the first entry, so it must be unique and
// hold only letters, digits and spaces.
const ListPage kPages[] =
    {
        {"desktop projects",
         [] { return desktopPage<ProjectListPanel, ProjectTabController, ProjectTabView>(new ProjectTabController); },
         [](QWidget *w) {
    QStringList out;
    for (ProjectCard *c : w->findChild<ProjectListPanel *>()->cards())
        out << c->project().title;
    return out;
         },
         [](QWidget *w) { return desktopRetry(w->findChild<ProjectListPanel *>()->emptyState()); }},
        {"desktop skills",
         [] { return desktopPage<SkillListPanel, SkillTabController, SkillTabView>(new SkillTabController); },
         [](QWidget *w) {
    QStringList out;
    for (SkillCard *c : w->findChild<SkillListPanel *>()->cards())
        out << c->skill().name;
    return out;
         },
         [](QWidget *w) { return desktopRetry(w->findChild<SkillListPanel *>()->emptyState()); }},
               {"phone projects",
                [] { return static_cast<QWidget *>(new MobileProjectListPage(new MobileProjectListController)); },
                [](QWidget *w) {
    QStringList out;
    for (MobileProjectCard *c : static_cast<MobileProjectListPage *>(w)->cards())
        out << c->project().title.value_or(QString());
    return out;
                },
                [](QWidget *w) { return mobileRetry(static_cast<MobileProjectListPage *>(w)->failureState()); }},
    {"phone skills", [] { return static_cast<QWidget *>(new MobileSkillListPage(new MobileSkillListController)); },
     [](QWidget *w) {
    QStringList out;
    for (MobileSkillTile *t : static_cast<MobileSkillListPage *>(w)->tiles())
        out << t->skill().name;
    return out;
     },
     [](QWidget *w) { return mobileRetry(static_cast<MobileSkillListPage *>(w)->failureState()); }},
    {"desktop employees",
     [] {
    auto *window = new QWidget;
    window->resize(280, 400);
    auto *controller = new EmployeeListController;
    new QVBoxLayout(window);
    window->layout()->addWidget(new EmployeeListPanel(controller, {}, window));
    // Parented last for the same reason as in desktopPage: Qt deletes children in the order they
    // were added, and the panel still refers to the controller.
    controller->setParent(window);
    return window;
     },
     [](QWidget *w) {
    QStringList out;
    for (EmployeeCard *c : w->findChild<EmployeeListPanel *>()->rows())
        out << c->employee().name;
    return out;
    },
    [](QWidget *w) { return mobileRetry(w->findChild<EmployeeListPanel *>()->failureState()); }},
    {"phone employees",
     [] { return static_cast<QWidget *>(new MobileEmployeeListPage(new MobileEmployeeListController, false)); },
     [](QWidget *w) {
    auto *page = static_cast<MobileEmployeeListPage *>(w);
    QStringList out;
    // A tile is asked only for its employee id, so the name is looked up in the controller's list.
    // A tile whose id is not in that list adds nothing, and the comparison with the expected
    // titles then fails.
    for (MobileEmployeeTile *t : page->tiles())
        for (const agent::AiEmployeeEntity &e : page->controller()->employees())
            if (e.uuid == t->employeeId())
                out << e.name;
    return out;
     },
     [](QWidget *w) { return mobileRetry(static_cast<MobileEmployeeListPage *>(w)->failureState()); }},
    };

// The current space's device started as the app does it: the adapter made on
// first use opens the agent database in the space's folder.
class AiListStartTest : public ::testing::TestWithParam<ListPage>
{
protected:
    void SetUp() override
    {
        // State left by an earlier test goes first, since the services and agents are shared by
        // the whole process.
        resetAppSingletonsForTesting();
        resetAgents();
        // The sink holds a pointer to this fixture, so TearDown has to take it out again.
        base::setConsoleSinkForTesting([this](const QString &line) { console << line; });
        wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
        SpaceConfig space;
        space.uuid = kSpace;
        space.storagePath = home.file(QStringLiteral("space"));
        // The space is added before it is made current, and both come before the adapter, which
        // works on the current space.
        wait(SpaceConfigService::instance().addConfig(space));
        wait(SpaceConfigService::instance().updateCurrentSpace(kSpace));
        useTheme(false);
        DeviceClientAdapter::install();
    }
    void TearDown() override
    {
        // The page goes first, while the device and the services its controller uses are still
        // there.
        page.reset();
        // The condition never holds, so this simply runs the event loop for 50 ms and lets queued
        // work finish before the agents go.
        waitFor([] { return false; }, 50);
        AIDeviceClient::setFactory({});
        resetAgents();
        base::setConsoleSinkForTesting({});
        resetAppSingletonsForTesting();
    }
    // One record of each list, in the open database.
    void storeRecords()
    {
        // The three records carry the same title, so one expected list fits every page. The last
        // argument is the creation time.
        wait(agent::ProjectManagerImpl::getInstance(kSpace).createProject(
            ProjectTabController::newProject(kTitle, {}, {}, {}, 1000)));
        wait(agent::GlobalSkillManagerImpl::getInstance(kSpace).createSkill(
            SkillTabController::newFolderSkill(kTitle, {}, home.file(QStringLiteral("skill")), 1000)));
        agent::AiEmployeeEntity employee;
        employee.uuid = QStringLiteral("emp-1");
        employee.name = kTitle;
        // The space's id is also the id of its device here, the same one the managers are asked
        // for.
        employee.deviceId = employee.currentDeviceId = kSpace;
        employee.createTime = employee.updateTime = 1000;
        wait(agent::EmployeeManagerImpl::getInstance(kSpace).saveEmployee(employee));
    }
    // Stored on an earlier run; the agents then go as at an exit.
    void storeOnEarlierRun()
    {
        // The managers write to the open database, so the start has to be over before anything is
        // stored.
        ASSERT_TRUE(waitFor([] { return AIDeviceClient::forCurrentSpace()->isInitialized(); }));
        storeRecords();
        resetAgents();
    }
    void show()
    {
        // The new page is built before reset deletes the old one. A caller that must not have two
        // pages at once resets the pointer first.
        page.reset(GetParam().make());
        // The phone pages in a phone-sized window.
        if (dynamic_cast<ui_kit::MvcViewBase *>(page.get()))
            page->resize(390, 844);
        page->show();
    }
    QStringList shown() const { return GetParam().titles(page.get()); }

    // Serves as the space id, the device id and the key of the agent managers.
    static inline const QString kSpace = QStringLiteral("sp");
    static inline const QString kTitle = QStringLiteral("Proj one");
    base::test::TempHome home;
    QStringList console;
    std::unique_ptr<QWidget> page;
};

// The page is made before the device has opened its database, as when the app
// starts on the AI team page: it lists what is stored once it is open.
TEST_P(AiListStartTest, APageMadeBeforeTheDatabaseIsOpenListsWhatIsStored)
{
    AIDeviceClient::forCurrentSpace();
    storeOnEarlierRun();
    show();
    // Now and then a loaded machine has the device started before the page is made;
    // such a round proves nothing, so the start is made again.
    for (int round = 0; round < 5 && !AIDeviceClient::forCurrentSpace()->isStarting(); ++round) {
        // The old page goes before its agents do. Waiting for the running start to end first means
        // that the next round begins a fresh one.
        page.reset();
        ASSERT_TRUE(waitFor([] { return AIDeviceClient::forCurrentSpace()->isInitialized(); }));
        resetAgents();
        show();
    }
    ASSERT_TRUE(AIDeviceClient::forCurrentSpace()->isStarting()) << "the page must come first";
    // Nothing tells the page to reload: waitFor only runs the event loop, so the page has to
    // notice by itself that the start is over.
    ASSERT_TRUE(waitFor([&] { return shown() == QStringList{kTitle}; })) << shown().join(u',').toStdString();
    EXPECT_FALSE(GetParam().retry(page.get()));
    // The text means "not initialised". It catches a page that asked the closed database first and
    // recovered later, which the list alone would not show.
    EXPECT_FALSE(console.join(u'\n').contains(QStringLiteral("未初始化"))) << console.join(u'\n').toStdString();
    saveEmployeePicture(*page, QStringLiteral("start_order_") + QString::fromUtf8(GetParam().name).replace(u' ', u'_'));
}

// A database that cannot be opened: the page says the load failed and offers
// another try, which lists the records once the database is there.
TEST_P(AiListStartTest, AFailedLoadShowsAFailureAndTriesAgain)
{
    // The space's folder is a file: the device gives up starting.
    QFile blocker(home.file(QStringLiteral("space")));
    // Opening for writing creates the empty file. It has to be there before show(), because the
    // adapter is made on first use and SetUp only installed its factory.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    show();
    QAbstractButton *retry = nullptr;
    ASSERT_TRUE(waitFor([&] { return (retry = GetParam().retry(page.get())) != nullptr; }));
    // A failed load must not pass for a list with records.
    EXPECT_TRUE(shown().isEmpty());
    saveEmployeePicture(*page,
                        QStringLiteral("start_failure_") + QString::fromUtf8(GetParam().name).replace(u' ', u'_'));

    // The folder is freed and the device started again (as the LAN starter may).
    ASSERT_TRUE(QFile::remove(home.file(QStringLiteral("space"))));
    agent::DeviceClientConfig config;
    config.storagePath = home.file(QStringLiteral("space"));
    // Starts the device directly under the space's id, past the adapter, with the same folder path
    // that was blocked before.
    wait(agent::DeviceClient::getInstance(kSpace).initialize(config));
    storeRecords();
    // The button is looked up again, since the waits above ran the event loop and the page may
    // have rebuilt its failure state. It must still be there: the records are to appear through
    // the click.
    retry = GetParam().retry(page.get());
    ASSERT_TRUE(retry);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return shown() == QStringList{kTitle}; })) << shown().join(u',').toStdString();
    EXPECT_FALSE(GetParam().retry(page.get()));
}

INSTANTIATE_TEST_SUITE_P(Pages, AiListStartTest, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<ListPage> &info) {
    // GoogleTest allows only letters, digits and underscores in these names, so "phone skills"
    // becomes "phone_skills".
    return QString::fromUtf8(info.param.name).replace(u' ', u'_').toStdString();
});

} // namespace
} // namespace tavrio::test
