/*
 * Tests the phone's skill library over two devices, a and b, first through
 * MobileSkillListController alone and then through the routed pages. The controller tests call it
 * directly, move the injected timers by hand and compare what the two stores hold. The page tests
 * show the router's view in a phone-sized window, tap through list, sheets, picker and edit page,
 * and save pictures on the way. Navigation, loading and sync finish at their own time, so steps
 * wait for a visible result before the next one starts, and page pointers are fetched again after
 * a route change.
 */
#include "app/route/app_router.h"
#include "app/service/ai/skill_folder.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/tests/view/desktop/ai/skill_library/skill_library_fixture.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/mobile/ai/skill/mobile_global_skill_edit_page.h"
#include "app/view/mobile/ai/skill/mobile_skill_list_controller.h"
#include "app/view/mobile/ai/skill/mobile_skill_list_page.h"
#include "app/view/mobile/ai/skill/mobile_skill_path_field.h"
#include "app/view/mobile/ai/skill/mobile_skill_source_sheet.h"
#include "app/view/mobile/ai/skill/mobile_skill_texts.h"
#include "app/view/mobile/note/mobile_note_fab.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_row.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "app/widgets/file_picker/file_picker_dialog.h"
#include "base/testing/wait.h"

#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/device/device_client.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/global_skill_manager.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using agent::test::settle;
using agent::test::waitUntil;
using base::test::wait;
namespace text = mobile_skill_texts;

// PNGs of this binary, in a folder of the build tree.
QString pictureDir()
{
    // Creating the folder on each call costs nothing once it exists, and no picture depends on
    // another having been taken first.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures/mobile_skill");
    QDir().mkpath(dir);
    return dir;
}

// Saves the widget in both themes and leaves the light one on, whatever was set before. A sheet or
// picker is a window of its own and does not appear here; snapSheet draws a sheet in.
void snap(QWidget *widget, const QString &name)
{
    // Toasts of earlier steps would cover the page.
    for (QLabel *toast : widget->window()->findChildren<QLabel *>(QStringLiteral("toast")))
        toast->hide();
    for (bool dark : {false, true}) {
        useTheme(dark);
        // The children are asked to repaint and the event loop runs for 30 ms before the grab, so
        // the picture is taken after the theme switch has had time to show.
        for (QWidget *w : widget->findChildren<QWidget *>())
            w->update();
        settle(30);
        const QString path = pictureDir() + u'/' + name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"))
                             + QStringLiteral(".png");
        EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
    }
    useTheme(false);
}

// An open sheet drawn over the dimmed window, as the phone shows it.
void snapSheet(QWidget *window, BottomSheetHost *host, const QString &name)
{
    for (QLabel *toast : window->findChildren<QLabel *>(QStringLiteral("toast")))
        toast->hide();
    for (bool dark : {false, true}) {
        useTheme(dark);
        // The sheet's panel lies outside the window's widget tree, so all widgets are asked to
        // repaint, not just the window's children.
        for (QWidget *w : QApplication::allWidgets())
            w->update();
        settle(30);
        // Grabbing the window leaves the sheet out, so the picture is put together by hand: the
        // page, a black layer with alpha 82 of 255 (about a third), then the panel at its offset
        // from the window.
        QPixmap shot = window->grab();
        QPainter p(&shot);
        p.fillRect(shot.rect(), QColor(0, 0, 0, 82));
        QWidget *panel = host->dialog();
        p.drawPixmap(panel->mapToGlobal(QPoint()) - window->mapToGlobal(QPoint()), panel->grab());
        // The painter has to let go of the pixmap before it is saved.
        p.end();
        const QString path = pictureDir() + u'/' + name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"))
                             + QStringLiteral(".png");
        EXPECT_TRUE(shot.save(path)) << path.toStdString();
    }
    useTheme(false);
}

// Builds a record without storing it or creating its folder; the config merely names
// /skills/<name>. Both times get the same value, which lets a test choose how its skills sort by
// age.
agent::GlobalSkillEntity librarySkill(const QString &uuid, const QString &name, const QString &type, qint64 time)
{
    agent::GlobalSkillEntity s;
    s.uuid = uuid;
    s.name = name;
    s.skillType = type;
    s.config = skill_folder::folderConfig(QStringLiteral("/skills/") + name);
    s.createTime = s.updateTime = time;
    return s;
}

