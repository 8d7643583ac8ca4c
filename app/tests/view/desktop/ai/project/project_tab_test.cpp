/*
 * Tests the desktop project tab, from the rules for saving a field up to whole pages that work on
 * two devices, a and b, joined by the LAN fixture. The page tests put the list and the detail over
 * one controller, act through real clicks and keys, and then read the stores of both devices
 * directly. The controller gets the fixture's hand-driven timers, so its delays pass only when a
 * test advances them, while database and network work is awaited in real time. The last test uses
 * a device without storage to see that failures are told to the user.
 */
#include "app/service/ai/device_client_adapter.h"
#include "app/tests/view/desktop/ai/employee/employee_lan_fixture.h"
#include "app/tests/view/desktop/ai/employee/employee_pictures.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_editable_text.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"
#include "app/view/desktop/ai/project/create_project_dialog.h"
#include "app/view/desktop/ai/project/project_card.h"
#include "app/view/desktop/ai/project/project_detail_content.h"
#include "app/view/desktop/ai/project/project_list_panel.h"
#include "app/view/desktop/ai/project/project_tab_controller.h"
#include "app/view/desktop/ai/project/project_tab_texts.h"
#include "app/view/desktop/ai/project/project_tab_view.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"

#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/data_sync_manager.h"
#include "agent/src/service/project_manager.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tavrio::test {
namespace {

using agent::test::settle;
using agent::test::waitUntil;
using base::test::wait;
using Field = ProjectDetailContent::Field;
namespace texts = project_tab_texts;

// Work path and Git URL are always filled, so a test can see them being emptied. The description
// stays unset unless it is given.
agent::ProjectEntity project(const QString &uuid, const QString &title, std::optional<QString> description = {})
{
    agent::ProjectEntity p;
    p.uuid = uuid;
    p.title = title;
    p.description = std::move(description);
    p.workPath = QStringLiteral("/srv/work");
    p.gitUrl = QStringLiteral("https://git.example/p.git");
    return p;
}

// Covers the static rules, which need neither a device nor a window.
TEST(ProjectTabRulesTest, DetailSavesWriteOnlyRealChanges)
{
    const agent::ProjectEntity p = project(QStringLiteral("u"), QStringLiteral("旧名"), QStringLiteral("说明"));
    struct Case
    {
        Field field;
        const char *text;
        bool writes;
    };
    // A blank title is refused, while a blank description or Git URL is a real change that clears
    // the value. Text equal to the stored one writes nothing, as with "/srv/work".
    const Case cases[] = {
        {Field::title, "", false},
        {Field::title, "旧名", false},
        {Field::title, "新名", true},
        {Field::description, "说明", false},
        {Field::description, "", true},
        {Field::gitUrl, "", true},
        {Field::workPath, "/srv/work", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // An empty result means that there is nothing to save.
        const auto next = ProjectDetailContent::edited(p, c.field, QString::fromUtf8(c.text));
        EXPECT_EQ(next.has_value(), c.writes);
        // Only the description and Git URL rows get here with an empty text, because the blank
        // title gives no result. That is why two branches are enough below.
        if (next && QString::fromUtf8(c.text).isEmpty()) {
            // An emptied optional field is stored without the value.
            EXPECT_FALSE(c.field == Field::description ? next->description : next->gitUrl);
            EXPECT_EQ(next->title, p.title);
        }
    }
    // Every text is trimmed: "  名  " becomes "名" and " /a " becomes "/a". The description of three
    // spaces and the null Git URL are both left unset. The last argument, 42, ends up as the
    // creation time.
    const agent::ProjectEntity fresh = ProjectTabController::newProject(QStringLiteral("  名  "), QStringLiteral("   "),
                                                                        QStringLiteral(" /a "), QString(), 42);
    EXPECT_EQ(fresh.title, QStringLiteral("名"));
    EXPECT_FALSE(fresh.description || fresh.gitUrl);
    EXPECT_EQ(fresh.workPath, QStringLiteral("/a"));
    EXPECT_EQ(fresh.audit.deleted, 0);
    EXPECT_EQ(fresh.audit.createTime, 42);
    // The id has to be a random (version 4) UUID.
    EXPECT_EQ(QUuid::fromString(fresh.uuid).version(), QUuid::Random);
    // The date is built in local time and expected back in local time, so the result does not
    // depend on the time zone of the machine.
    const QString time = ProjectDetailContent::formatTime(
        QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)).toMSecsSinceEpoch());
    EXPECT_EQ(time, QStringLiteral("2024-03-05 07:08:09"));
}

