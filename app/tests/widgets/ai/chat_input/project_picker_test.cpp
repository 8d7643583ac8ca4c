/*
 * Clicks through the project picker and checks what it stores, shows and answers. The fixture
 * keeps projects in the real service and hands the controller fake peers that forward to that
 * service, while agent calls stay scripted. Each test seeds projects first, since seeding also
 * loads the controller, and then builds dialogs on it. Results are read from the service, the
 * dialog's answer, the last toast and the calls the fake recorded. Saving, deleting and opening
 * are coroutines, so tests wait for them with a time limit and flush deferred deletions before
 * looking up rebuilt cards.
 */
#include "agent/src/service/project_manager.h"
#include "agent/tests/agent_test_support.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/ai/chat_input/project_selector_fakes.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/ai/selectors/project_picker_card.h"
#include "app/widgets/ai/selectors/project_picker_dialog.h"
#include "app/widgets/ai/selectors/project_selector_controller.h"
#include "app/widgets/ai/selectors/project_selector_view.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "base/console.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// The picker over the real project service of a temporary agent database.
class ProjectPicker : public agent::test::AgentDbTest, public ::testing::WithParamInterface<bool>
{
protected:
    // Order matters: the base fixture and manager come up first, the project service is reset
    // before its instance is fetched, and the controller is built last because its peers need that
    // instance.
    void SetUp() override
    {
        agent::test::AgentDbTest::SetUp();
        base::setConsoleSinkForTesting([](const QString &) {});
        initManager(QStringLiteral("dev-1"));
        agent::ProjectManagerImpl::resetForTesting();
        projects = &agent::ProjectManagerImpl::getInstance(QStringLiteral("dev-1"));
        // The raw pointer is taken before ownership moves to the controller, so tests can still
        // script the fake. It is valid only as long as the controller lives.
        auto owned = std::make_unique<FakeProjectPeers>();
        peers = owned.get();
        peers->real = projects;
        agent::AiEmployeeEntity e;
        e.uuid = QStringLiteral("e1");
        peers->employee = e;
        controller = std::make_unique<ProjectSelectorController>(std::move(owned), std::make_unique<FakePrompts>(),
                                                                 QStringLiteral("e1"));
    }
    // The controller goes first because the peers it owns point at the project service, which
    // belongs to the environment the base fixture tears down. From here on `peers` dangles.
    void TearDown() override
    {
        controller.reset();
        base::setConsoleSinkForTesting({});
        agent::test::AgentDbTest::TearDown();
    }
    // Stores the projects one after another, then loads the controller. The binding is set before
    // the load so the load can read it from the fake agent; an empty `bound` leaves the agent
    // without a project.
    void seed(const QList<agent::ProjectEntity> &list, const QString &bound = {})
    {
        for (const auto &p : list)
            finishWithin(projects->createProject(p), 3000);
        if (!bound.isEmpty())
            peers->agentUuid = bound;
        finishWithin(controller->ensureLoaded(), 3000);
        QCoreApplication::processEvents();
    }
    // Reads from the service rather than the dialog, so a test can tell what was stored from what
    // is displayed.
    QList<agent::ProjectEntity> stored() { return finishWithin(projects->getAllProjects(), 3000); }
    // Finds a card by its object name, for example "project_p2" for uuid "p2". Returns null when
    // there is none, which tests also use to check that a card is gone.
    ProjectPickerCard *card(QWidget &dialog, const QString &uuid)
    {
        return dialog.findChild<ProjectPickerCard *>(QStringLiteral("project_") + uuid);
    }
    // The open confirmation question, once it shows.
    DesktopConfirmDialog *question()
    {
        // Stays null if no question becomes visible within 3000 ms, so callers assert on the
        // result before clicking its buttons.
        DesktopConfirmDialog *found = nullptr;
        waitUntil(
            [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *host = qobject_cast<DesktopDialogHost *>(top); host && host->isVisible())
                    if (auto *q = qobject_cast<DesktopConfirmDialog *>(host->dialog()))
                        found = q;
            return found != nullptr;
            },
            3000);
        return found;
    }

    agent::ProjectManagerImpl *projects = nullptr;
    // Owned by `controller`, not by the fixture.
    FakeProjectPeers *peers = nullptr;
    std::unique_ptr<ProjectSelectorController> controller;
};

} // namespace