class MobileSkillLibraryTest : public SkillLibraryLanTest
{
protected:
    void TearDown() override
    {
        // The controller holds plain pointers to the device client and the timers, so it has to go
        // before the base fixture takes them down. Left to the destructor, it would outlive the
        // base TearDown.
        controller.reset();
        SkillLibraryLanTest::TearDown();
    }

    QList<agent::GlobalSkillEntity> library(const QString &on)
    {
        // Reads a device's store directly, past any controller or page, so a check does not depend
        // on what the list has loaded.
        return wait(agent::GlobalSkillManagerImpl::getInstance(on).getAllSkills());
    }

    // A controller started as its page starts it, on the injected timers.
    MobileSkillListController &start(AIDeviceClient *client)
    {
        // A second call replaces the controller, and references returned earlier then dangle.
        controller = std::make_unique<MobileSkillListController>(client, &timers);
        controller->onInit(nullptr, nullptr);
        // Not loading is also true before the first load begins, so the load count is checked with
        // it.
        EXPECT_TRUE(waitUntil([&] { return controller->loadCount() > 0 && !controller->isLoading(); }));
        return *controller;
    }

    std::unique_ptr<MobileSkillListController> controller;
};

TEST_F(MobileSkillLibraryTest, NewSkillsGetRandomUuidsAndReachTheOtherDevice)
{
    MobileSkillListController &c = start(adapter.get());
    wait(c.addFolderSkill(QStringLiteral("/s/写作"), QStringLiteral("写作")));
    EXPECT_EQ(Toast::lastMessage(), text::kAdded);
    wait(c.addFolderSkill(QStringLiteral("/s/翻译"), QStringLiteral("翻译")));
    const QList<agent::GlobalSkillEntity> stored = library(a);
    ASSERT_EQ(stored.size(), 2);
    for (const agent::GlobalSkillEntity &s : stored) {
        // Version 4 is the random kind. A uuid derived from the name or path, or a string that is
        // no uuid at all, would fail here.
        EXPECT_EQ(QUuid::fromString(s.uuid).version(), QUuid::Random) << s.uuid.toStdString();
        EXPECT_EQ(s.skillType, QStringLiteral("folder"));
        EXPECT_FALSE(s.description);
        EXPECT_EQ(s.enabled, 1);
    }
    EXPECT_NE(stored[0].uuid, stored[1].uuid);
    EXPECT_EQ(skill_folder::folderPathOf(stored[0].config).isEmpty(), false);
    // Newest first, as the list shows them.
    ASSERT_EQ(c.folderSkills().size(), 2);
    // 翻译 was added second, so it comes before 写作.
    EXPECT_EQ(c.folderSkills()[0].name, QStringLiteral("翻译"));
    // The push reached the other device.
    EXPECT_TRUE(waitUntil([&] { return library(b).size() == 2; }, 10000));

    // An edit renames and moves the folder; the description stays.
    agent::GlobalSkillEntity described = stored[0];
    // The description is written straight to the store, past the controller. The reload that
    // follows makes sure the controller has seen it before it edits the same skill.
    described.description = QStringLiteral("说明");
    wait(agent::GlobalSkillManagerImpl::getInstance(a).updateSkill(described));
    wait(c.loadSkills());
    wait(c.updateFolderSkill(QStringLiteral("/s/新"), QStringLiteral("新名"), described.uuid));
    EXPECT_EQ(Toast::lastMessage(), text::kUpdated);
    const auto edited = wait(agent::GlobalSkillManagerImpl::getInstance(a).getSkill(described.uuid));
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->name, QStringLiteral("新名"));
    EXPECT_EQ(edited->description, QStringLiteral("说明"));
    EXPECT_EQ(skill_folder::folderPathOf(edited->config), QStringLiteral("/s/新"));
    // A uuid no longer listed changes nothing and says nothing.
    Toast::show(nullptr, QString());
    wait(c.updateFolderSkill(QStringLiteral("/x"), QStringLiteral("x"), QStringLiteral("gone")));
    EXPECT_EQ(Toast::lastMessage(), QString());
}