class ProjectTabTest : public EmployeeLanTest
{
protected:
    // Dialog hosts are top-level windows that the splitter does not own, so they are dismissed by
    // hand and get a moment to close. Then the window goes before the controller its views point
    // to, and the controller before the adapter and timers of the base fixture.
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(w))
                host->dismiss();
        settle(20);
        window.reset();
        controller.reset();
        EmployeeLanTest::TearDown();
    }

    // The list and the detail side by side, as the team page shows them.
    void open(AIDeviceClient *client)
    {
        // With the fixture's timers the debounce and the pull delay stand still until a test
        // advances them.
        controller = std::make_unique<ProjectTabController>(client, &timers);
        window = std::make_unique<QSplitter>();
        // The splitter owns both panels; the fixture's raw pointers are valid only as long as the
        // window is.
        list = new ProjectListPanel(controller.get(), window.get());
        view = new ProjectTabView(controller.get(), window.get());
        window->addWidget(list);
        window->addWidget(view);
        window->setSizes({300, 620});
        window->resize(920, 620);
        window->show();
        // The first load has to be over, or a test could take a list that is not loaded yet for an
        // empty one.
        ASSERT_TRUE(waitUntil([&] { return !controller->isLoading(); }));
    }

    // Saves one picture per theme, for instance "project_tab_empty_light" and
    // "project_tab_empty_dark". Without a widget it takes the whole window. The light theme is set
    // again at the end, so later steps do not run in the dark one.
    void picture(const QString &name, QWidget *widget = nullptr)
    {
        for (bool dark : {false, true}) {
            useTheme(dark);
            saveEmployeePicture(widget ? *widget : *window,
                                name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
        }
        useTheme(false);
    }

    // A dismissed host may live on for a while, so only a visible one counts. Gives null when no
    // dialog is open.
    static DesktopDialogHost *topDialog()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
                return host;
        return nullptr;
    }

    // Reads the store of the given device and not the controller, so it shows what was really
    // saved there.
    std::optional<agent::ProjectEntity> storedProject(const QString &on, const QString &uuid)
    {
        return wait(agent::ProjectManagerImpl::getInstance(on).getProject(uuid));
    }

    // Edits one inline field as a user would and ends with Enter.
    void edit(Field field, const QString &text)
    {
        // The click opens the editor, which is a line edit or a plain text edit depending on the
        // field. The text is replaced as a whole, so what stood there before does not matter.
        InlineEditableText *control = view->content()->field(field);
        QTest::mouseClick(control, Qt::LeftButton);
        ASSERT_TRUE(control->isEditing());
        if (auto *line = qobject_cast<QLineEdit *>(control->editor()))
            line->setText(text);
        else
            qobject_cast<QPlainTextEdit *>(control->editor())->setPlainText(text);
        // Return ends the editing in both kinds of editor; the save that follows runs on its own,
        // so callers wait for its result.
        QTest::keyClick(control->editor(), Qt::Key_Return);
    }

    std::unique_ptr<ProjectTabController> controller;
    // Declared after the controller, so it is also destroyed before it.
    std::unique_ptr<QSplitter> window;
    ProjectListPanel *list = nullptr;
    ProjectTabView *view = nullptr;
};