// Walks from the empty state through a rejected save to a stored project, all in one dialog that
// is never reopened.
TEST_P(ProjectPicker, EmptyListThenCreateInPlace)
{
    ScopedKitTheme theme(GetParam());
    seed({});
    ProjectPickerDialog dialog(controller.get());
    // The qualified call selects QWidget's own show(), even if the dialog class declares another
    // function of that name.
    dialog.QWidget::show();
    EXPECT_TRUE(dialog.findChild<QWidget *>(QStringLiteral("emptyState")));
    EXPECT_FALSE(dialog.findChild<QWidget *>(QStringLiteral("noneCard"))) << "no 无项目 card without projects";
    ASSERT_TRUE(saveGalleryPng(dialog, QStringLiteral("project_picker_empty_") + (GetParam() ? "dark" : "light")));

    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("emptyAdd")), Qt::LeftButton);
    ASSERT_TRUE(dialog.isCreateMode());
    dialog.nameField()->setText(QStringLiteral(" 同步引擎 "));
    dialog.descriptionField()->setPlainText(QStringLiteral("增量同步\n"));
    dialog.workPathField()->setText(QStringLiteral(" /home/me/sync "));
    ASSERT_TRUE(saveGalleryPng(dialog, QStringLiteral("project_picker_create_") + (GetParam() ? "dark" : "light")));
    // A name of three spaces counts as empty: the save ends with a toast and stores nothing. The
    // description and path stay in their fields, so restoring the name is enough for the next
    // save.
    dialog.nameField()->setText(QStringLiteral("   "));
    finishWithin(dialog.save(), 3000);
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("请输入项目名称"));
    EXPECT_TRUE(stored().isEmpty());
    dialog.nameField()->setText(QStringLiteral(" 同步引擎 "));
    finishWithin(dialog.save(), 3000);
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("项目创建成功"));
    EXPECT_FALSE(dialog.isCreateMode());
    EXPECT_FALSE(dialog.isSaving());
    // The stored values show the trimming: the spaces around the name and path are gone, as is the
    // newline after the description. The space id is the one the fake peers report.
    const auto saved = stored();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].title, QStringLiteral("同步引擎"));
    EXPECT_EQ(saved[0].description, QStringLiteral("增量同步"));
    EXPECT_EQ(saved[0].workPath, QStringLiteral("/home/me/sync"));
    EXPECT_EQ(saved[0].spaceId, QStringLiteral("space-1"));
    // A widget released with deleteLater() stays a findChild() match until its deferred deletion
    // is delivered. Flushing here makes the lookups below see the rebuilt list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.findChild<QWidget *>(QStringLiteral("noneCard")));
    EXPECT_TRUE(card(dialog, saved[0].uuid));
    EXPECT_FALSE(controller->selectedProjectUuid()) << "created, not bound";

    // The earlier save filled these fields, so entering create mode again has to clear them and
    // leave the button usable.
    dialog.enterCreateMode();
    EXPECT_TRUE(dialog.nameField()->text().isEmpty());
    EXPECT_TRUE(dialog.workPathField()->text().isEmpty());
    EXPECT_TRUE(dialog.createButton()->isEnabled());
}

TEST_P(ProjectPicker, CardsShowTheBindingAndTheKnownPathAndAnswer)
{
    ScopedKitTheme theme(GetParam());
    // The three projects cover the subtitle cases: p1 has a path, p2 has only a description, p3
    // has neither. Only p1 is bound.
    seed({project(QStringLiteral("p1"), QStringLiteral("同步"), QStringLiteral("/w/sync")),
          project(QStringLiteral("p2"), QStringLiteral("编辑器"), QString(), QStringLiteral("块编辑器与光标")),
          project(QStringLiteral("p3"), QStringLiteral("草稿"))},
         QStringLiteral("p1"));
    ASSERT_EQ(controller->selectedProjectUuid(), QStringLiteral("p1"));
    ProjectPickerDialog dialog(controller.get());
    ASSERT_TRUE(saveGalleryPng(dialog, QStringLiteral("project_picker_list_") + (GetParam() ? "dark" : "light")));

    // A null subtitle means that the card shows no subtitle text.
    const struct
    {
        const char *uuid;
        bool current;
        const char *subtitle;
    } rows[] = {{"p1", true, "/w/sync"}, {"p2", false, "块编辑器与光标"}, {"p3", false, nullptr}};
    for (const auto &row : rows) {
        ProjectPickerCard *c = card(dialog, QString::fromLatin1(row.uuid));
        ASSERT_TRUE(c) << row.uuid;
        // The badge marks the bound card, while the chevron and select button appear on the
        // others. For p1 this gives badge yes, chevron no, button no; for p2 the reverse.
        EXPECT_EQ(bool(c->findChild<QLabel *>(QStringLiteral("currentBadge"))), row.current) << row.uuid;
        EXPECT_EQ(bool(c->findChild<QLabel *>(QStringLiteral("chevron"))), !row.current) << row.uuid;
        EXPECT_EQ(bool(c->selectButton()), !row.current) << row.uuid;
        // A missing label compares as an empty string, so p3 passes without a subtitle label.
        auto *sub = c->findChild<QLabel *>(QStringLiteral("cardSubtitle"));
        EXPECT_EQ(sub ? sub->text() : QString(), row.subtitle ? QString::fromUtf8(row.subtitle) : QString())
            << row.uuid;
    }
    auto *none = dialog.findChild<ProjectPickerCard *>(QStringLiteral("noneCard"));
    EXPECT_FALSE(none->fields().current);

    // One dialog takes all four clicks, and result() reflects the latest: p1, then p2, then no
    // project, then cancel.
    QTest::mouseClick(card(dialog, QStringLiteral("p1"))->pickButton(), Qt::LeftButton);
    ASSERT_TRUE(std::holds_alternative<agent::ProjectEntity>(dialog.result())) << "the current card still answers";
    EXPECT_EQ(std::get<agent::ProjectEntity>(dialog.result()).uuid, QStringLiteral("p1"));
    QTest::mouseClick(card(dialog, QStringLiteral("p2"))->selectButton(), Qt::LeftButton);
    EXPECT_EQ(std::get<agent::ProjectEntity>(dialog.result()).uuid, QStringLiteral("p2"));
    QTest::mouseClick(none->pickButton(), Qt::LeftButton);
    EXPECT_TRUE(std::holds_alternative<ProjectPickerSelectNone>(dialog.result()));
    QTest::mouseClick(dialog.findChild<QAbstractButton *>(QStringLiteral("closePicker")), Qt::LeftButton);
    EXPECT_TRUE(std::holds_alternative<ProjectPickerCancel>(dialog.result()));
}