TEST_F(MobileSkillLibraryTest, WithoutALibraryChangesReportTheFailureAndTheLibraryIsTakenOnFirstUse)
{
    // The controller gets no client, and the factory has none to give either, so it has nowhere to
    // take a library from.
    AIDeviceClient::setFactory([](const QString &) -> AIDeviceClient * { return nullptr; });
    MobileSkillListController &c = start(nullptr);
    EXPECT_FALSE(c.hasSkillManager());
    EXPECT_TRUE(console.contains(text::kManagerFailed + text::kDeviceMissing)) << console.join(u'|').toStdString();
    struct Change
    {
        std::function<QCoro::Task<void>()> run;
        QString failure;
    };
    // Each entry pairs a change with the prefix of its own failure toast; the reason that follows
    // is the same for both. The calls are wrapped in lambdas so that each coroutine starts inside
    // the loop, after the toast of the one before has been checked.
    const Change changes[] = {
        {[&] { return c.addFolderSkill(QStringLiteral("/s/a"), QStringLiteral("a")); }, text::kAddFailed},
        {[&] { return c.deleteSkill(QStringLiteral("u-1")); }, text::kDeleteFailed},
    };
    for (const Change &change : changes) {
        wait(change.run());
        EXPECT_EQ(Toast::lastMessage(), change.failure + text::kDeviceMissing);
    }
    // A failed change must leave no trace in either store, not just report the failure.
    EXPECT_TRUE(library(a).isEmpty());
    EXPECT_TRUE(library(b).isEmpty());

    // Once the device client is there, the next change takes the library.
    AIDeviceClient::setFactory([this](const QString &) -> AIDeviceClient * { return adapter.get(); });
    // The same controller is used on purpose: it has to recover from the failed start without
    // being built or initialised again.
    wait(c.addFolderSkill(QStringLiteral("/s/a"), QStringLiteral("a")));
    EXPECT_EQ(Toast::lastMessage(), text::kAdded);
    EXPECT_TRUE(c.hasSkillManager());
    ASSERT_EQ(library(a).size(), 1);
    ASSERT_EQ(c.folderSkills().size(), 1);
}

TEST_F(MobileSkillLibraryTest, ABurstOfChangesReloadsOnceAndADeviceComingOnlinePullsOnceASecondLater)
{
    MobileSkillListController &c = start(adapter.get());
    // Loads are counted from here, since start has already caused at least one.
    const int loads = c.loadCount();
    auto &store = agent::GlobalSkillManagerImpl::getInstance(a);
    for (int i = 0; i < 3; ++i)
        wait(store.createSkill(librarySkill(QStringLiteral("burst-%1").arg(i), QStringLiteral("s%1").arg(i),
                                            QStringLiteral("folder"), 100 + i)));
    // A skill of another kind is stored but not listed.
    wait(store.createSkill(librarySkill(QStringLiteral("cfg"), QStringLiteral("配置"), QStringLiteral("config"), 50)));
    // The stores' change events need real time to arrive, while the debounce runs on the injected
    // timers. Without this pause the clock could be moved before the debounce has been started.
    settle(50);
    // One millisecond short of the delay nothing may have loaded; the next one brings exactly one
    // load for all four changes.
    timers.advanceMs(MobileSkillListController::kRefreshDebounceMs - 1);
    EXPECT_EQ(c.loadCount(), loads);
    timers.advanceMs(1);
    EXPECT_EQ(c.loadCount(), loads + 1);
    ASSERT_TRUE(waitUntil([&] { return !c.isLoading(); }));
    // Four are held, burst-0 to burst-2 and cfg, but the folder list leaves cfg out and has three.
    EXPECT_EQ(c.skills().size(), 4);
    EXPECT_EQ(c.folderSkills().size(), 3);
    // A long stretch with no further change shows that no second reload was left waiting.
    timers.advanceMs(5000);
    EXPECT_EQ(c.loadCount(), loads + 1);

    // Device b stores a skill of its own, which nothing pushes here; online
    // events start the pull. A real reconnect of b would also start a full
    // data sync that outlives the test, so the events are raised here.
    wait(agent::GlobalSkillManagerImpl::getInstance(b).createSkill(
        librarySkill(QStringLiteral("from-b"), QStringLiteral("来自b"), QStringLiteral("folder"), 900)));
    settle(100);
    // Confirms the starting point: without it, a skill that had arrived by itself would pass for
    // the result of the pull.
    EXPECT_FALSE(wait(store.getSkill(QStringLiteral("from-b"))));
    agent::LanDeviceInfo deviceB;
    deviceB.id = b;
    Q_EMIT adapter->deviceEvent(AIDeviceClient::DeviceEventType::online, deviceB);
    // More events inside the second move the pull along; other kinds do not.
    timers.advanceMs(500);
    Q_EMIT adapter->deviceEvent(AIDeviceClient::DeviceEventType::online, deviceB);
    timers.advanceMs(500);
    Q_EMIT adapter->deviceEvent(AIDeviceClient::DeviceEventType::online, deviceB);
    Q_EMIT adapter->deviceEvent(AIDeviceClient::DeviceEventType::offline, deviceB);
    timers.advanceMs(MobileSkillListController::kDeviceSyncDelayMs - 1);
    // The pull itself runs in real time, so one started too early gets 200 ms to show up before
    // the store is checked.
    settle(200);
    EXPECT_FALSE(wait(store.getSkill(QStringLiteral("from-b"))));
    timers.advanceMs(1);
    ASSERT_TRUE(waitUntil([&] { return wait(store.getSkill(QStringLiteral("from-b"))).has_value(); }, 10000));
    // The merged record's change event reloads the list through the debounce.
    ASSERT_TRUE(waitUntil(
        [&] {
        // When the change event arrives is not known, so the clock is moved by a full debounce on
        // each poll; a single advance could come before the event and miss it. The three burst
        // skills and from-b make four.
        timers.advanceMs(MobileSkillListController::kRefreshDebounceMs);
        return c.folderSkills().size() == 4;
        },
        10000));
}