TEST_F(ProjectTabTest, CreateEditSearchAndDeleteThroughThePagesReachTheOtherDevice)
{
    open(adapter.get());
    ASSERT_TRUE(list->emptyState());
    EXPECT_EQ(list->emptyState()->titleText()->text(), texts::kEmptyTitle);
    EXPECT_EQ(list->emptyState()->subtitleText()->text(), texts::kEmptyText);
    // The detail has an empty state of its own, which asks for a selection whether or not there
    // are projects.
    EXPECT_EQ(view->emptyState()->titleText()->text(), texts::kSelectHint);
    picture(QStringLiteral("project_tab_empty"));

    // A blank name keeps the dialog open with a toast.
    QTest::mouseClick(list->createButton(), Qt::LeftButton);
    // The pointer turns null when the host is deleted, which later proves that the dialog is gone.
    QPointer<DesktopDialogHost> host = topDialog();
    ASSERT_TRUE(host);
    auto *dialog = qobject_cast<CreateProjectDialog *>(host->dialog());
    ASSERT_TRUE(dialog);
    dialog->nameField()->setText(QStringLiteral("   "));
    QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    EXPECT_EQ(Toast::lastMessage(), texts::kEnterName);
    EXPECT_TRUE(host && host->isVisible());
    // The same dialog is used for the second try. The spaces around the name and the URL are there
    // to be trimmed.
    dialog->nameField()->setText(QStringLiteral("  Alpha 项目  "));
    dialog->descriptionField()->setPlainText(QStringLiteral("Weekly REPORTS"));
    dialog->gitUrlField()->setText(QStringLiteral(" https://git.example/a.git "));
    picture(QStringLiteral("project_create_dialog"), dialog);
    QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    // Nothing is clicked in the list: a project created in the dialog becomes the selected one by
    // itself.
    ASSERT_TRUE(waitUntil([&] { return controller->selectedProject().has_value(); }));
    EXPECT_TRUE(waitUntil([&] { return !host; }));
    // A copy, because the controller's own record changes with the edits and is gone after the
    // delete.
    const agent::ProjectEntity created = *controller->selectedProject();
    EXPECT_EQ(created.title, QStringLiteral("Alpha 项目"));
    // The dialog's work path was not filled in, so it is stored as unset and not as an empty text.
    EXPECT_FALSE(created.workPath);
    // Sent to device b on creation.
    ASSERT_TRUE(waitUntil([&] { return storedProject(b, created.uuid).has_value(); }, 10000));
    EXPECT_EQ(storedProject(b, created.uuid)->gitUrl, QStringLiteral("https://git.example/a.git"));

    // A second project lands first; the selection stays on the first.
    agent::ProjectEntity other = project(QStringLiteral("p-other"), QStringLiteral("Beta"));
    other.description.reset();
    other.spaceId = QStringLiteral("sp");
    wait(controller->createProject(other));
    ASSERT_EQ(controller->projects().size(), 2);
    EXPECT_EQ(controller->projects().first().uuid, QStringLiteral("p-other"));
    // Selected explicitly, so the checks of the detail do not depend on what the creation before
    // left selected.
    controller->selectProject(created.uuid);
    ASSERT_TRUE(view->content());
    EXPECT_EQ(view->content()->infoValue(texts::kIdLabel)->text(), created.uuid);
    // This project has no space id to show, so the whole row is hidden and not only its value.
    EXPECT_FALSE(view->content()->infoValue(texts::kSpaceIdLabel)->parentWidget()->isVisibleTo(view));
    // The time itself depends on the clock, so only the length is checked: "2024-03-05 07:08:09"
    // has 19 characters.
    EXPECT_EQ(view->content()->infoValue(texts::kCreateTimeLabel)->text().size(), 19);

    // Inline edits: a blank name writes nothing, an emptied Git URL is stored without it.
    edit(Field::title, QString());
    // There is no event to wait for when nothing is to be written, so a wrong save gets 50 ms to
    // show up.
    settle(50);
    EXPECT_EQ(storedProject(a, created.uuid)->title, QStringLiteral("Alpha 项目"));
    edit(Field::gitUrl, QStringLiteral("   "));
    // The store of a, the store of b and the controller's copy change at different moments, so
    // each is awaited separately.
    ASSERT_TRUE(waitUntil([&] { return !storedProject(a, created.uuid)->gitUrl.has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return !storedProject(b, created.uuid)->gitUrl.has_value(); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return !controller->selectedProject()->gitUrl; }));
    // An unset field shows its hint in place of a value.
    EXPECT_EQ(view->content()->field(Field::gitUrl)->displayText(), texts::kOptionalHint);
    edit(Field::description, QStringLiteral(" 新的说明 "));
    ASSERT_TRUE(waitUntil([&] { return controller->selectedProject()->description == QStringLiteral("新的说明"); }));
    EXPECT_EQ(view->content()->field(Field::description)->value(), QStringLiteral("新的说明"));
    picture(QStringLiteral("project_tab_details"));

    // Search: case-blind on title and description; no description matches on the title only.
    list->searchField()->controller()->setText(QStringLiteral("alpha"));
    // Read without waiting, since the filter works on the loaded list as soon as the text changes.
    // "alpha" finds "Alpha 项目" by its title; its description no longer holds any Latin text.
    ASSERT_EQ(list->cards().size(), 1);
    EXPECT_TRUE(list->cards().first()->isSelected());
    // "bet" finds only "Beta", a project without a description, so the filter has to cope with an
    // unset one.
    list->searchField()->controller()->setText(QStringLiteral("bet"));
    ASSERT_EQ(list->cards().size(), 1);
    EXPECT_EQ(list->cards().first()->project().uuid, QStringLiteral("p-other"));
    // The hidden selection stays in the detail.
    EXPECT_EQ(view->content()->project().uuid, created.uuid);
    list->searchField()->controller()->setText(QStringLiteral("zzz"));
    ASSERT_TRUE(list->emptyState());
    EXPECT_EQ(list->emptyState()->titleText()->text(), texts::kNoMatchTitle);
    EXPECT_EQ(list->emptyState()->subtitleText()->text(), texts::kNoMatchText);
    // The reset starts at the controller, and the search field has to follow it.
    controller->clearSearch();
    EXPECT_TRUE(list->searchField()->controller()->text().isEmpty());
    EXPECT_EQ(list->cards().size(), 2);

    // Delete through the confirmation; b loses it too.
    QTest::mouseClick(view->content()->deleteButton(), Qt::LeftButton);
    QPointer<DesktopDialogHost> confirm = topDialog();
    ASSERT_TRUE(confirm);
    auto *question = qobject_cast<DesktopConfirmDialog *>(confirm->dialog());
    ASSERT_TRUE(question);
    bool sawText = false;
    // The question may stand in either kind of text widget, so both are searched. It has to name
    // the project that is about to be deleted.
    for (QWidget *w : question->findChildren<QWidget *>())
        if (auto *block = qobject_cast<DesktopTextBlock *>(w))
            sawText |= block->text() == texts::confirmDeleteText(QStringLiteral("Alpha 项目"));
        else if (auto *label = qobject_cast<QLabel *>(w))
            sawText |= label->text() == texts::confirmDeleteText(QStringLiteral("Alpha 项目"));
    EXPECT_TRUE(sawText);
    QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return controller->projects().size() == 1; }));
    // The selection is cleared and does not move on to the project that is left.
    EXPECT_FALSE(controller->selectedUuid());
    EXPECT_EQ(view->emptyState()->titleText()->text(), texts::kSelectHint);
    EXPECT_TRUE(view->emptyState()->isVisibleTo(view));
    EXPECT_FALSE(storedProject(a, created.uuid));
    ASSERT_TRUE(waitUntil([&] { return !storedProject(b, created.uuid).has_value(); }, 10000));
}