TEST_P(ProjectPicker, DeleteAsksThenDeletesInPlaceKeepingTheBinding)
{
    if (GetParam())
        GTEST_SKIP() << "behaviour only; pictured in light and dark above";
    seed({project(QStringLiteral("p1"), QStringLiteral("同步")),
          project(QStringLiteral("p2"), QStringLiteral("编辑器"))},
         QStringLiteral("p1"));
    // The window owns the dialog and is destroyed when the test body ends, before TearDown()
    // destroys the controller the dialog uses.
    QWidget window;
    window.resize(700, 600);
    window.show();
    auto *dialog = new ProjectPickerDialog(controller.get(), &window);
    dialog->QWidget::show();

    // The rows share one dialog and one database, so the confirmed deletion has to come last: the
    // first two leave p2 in place for the next row. `left` is the project count expected
    // afterwards, and a null toast means that no new message may appear.
    const struct
    {
        const char *name;
        bool confirm;
        bool fails;
        int left;
        const char *toast;
    } rows[] = {
        {"cancelled", false, false, 2, nullptr},
        {"the device refuses", true, true, 2, "删除项目失败: 设备离线"},
        {"confirmed", true, false, 1, "项目已删除"},
    };
    for (const auto &row : rows) {
        // Makes the fake throw before it reaches the service. The error text it throws is the part
        // after the colon in the expected toast.
        peers->deleteFails = row.fails;
        // The last message outlives each row, so the cancelled row is checked against the value
        // read before the click, not against an empty string.
        const QString before = Toast::lastMessage();
        QTest::mouseClick(card(*dialog, QStringLiteral("p2"))->deleteButton(), Qt::LeftButton);
        DesktopConfirmDialog *q = question();
        ASSERT_TRUE(q) << row.name;
        // The question has to name the project being deleted, here p2's title, so a prompt built
        // from another card would fail.
        bool asked = false;
        for (QLabel *label : q->findChildren<QLabel *>())
            asked |= label->text() == QStringLiteral("确定要删除项目\"编辑器\"吗？");
        EXPECT_TRUE(asked) << row.name;
        QTest::mouseClick(row.confirm ? q->confirmButton() : q->cancelButton(), Qt::LeftButton);
        // The deletion finishes some time after the click, and its toast is the sign to wait for.
        // Cancelling gives no such sign, so a short pause leaves time for an unwanted deletion to
        // show up.
        if (row.toast)
            ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == QString::fromUtf8(row.toast); }, 3000))
                << row.name;
        else
            QTest::qWait(50);
        // The service and the open dialog must agree on the count, and deleting p2 must leave the
        // binding on p1.
        EXPECT_EQ(stored().size(), row.left) << row.name;
        EXPECT_EQ(dialog->projects().size(), row.left) << row.name;
        EXPECT_EQ(controller->selectedProjectUuid(), QStringLiteral("p1")) << row.name;
        if (!row.toast)
            EXPECT_EQ(Toast::lastMessage(), before) << row.name;
        // Clears replaced cards, so the next row clicks a live one and the final check cannot find
        // a p2 card that is merely waiting for deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (row.left == 2)
            ASSERT_TRUE(card(*dialog, QStringLiteral("p2"))) << row.name;
    }
    EXPECT_FALSE(card(*dialog, QStringLiteral("p2")));
}