TEST_F(MobileSkillLibraryTest, SkillFileIsFoundOnTheEmployeesRemoteDevice)
{
    const QString emp = QStringLiteral("emp-remote");
    // Both devices hold the employee with b as its device, so a has to reach it through a remote
    // proxy.
    for (const QString &on : {a, b}) {
        agent::AiEmployeeEntity record;
        record.uuid = emp;
        record.name = QStringLiteral("远程助手");
        record.deviceId = record.currentDeviceId = b;
        record.createTime = record.updateTime = 100;
        wait(agent::EmployeeManagerImpl::getInstance(on).saveEmployee(record));
    }
    agent::CachedAgentProxy *proxy = wait(adapter->getOrCreateAgentProxyWithoutSession(emp, b));
    ASSERT_NE(proxy, nullptr);
    // A local proxy would read the same disk and find the files too, so the checks below would say
    // nothing about the remote path.
    ASSERT_FALSE(proxy->proxy().isLocalMode());
    const QString root = skillsDir(b);
    // The entry file is matched without regard to case, while another extension does not count. A
    // folder that does not exist gives false like one without the file.
    writeFile(root + QStringLiteral("/with/skill.MD"));
    writeFile(root + QStringLiteral("/without/skill.yaml"));
    EXPECT_TRUE(wait(skill_folder::holdsEntryFile(root + QStringLiteral("/with"), proxy)));
    EXPECT_FALSE(wait(skill_folder::holdsEntryFile(root + QStringLiteral("/without"), proxy)));
    EXPECT_FALSE(wait(skill_folder::holdsEntryFile(root + QStringLiteral("/missing"), proxy)));
    // The proxy's start-up message sync ends before the device layer goes:
    // the sync lock is taken in turn, so this waits for it.
    wait(proxy->syncFromRemote());
}

// The routed phone window on device a, as the app shows the library.
class MobileSkillPagesTest : public MobileSkillLibraryTest
{
protected:
    void SetUp() override
    {
        MobileSkillLibraryTest::SetUp();
        // Router and history are shared by the whole process, so both are reset before this test
        // sets its own space and starting route.
        Routes::resetForTesting();
        GlobalRouteHistoryService::resetForTesting();
        Routes::webRouter().setSpaceProvider([] { return QStringLiteral("sp"); });
        auto &history = GlobalRouteHistoryService::instance();
        history.initializeWithRoute(QStringLiteral("/mobile/ai/skill/list"));
        history.setNavigator(&Routes::webRouter());
        QWidget *view = Routes::webRouter().view();
        // The view belongs to the router and is only lent to the window; TearDown takes it back.
        view->setParent(&window);
        window.resize(390, 844);
        view->setGeometry(0, 0, 390, 844);
        window.show();
        // Focus and mouse steps need a window on screen. A failure here ends SetUp, and googletest
        // then skips the test body but still runs TearDown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        Routes::webRouter().goTo(QStringLiteral("/mobile/ai/skill/list"));
    }

    void TearDown() override
    {
        // A test that stopped halfway may leave a picker open. It is rejected, and the event loop
        // runs, while the routes it was opened from still exist.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *picker = qobject_cast<FilePickerDialog *>(w))
                picker->reject();
        settle(50);
        // The history keeps a pointer to the router, so it is cut before the router is reset.
        GlobalRouteHistoryService::instance().setNavigator(nullptr);
        // Qt deletes a widget's children with it, so the view must leave the window before the
        // window is destroyed with the fixture.
        Routes::webRouter().view()->setParent(nullptr);
        Routes::resetForTesting();
        GlobalRouteHistoryService::resetForTesting();
        MobileSkillLibraryTest::TearDown();
    }