TEST_F(ProjectTabTest, ChangesReloadOnceAfter300msAndADeviceComingOnlineIsPulledASecondLater)
{
    controller = std::make_unique<ProjectTabController>(adapter.get(), &timers);
    // Started twice, disposed once: nothing listens any more.
    controller->onInit();
    controller->onInit();
    ASSERT_TRUE(waitUntil([&] { return !controller->isLoading(); }));
    controller->onDispose();
    wait(agent::ProjectManagerImpl::getInstance(a).saveProject(
        project(QStringLiteral("after-dispose"), QStringLiteral("X"))));
    // Gives the change event time to arrive. A controller that still listened would now have
    // started its reload timer.
    settle(50);
    EXPECT_EQ(timers.singleShotCount(), 0);

    controller = std::make_unique<ProjectTabController>(adapter.get(), &timers);
    controller->onInit();
    // The project saved after the dispose is in the store, so the new controller starts with one.
    ASSERT_TRUE(waitUntil([&] { return controller->projects().size() == 1 && !controller->isLoading(); }));
    // The saves come at 0, 200 and 400 ms of timer time, and each starts the 300 ms wait again.
    // After the loop 600 ms have gone by, but only 200 since the last save, so nothing has been
    // reloaded yet.
    for (int i = 0; i < 3; ++i) {
        wait(agent::ProjectManagerImpl::getInstance(a).saveProject(
            project(QStringLiteral("burst-%1").arg(i), QStringLiteral("P%1").arg(i))));
        // The change has to reach the controller before the time moves on, or the wait would start
        // too late.
        settle(20);
        timers.advanceMs(200);
    }
    EXPECT_EQ(timers.singleShotCount(), 1);
    EXPECT_EQ(controller->projects().size(), 1);
    // Now 299 ms after the last save, one short of the reload.
    timers.advanceMs(99);
    settle(50);
    EXPECT_EQ(controller->projects().size(), 1);
    timers.advanceMs(1);
    // One project from before and three from the burst, all in a single reload.
    ASSERT_TRUE(waitUntil([&] { return controller->projects().size() == 4; }));

    // Two devices online within a second: one timer, due a second after the later one.
    const agent::LanDeviceInfo someone;
    Q_EMIT adapter->deviceEvent(AIDeviceClient::DeviceEventType::online, someone);
    timers.advanceMs(500);
    Q_EMIT adapter->deviceEvent(AIDeviceClient::DeviceEventType::offline, someone);
    Q_EMIT adapter->deviceEvent(AIDeviceClient::DeviceEventType::online, someone);
    // The second online event, at 500 ms, moves the timer to 1500 ms. It does not add another, and
    // the offline event starts none.
    EXPECT_EQ(timers.singleShotCount(), 1);
    // Stands at 1499 ms, so the timer is still waiting; the next millisecond fires it.
    timers.advanceMs(999);
    EXPECT_EQ(timers.singleShotCount(), 1);
    timers.advanceMs(1);
    EXPECT_EQ(timers.singleShotCount(), 0);
    settle(100);

    // Made on b while it was away: a's device pulls it as soon as b is back,
    // before the page's own pull, and its data-sync event reloads through the debounce.
    disconnect(b);
    // b has to be gone from a's view before the project is made, or it could arrive by the normal
    // sync.
    ASSERT_TRUE(waitUntil([&] { return !registered(b); }, 10000));
    wait(agent::ProjectManagerImpl::getInstance(b).saveProject(
        project(QStringLiteral("only-b"), QStringLiteral("远程"))));
    device(b);
    ASSERT_TRUE(waitUntil([&] { return storedProject(a, QStringLiteral("only-b")).has_value(); }, 60000));
    // Beyond the 30 s a call to b waits when b left while it ran.
    ASSERT_TRUE(waitUntil([&] { return agent::DeviceClient::getInstance(a).dataSync().runningPulls() == 0; }, 90000));
    // The reload its event asks for and the page's own pull wait on their timers.
    ASSERT_TRUE(waitUntil([&] { return timers.singleShotCount() == 2; }, 60000));
    // Fires only the reload. The page's own pull was started at the same timer time, since the
    // long real waits do not move it, and has 700 ms left.
    timers.advanceMs(300);
    // The four projects from before and "only-b".
    ASSERT_TRUE(waitUntil([&] { return controller->projects().size() == 5 && !controller->isLoading(); }, 60000));
    // The page pulls too, a second after b came online: what b made since comes with it.
    wait(agent::ProjectManagerImpl::getInstance(b).saveProject(
        project(QStringLiteral("later-b"), QStringLiteral("远程二"))));
    // With the 300 ms from above this makes 999 ms, so the new project must not have been fetched
    // yet.
    timers.advanceMs(699);
    settle(300);
    EXPECT_FALSE(storedProject(a, QStringLiteral("later-b")));
    timers.advanceMs(1);
    ASSERT_TRUE(waitUntil([&] { return storedProject(a, QStringLiteral("later-b")).has_value(); }, 60000));
    // The page's pull has fired, so the one timer left is the reload asked for by the data it
    // brought.
    ASSERT_TRUE(waitUntil([&] { return timers.singleShotCount() == 1; }, 60000));
    timers.advanceMs(300);
    ASSERT_TRUE(waitUntil([&] { return controller->projects().size() == 6; }, 60000));
}