TEST_P(ProjectPicker, OpeningThePickerBindsItsAnswer)
{
    if (GetParam())
        GTEST_SKIP() << "behaviour only";
    seed({project(QStringLiteral("p1"), QStringLiteral("同步")),
          project(QStringLiteral("p2"), QStringLiteral("编辑器"))});
    // Makes hasAgent() answer true, whatever state seeding left behind.
    peers->agentHeld = true;
    QWidget window;
    window.resize(700, 600);
    window.show();
    // Starts the picker, waits for its host window, clicks the chosen button and then lets the
    // task finish. The target is a callback because the dialog exists only once the picker has
    // opened. Without a dialog the click is skipped and the failed expectation is reported.
    const auto openAndTap = [&](const std::function<QAbstractButton *(ProjectPickerDialog &)> &target) {
        auto task = openProjectPicker(&window, controller.get());
        ProjectPickerDialog *dialog = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *host = qobject_cast<DesktopDialogHost *>(top); host && host->isVisible())
                    dialog = qobject_cast<ProjectPickerDialog *>(host->dialog());
            return dialog != nullptr;
            },
            3000));
        if (dialog)
            QTest::mouseClick(target(*dialog), Qt::LeftButton);
        finishWithin(std::move(task), 3000);
    };
    openAndTap([&](ProjectPickerDialog &d) { return card(d, QStringLiteral("p2"))->pickButton(); });
    EXPECT_EQ(controller->selectedProjectUuid(), QStringLiteral("p2"));
    // The size is asserted before indexing, and it also shows that one pick sends exactly one
    // change to the agent.
    ASSERT_EQ(peers->setCalls.size(), 1);
    EXPECT_EQ(peers->setCalls[0]->projectUuid, QStringLiteral("p2"));

    openAndTap([](ProjectPickerDialog &d) { return d.findChild<QAbstractButton *>(QStringLiteral("closePicker")); });
    EXPECT_EQ(controller->selectedProjectUuid(), QStringLiteral("p2")) << "closing changes nothing";
    EXPECT_EQ(peers->setCalls.size(), 1);

    openAndTap([](ProjectPickerDialog &d) {
        return d.findChild<ProjectPickerCard *>(QStringLiteral("noneCard"))->pickButton();
    });
    // Choosing no project does reach the agent, as a second call holding nullopt. That sets it
    // apart from closing, which left the count at 1.
    EXPECT_FALSE(controller->selectedProjectUuid());
    ASSERT_EQ(peers->setCalls.size(), 2);
    EXPECT_FALSE(peers->setCalls[1].has_value());
}

TEST_P(ProjectPicker, PictureOfTheSelectorOpenWithProjects)
{
    ScopedKitTheme theme(GetParam());
    seed({project(QStringLiteral("p1"), QStringLiteral("同步引擎"), QStringLiteral("D:\\work\\sync")),
          project(QStringLiteral("p2"), QStringLiteral("块编辑器"), QString(), QStringLiteral("文档与光标"))},
         QStringLiteral("p1"));
    controller->simplified = false;
    // Paints its own background from the tokens current at paint time, so the picture follows the
    // theme set above.
    struct Page : QWidget
    {
        void paintEvent(QPaintEvent *) override
        {
            QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralSurfaceColor());
        }
    } page;
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(12);
    // The layout hands the dialog to `page`, which deletes it at the end of the test, while the
    // controller still exists.
    column->addWidget(new ProjectPickerDialog(controller.get()), 0, Qt::AlignHCenter);
    auto *bar = new QHBoxLayout;
    auto *view = new ProjectSelectorView(controller.get());
    bar->addWidget(view);
    bar->addStretch(1);
    column->addLayout(bar);
    page.resize(560, 420);
    // The closed selector shows the title of the bound project, p1.
    EXPECT_EQ(view->shownText(), QStringLiteral("同步引擎"));
    ASSERT_TRUE(saveGalleryPng(page, QStringLiteral("project_selector_open_") + (GetParam() ? "dark" : "light")));
}

// Bool() yields false for light and true for dark. Tests that check only behaviour skip the dark
// run, so their work is done once.
INSTANTIATE_TEST_SUITE_P(Themes, ProjectPicker, ::testing::Bool());