    // Gives null while another kind of page is on top, which lets a test wait for navigation by
    // polling it.
    template <typename T>
    T *current()
    {
        return qobject_cast<T *>(Routes::webRouter().view()->currentWidget());
    }

    // Gives the list page once its first load is over. A timeout is recorded as a failure and may
    // still return null or a page that is loading, so callers check the pointer.
    MobileSkillListPage *listPage()
    {
        MobileSkillListPage *page = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            page = current<MobileSkillListPage>();
            return page && !page->controller()->isLoading() && page->controller()->loadCount() > 0;
        }));
        return page;
    }

    static void tap(QWidget *widget)
    {
        // The assertion leaves this helper, not the test; a caller that needs the widget has to
        // check it beforehand.
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle(30);
    }

    // The open bottom sheet whose panel bears that accessible name.
    static BottomSheetHost *sheet(const QString &name)
    {
        // Matching the name keeps a sheet that is still closing from being taken for the one that
        // follows, as when the delete question comes after the actions sheet. Gives null when none
        // shows in time.
        BottomSheetHost *found = nullptr;
        waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *host = qobject_cast<BottomSheetHost *>(w);
                    host && host->isVisible() && host->dialog()->accessibleName() == name)
                    found = host;
            return found != nullptr;
        });
        return found;
    }

    static QWidget *named(QWidget *root, const QString &name)
    {
        // The name has to match in full and hidden widgets are passed over; null means none was
        // found.
        for (QWidget *w : root->findChildren<QWidget *>())
            if (w->accessibleName() == name && w->isVisible())
                return w;
        return nullptr;
    }

    // Taps the row of an open action sheet.
    static void chooseRow(const QString &sheetTitle, const QString &row)
    {
        BottomSheetHost *host = sheet(sheetTitle);
        ASSERT_TRUE(host) << sheetTitle.toStdString();
        auto *panel = qobject_cast<MobileActionSheet *>(host->dialog());
        ASSERT_TRUE(panel);
        // The row is matched by the start of its accessible name, so a row whose name goes on
        // after its title is found too.
        for (MobileActionSheetRow *r : panel->rows())
            if (r->accessibleName().startsWith(row)) {
                tap(r);
                // The tap may close the sheet and take its rows with it, so the loop must not go
                // on.
                return;
            }
        FAIL() << "no row " << row.toStdString();
    }

    FilePickerDialog *picker()
    {
        FilePickerDialog *found = nullptr;
        // The picker opens some time after the tap that asks for it, so this polls for a visible
        // one and gives null if none comes.
        waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<FilePickerDialog *>(w); p && p->isVisible())
                    found = p;
            return found != nullptr;
        });
        return found;
    }

    QWidget window;
};