TEST_F(ProjectTabTest, FailedCreateChangeAndDeleteAreToldOnScreen)
{
    // A device whose agent storage never opened.
    DeviceClientAdapter ghost(QStringLiteral("ghost-device"));
    // The load ends here as well, although this device has no database, so the page does not stay
    // loading.
    open(&ghost);
    const agent::ProjectEntity p = project(QStringLiteral("g1"), QStringLiteral("G"));
    // Kept as functions because a QCoro task starts running as soon as it is made; each one has to
    // start in its own round, after the console is cleared.
    const std::pair<std::function<QCoro::Task<void>()>, QString> cases[] = {
        {[&] { return controller->createProject(p); }, ProjectTabController::kCreateFailedPrefix},
        {[&] { return controller->updateProject(p); }, ProjectTabController::kUpdateFailedPrefix},
        {[&] { return controller->deleteProject({p.uuid}); }, ProjectTabController::kDeleteFailedPrefix},
    };
    for (const auto &[run, prefix] : cases) {
        SCOPED_TRACE(prefix.toStdString());
        console.clear();
        wait(run());
        EXPECT_TRUE(Toast::lastMessage().startsWith(prefix)) << Toast::lastMessage().toStdString();
        // Something has to follow the prefix, so that the user is told a reason and not only that
        // it failed.
        EXPECT_GT(Toast::lastMessage().size(), prefix.size());
        // The same message has to be on the console, too.
        EXPECT_TRUE(console.contains(Toast::lastMessage()));
    }
    // The failed creation must not leave its project in the list.
    EXPECT_TRUE(controller->projects().isEmpty());
}

} // namespace
} // namespace tavrio::test