TEST_F(MobileSkillPagesTest, AUserAddsEditsAndDeletesAFolderSkill)
{
    MobileSkillListPage *list = listPage();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->body()->currentWidget(), list->emptyState());
    EXPECT_TRUE(list->emptyState()->isVisible());
    EXPECT_EQ(list->addButton()->accessibleName(), text::kAddSkill);
    EXPECT_EQ(list->menuButton()->accessibleName(), text::kMore);
    snap(&window, QStringLiteral("skill_library_empty"));

    // The add button opens the edit page with empty fields.
    tap(list->addButton());
    MobileGlobalSkillEditPage *edit = nullptr;
    // The assignment inside the condition keeps the page that ended the wait, so edit is set
    // whenever the assertion holds.
    ASSERT_TRUE(waitUntil([&] { return (edit = current<MobileGlobalSkillEditPage>()) != nullptr; }));
    EXPECT_EQ(edit->pageTitle(), text::kAddTitle);
    EXPECT_EQ(edit->saveButton()->text(), text::kAdd);
    EXPECT_TRUE(edit->nameField()->text().isEmpty());
    // Every control is named and reached with Tab.
    QSet<QWidget *> reached;
    edit->nameField()->setFocus();
    // Twelve steps are more than the four controls need, which leaves room for others in between.
    // Focus is noted before each Tab, so the name field counts as well; the order of the controls
    // is not checked.
    for (int i = 0; i < 12; ++i) {
        reached << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{edit->nameField(), edit->folderField(), edit->sourceButton(),
                                                       edit->saveButton()}) {
        EXPECT_TRUE(reached.contains(w)) << w->accessibleName().toStdString();
        EXPECT_FALSE(w->accessibleName().isEmpty());
    }
    // Empty fields: the name is asked for first, then the folder.
    tap(edit->saveButton());
    EXPECT_EQ(Toast::lastMessage(), text::kNameMissing);
    snap(&window, QStringLiteral("global_skill_edit_add"));

    // 选择来源 → 选择文件夹 → the folder picker; the folder has no SKILL.md and is taken anyway.
    const QString folder = scratch.filePath(QStringLiteral("写作助手"));
    writeFile(folder + QStringLiteral("/notes.txt"));
    tap(edit->sourceButton());
    BottomSheetHost *choice = sheet(text::kSourceSheet);
    ASSERT_TRUE(choice);
    EXPECT_TRUE(named(choice, text::kSourceZip));
    snapSheet(&window, choice, QStringLiteral("skill_source_sheet"));
    tap(named(choice, text::kSourceFolder));
    FilePickerDialog *dialog = picker();
    ASSERT_TRUE(dialog);
    // The picker is moved into the folder itself, and confirming takes the folder it stands in.
    wait(dialog->controller().navigateTo(folder));
    settle(50);
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return edit->folderField()->text() == folder; }));
    // With no entry file to give a name, the folder's own name fills the field.
    EXPECT_EQ(edit->nameField()->text(), QStringLiteral("写作助手"));
    // Assistive tools read both as read-only fields named by their label, holding what they show.
    for (auto *field : {edit->nameField(), edit->folderField()}) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(field);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->role(), QAccessible::EditableText);
        EXPECT_TRUE(read->state().readOnly);
        EXPECT_EQ(read->text(QAccessible::Name), field->accessibleName());
        EXPECT_EQ(read->text(QAccessible::Value), field->text());
    }
    snap(&window, QStringLiteral("global_skill_edit_filled"));

    // 添加 stores the row and the list shows it.
    tap(edit->saveButton());
    ASSERT_TRUE(waitUntil([&] { return current<MobileSkillListPage>() != nullptr; }, 10000));
    EXPECT_EQ(Toast::lastMessage(), text::kAdded);
    QList<agent::GlobalSkillEntity> stored = library(a);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].name, QStringLiteral("写作助手"));
    EXPECT_EQ(skill_folder::folderPathOf(stored[0].config), folder);
    // The list is fetched again, since the pointer from before the edit page may belong to a page
    // that is gone.
    list = listPage();
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return list->tiles().size() == 1; }));
    EXPECT_EQ(list->tiles()[0]->skill().name, QStringLiteral("写作助手"));
    snap(&window, QStringLiteral("skill_library"));

    // Editing through the tile's sheet: the stored path shows; an archive replaces the source.
    tap(list->tiles()[0]->moreButton());
    BottomSheetHost *actions = sheet(QStringLiteral("写作助手"));
    ASSERT_TRUE(actions);
    snapSheet(&window, actions, QStringLiteral("skill_library_actions"));
    chooseRow(QStringLiteral("写作助手"), text::kEditSkill);
    ASSERT_TRUE(waitUntil([&] { return (edit = current<MobileGlobalSkillEditPage>()) != nullptr; }));
    EXPECT_EQ(edit->pageTitle(), text::kEditTitle);
    EXPECT_EQ(edit->saveButton()->text(), text::kSave);
    EXPECT_EQ(edit->folderField()->text(), folder);
    snap(&window, QStringLiteral("global_skill_edit_edit"));
    // The folder inside is called pack and the archive 翻译.zip, so the checks below show that the
    // target folder and the skill's name come from the archive's file name.
    QDir().mkpath(scratch.filePath(QStringLiteral("pack")));
    writeFile(scratch.filePath(QStringLiteral("pack/SKILL.md")));
    ASSERT_TRUE(zipTool(scratch.filePath(QStringLiteral("pack")), scratch.filePath(QStringLiteral("翻译.zip"))));
    // This is the file the next archive choice receives, so it must be set before the row is
    // tapped.
    files->next = scratch.filePath(QStringLiteral("翻译.zip"));
    tap(edit->sourceButton());
    choice = sheet(text::kSourceSheet);
    ASSERT_TRUE(choice);
    tap(named(choice, text::kSourceZip));
    const QString unpacked = QDir(skillsDir(a)).filePath(QStringLiteral("翻译"));
    // Unpacking runs after the tap, and the field changes once it has succeeded. On failure the
    // last toast is printed, as it tells why.
    ASSERT_TRUE(waitUntil([&] { return edit->folderField()->text() == unpacked; }))
        << Toast::lastMessage().toStdString();
    EXPECT_EQ(edit->nameField()->text(), QStringLiteral("翻译"));
    EXPECT_TRUE(QFileInfo::exists(unpacked + QStringLiteral("/SKILL.md")));
    tap(edit->saveButton());
    ASSERT_TRUE(waitUntil([&] { return current<MobileSkillListPage>() != nullptr; }, 10000));
    EXPECT_EQ(Toast::lastMessage(), text::kUpdated);
    stored = library(a);
    // Still one row: the edit changed the stored skill instead of adding another.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].name, QStringLiteral("翻译"));
    EXPECT_EQ(skill_folder::folderPathOf(stored[0].config), unpacked);

    // Deleting asks twice; only 确认删除 deletes.
    list = listPage();
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return list->tiles().size() == 1; }));
    // This time the card is tapped and not the more button; both open the same actions sheet.
    tap(list->tiles()[0]->card());
    chooseRow(QStringLiteral("翻译"), text::kDeleteSkill);
    // The question carries the title of the row that opened it, so the name kDeleteSkill first
    // picks a row and then finds a sheet.
    BottomSheetHost *confirm = sheet(text::kDeleteSkill);
    ASSERT_TRUE(confirm);
    snapSheet(&window, confirm, QStringLiteral("skill_library_delete_confirm"));
    chooseRow(text::kDeleteSkill, text::kConfirmDelete);
    ASSERT_TRUE(waitUntil([&] { return list->tiles().isEmpty(); }, 10000));
    EXPECT_EQ(Toast::lastMessage(), text::kDeleted);
    EXPECT_TRUE(library(a).isEmpty());
    EXPECT_EQ(list->body()->currentWidget(), list->emptyState());
    // The deletion reaches the other device as a change of its own; the
    // record it marks there carries the edit's name.
    EXPECT_TRUE(waitUntil([&] { return library(b).isEmpty(); }, 10000));
    // A deleted skill stays in the store as a record with deleted set to 1, which getAllSkills
    // leaves out. The new name on b's record shows that the edit arrived there as well as the
    // deletion.
    const QList<agent::GlobalSkillEntity> kept = wait(
        agent::GlobalSkillManagerImpl::getInstance(b).getAllSkillsIncludingDeleted());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].name, QStringLiteral("翻译"));
    EXPECT_EQ(kept[0].deleted, 1);
}

TEST_F(MobileSkillPagesTest, AFolderPickedElsewhereIsListedAsTheModelKnowsItAndItsFilesReachTheOtherDevice)
{
    MobileSkillListPage *list = listPage();
    ASSERT_TRUE(list);
    const QString folder = scratch.filePath(QStringLiteral("wx-folder"));
    // The folder is wx-folder and the entry file says weather-two, so the checks can tell which of
    // the two names was used. The second file sits in a subfolder to show that the whole tree
    // travels.
    writeFile(folder + QStringLiteral("/SKILL.md"), "---\nname: weather-two\n---\n# 天气\n");
    writeFile(folder + QStringLiteral("/refs/cities.txt"), "北京");
    tap(list->addButton());
    MobileGlobalSkillEditPage *edit = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (edit = current<MobileGlobalSkillEditPage>()) != nullptr; }));
    tap(edit->sourceButton());
    BottomSheetHost *choice = sheet(text::kSourceSheet);
    ASSERT_TRUE(choice);
    tap(named(choice, text::kSourceFolder));
    FilePickerDialog *dialog = picker();
    ASSERT_TRUE(dialog);
    wait(dialog->controller().navigateTo(folder));
    settle(50);
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return edit->folderField()->text() == folder; }));
    // The name is waited for separately, because the folder field is filled before the entry
    // file's name is known.
    ASSERT_TRUE(waitUntil([&] { return edit->nameField()->text() == QStringLiteral("weather-two"); }, 20000));
    snap(&window, QStringLiteral("global_skill_edit_entry_name"));

    tap(edit->saveButton());
    ASSERT_TRUE(waitUntil([&] { return current<MobileSkillListPage>() != nullptr; }, 60000));
    EXPECT_EQ(Toast::lastMessage(), text::kAdded);
    list = listPage();
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return list->tiles().size() == 1; }, 60000));
    EXPECT_EQ(list->tiles()[0]->skill().name, QStringLiteral("weather-two"));
    snap(&window, QStringLiteral("skill_library_entry_name"));
    // Copied into this device's skills folder under that name, and fetched by the other device from there.
    EXPECT_TRUE(QFileInfo::exists(QDir(skillsDir(a)).filePath(QStringLiteral("weather-two/refs/cities.txt"))));
    // The record and the files are separate things to sync, so the wait is for a file inside b's
    // own folder and not for a row in its store.
    ASSERT_TRUE(waitUntil(
        [&] { return QFileInfo::exists(QDir(skillsDir(b)).filePath(QStringLiteral("weather-two/refs/cities.txt"))); },
        60000));
}

TEST_F(MobileSkillPagesTest, ThePageMenuPullsTheOtherDevicesSkills)
{
    MobileSkillListPage *list = listPage();
    ASSERT_TRUE(list);
    wait(agent::GlobalSkillManagerImpl::getInstance(b).createSkill(
        librarySkill(QStringLiteral("menu-b"), QStringLiteral("来自设备b"), QStringLiteral("folder"), 500)));
    // The pause gives the new skill time to arrive by itself; the empty list then shows that the
    // menu is what brings it.
    settle(100);
    EXPECT_TRUE(list->tiles().isEmpty());
    tap(list->menuButton());
    chooseRow(text::kListTitle, text::kSyncRefresh);
    ASSERT_TRUE(waitUntil([&] { return list->tiles().size() == 1; }, 10000));
    EXPECT_EQ(list->tiles()[0]->skill().name, QStringLiteral("来自设备b"));
    // The pulled skill has to be in a's store, not merely on screen.
    EXPECT_EQ(library(a).size(), 1);

    // Pulling the short list down pulls again.
    wait(agent::GlobalSkillManagerImpl::getInstance(b).createSkill(
        librarySkill(QStringLiteral("pull-b"), QStringLiteral("下拉同步"), QStringLiteral("folder"), 600)));
    QWidget *viewport = list->list()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(200, 150));
    // The drag goes down in 20 px steps to 40 px beyond kTrigger. If kTrigger is no multiple of 20
    // the last step falls short of the end, but by less than 20 px, so the pull has still passed
    // the trigger before the button is released.
    for (int y = 150; y <= 150 + MobilePullToRefresh::kTrigger + 40; y += 20)
        QTest::mouseMove(viewport, QPoint(200, y));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(200, 150 + MobilePullToRefresh::kTrigger + 40));
    ASSERT_TRUE(waitUntil([&] { return list->tiles().size() == 2; }, 10000));
}

TEST_F(MobileSkillPagesTest, AnEditPageOpenedWithoutAControllerStoresThroughItsOwn)
{
    // The list has to finish its first load before the route changes, so that its work does not
    // mix with the edit page's.
    ASSERT_TRUE(listPage());
    // A broken archive: the controller's toast, then the page's.
    writeFile(scratch.filePath(QStringLiteral("broken.zip")), "not a zip");
    Routes::webRouter().goTo(QStringLiteral("/mobile/ai/skill/edit"));
    MobileGlobalSkillEditPage *edit = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (edit = current<MobileGlobalSkillEditPage>()) != nullptr; }));
    // The route hands over no controller, so the page must have made its own by now.
    ASSERT_TRUE(edit->controller());
    files->next = scratch.filePath(QStringLiteral("broken.zip"));
    tap(edit->sourceButton());
    BottomSheetHost *choice = sheet(text::kSourceSheet);
    ASSERT_TRUE(choice);
    tap(named(choice, text::kSourceZip));
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == text::kUnpackFailed; }));
    // A failed unpack leaves the form as it was, and the same page can be used for the next
    // choice.
    EXPECT_TRUE(edit->folderField()->text().isEmpty());

    const QString folder = scratch.filePath(QStringLiteral("独立"));
    // The folder is left empty, so the name can come from nothing but the folder itself.
    QDir().mkpath(folder);
    tap(edit->sourceButton());
    choice = sheet(text::kSourceSheet);
    ASSERT_TRUE(choice);
    tap(named(choice, text::kSourceFolder));
    FilePickerDialog *dialog = picker();
    ASSERT_TRUE(dialog);
    wait(dialog->controller().navigateTo(folder));
    settle(50);
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return edit->nameField()->text() == QStringLiteral("独立"); }));
    tap(edit->saveButton());
    // The toast follows the push and the reload.
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == text::kAdded; }, 10000))
        << Toast::lastMessage().toStdString();
    EXPECT_EQ(library(a).size(), 1);
    // The push has landed on the other device before the test ends.
    EXPECT_TRUE(waitUntil([&] { return library(b).size() == 1; }, 10000));
}

} // namespace
} // namespace tavrio::test
