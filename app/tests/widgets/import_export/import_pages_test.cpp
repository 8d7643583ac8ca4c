/*
 * Drives the import wizard, the account dialog and the progress page with mouse clicks, key
 * presses and direct controller calls; the page tests run once per theme. The fixture puts the
 * router's view into one window, and most tests go to a location and then search the current page
 * for the page type they need. A started batch lives in the coordinator singleton, which the
 * progress page follows by the batch id. Much of the work finishes in the event loop, so the tests
 * poll with waitUntil before they read a result. Pictures are saved along the way under names that
 * carry the theme.
 */
#include "app/route/app_router.h"
#include "app/service/import/base_importer.h"
#include "app/service/import/data_import_coordinator.h"
#include "app/service/import/import_account_service.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/tests/service/import/import_test_support.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/import_export/desktop_import_account_page.h"
#include "app/view/desktop/import_export/desktop_import_progress_page.h"
#include "app/view/desktop/import_export/desktop_import_view.h"
#include "app/view/desktop/import_export/import_source_row.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "base/clock.h"
#include "base/testing/wait.h"

#include <qcoro/qcorotimer.h>

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace tavrio::test {
namespace {

using base::test::wait;

// The folder is made on the first call and shared by later calls in the process, so the pictures
// of one run lie together and its path is printed once.
QString pngFolder()
{
    static const QString path = [] {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavrio-import-pages-XXXXXX"));
        // Without this the folder would be deleted when dir goes out of scope at the end of the
        // lambda, before the first picture is saved.
        dir.setAutoRemove(false);
        std::printf("[ pictures ] PNGs in %s\n", qPrintable(dir.path()));
        std::fflush(stdout);
        return dir.path();
    }();
    return path;
}

// Grabs the widget once its layout has caught up. A picture that cannot be written is reported as
// a failure under its name, and the test goes on.
void savePng(QWidget &widget, const QString &name)
{
    // Handling one layout request can post another for a parent or child, so a single pass may
    // leave nested layouts half done. Four passes let the sizes settle before the grab.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(pngFolder() + u'/' + name + QStringLiteral(".png"))) << name.toStdString();
}

// Finds a page whether it is root itself or lies somewhere below it; null when neither holds.
template<typename T>
T *findPage(QWidget *root)
{
    // findChild looks at descendants and not at the object it is called on, so root has to be
    // tested first.
    if (auto *page = qobject_cast<T *>(root))
        return page;
    return root->findChild<T *>();
}

// Finds a button by its exact text among the visible ones. The wizard can keep buttons of other
// steps in the tree, so the visibility test matters when a text such as 下一步 is used on several
// steps.
QPushButton *buttonNamed(QWidget *root, const QString &text)
{
    // A step change may still have posted events waiting; they run first so the search sees the
    // buttons of the new step.
    QCoreApplication::processEvents();
    for (auto *button : root->findChildren<QPushButton *>())
        if (button->isVisible() && button->text() == text)
            return button;
    return nullptr;
}

// Runs with the parameter false for light and true for dark. The base fixture supplies the space
// and its database, this one the window with the router in it.
class ImportPagesTest : public ImportTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the routes and pages set up below work on the space
        // it prepares.
        ImportTest::SetUp();
        // Router and history are reached through statics and so outlive a single test. They are
        // reset before the first use here, so that no location of an earlier test is carried over.
        Routes::resetForTesting();
        GlobalRouteHistoryService::resetForTesting();
        // The theme is set before the window is shown and before a page is built, so the pages are
        // made with it from the start.
        useTheme(dark());
        Routes::webRouter().setSpaceProvider([] { return QStringLiteral("sp"); });
        window.resize(1100, 860);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout makes the router's view a child of the window, so a page the router shows
        // appears inside it and is caught by a grab of the window.
        layout->addWidget(Routes::webRouter().view());
        window.show();
    }
    void TearDown() override
    {
        // The window is a member and is destroyed after TearDown returns, so it still exists while
        // the router is reset. Hiding it first keeps that from happening on screen.
        window.hide();
        Routes::resetForTesting();
        ImportTest::TearDown();
    }
    bool dark() const { return GetParam(); }
    QString suffix() const { return dark() ? QStringLiteral("_dark") : QStringLiteral("_light"); }
    QWidget *current() const { return Routes::webRouter().currentPage(); }
    // Events are processed once after the move. Loading that takes longer is not covered by this,
    // which is why the callers still wait on the controller.
    void go(const QString &location)
    {
        Routes::webRouter().goTo(location);
        QCoreApplication::processEvents();
    }
    // Looked up afresh on each call, because navigation can replace the page. It gives null while
    // there is no current page or another page is shown, so it can be polled in a wait.
    DesktopImportView *wizard() const { return current() ? findPage<DesktopImportView>(current()) : nullptr; }

    QWidget window;
};

TEST_P(ImportPagesTest, WizardImportsAnotherSpaceAsAUserWould)
{
    // The source is a second space with its own database, filled by SQL with five notes and one
    // task. The counts checked further down, 5, 1 and 6, come from these rows.
    const QString source = addSpace(QStringLiteral("s1"), QStringLiteral("旧空间"));
    makeSchema(source);
    QString seed;
    for (int i = 0; i < 5; ++i)
        seed += noteRow(newUuid(), 1, QStringLiteral("笔记 %1").arg(i));
    seed += taskRow(newUuid(), 1, QStringLiteral("任务"));
    runSql(source, seed);

    go(QStringLiteral("/desktop/import"));
    // The wizard must exist and have finished loading; before that its source rows need not be
    // there yet.
    ASSERT_TRUE(waitUntil([&] { return wizard() && !wizard()->controller().isLoading(); }, 10000));
    auto *view = wizard();
    savePng(window, QStringLiteral("wizard_intro") + suffix());
    QTest::mouseClick(buttonNamed(view, QStringLiteral("开始")), Qt::LeftButton);
    savePng(window, QStringLiteral("wizard_local_empty") + suffix());
    // Nothing is ticked on the local step. It can still be passed, which leads to the space step.
    QTest::mouseClick(buttonNamed(view, QStringLiteral("下一步")), Qt::LeftButton);
    ASSERT_EQ(view->controller().currentStep(), ImportSourceStep::space);
    QCoreApplication::processEvents();
    // The row is found by the space's name among the visible rows, since rows of other steps may
    // be in the tree as well.
    ImportSourceRow *row = nullptr;
    for (auto *r : view->findChildren<ImportSourceRow *>())
        if (r->isVisible() && r->text() == QStringLiteral("旧空间"))
            row = r;
    ASSERT_TRUE(row);
    // The subtitle counts what the source holds: five seeded notes and one task.
    EXPECT_EQ(row->options().subtitle, QStringLiteral("📝 5  ✅ 1"));
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_TRUE(row->isChecked());
    savePng(window, QStringLiteral("wizard_space_ticked") + suffix());
    QTest::mouseClick(buttonNamed(view, QStringLiteral("下一步")), Qt::LeftButton);
    savePng(window, QStringLiteral("wizard_server_empty") + suffix());
    // The server step is passed without a choice too, so the ticked space is the one source of the
    // batch.
    QTest::mouseClick(buttonNamed(view, QStringLiteral("下一步")), Qt::LeftButton);
    ASSERT_EQ(view->controller().currentStep(), ImportSourceStep::confirm);
    savePng(window, QStringLiteral("wizard_confirm") + suffix());

    // A double press starts one batch.
    int started = 0;
    // The receiver for the connection. It is declared after started and so destroyed before it,
    // which cuts the connection while the captured counter still exists.
    QObject counter;
    // Counts the change signals seen while the task is preparing. One batch is expected to give
    // exactly one, so a second batch would raise the count to 2.
    QObject::connect(&DataImportCoordinator::instance(), &DataImportCoordinator::currentTaskChanged, &counter, [&] {
        const auto task = DataImportCoordinator::instance().currentTask();
        if (task && task->status == ImportStatus::preparing)
            ++started;
    });
    auto *start = buttonNamed(view, QStringLiteral("开始导入"));
    ASSERT_TRUE(start);
    // Starting the import navigates away and may delete the view. The QPointer then turns null,
    // where the plain pointer would dangle.
    QPointer<DesktopImportView> guard(view);
    QTest::mouseClick(start, Qt::LeftButton);
    // A second press while the page leaves starts nothing more.
    if (guard)
        guard->controller().startImport();
    ASSERT_TRUE(waitUntil([&] { return current() && findPage<DesktopImportProgressPage>(current()); }, 10000));
    EXPECT_EQ(started, 1);
    // The second press must also not have ended in a message that the start failed.
    EXPECT_FALSE(Toast::lastMessage().startsWith(QStringLiteral("启动导入失败")));
    auto *progress = findPage<DesktopImportProgressPage>(current());
    savePng(window, QStringLiteral("progress_running") + suffix());
    // This runs a real import into the current space, hence the longer limit of 30 seconds.
    ASSERT_TRUE(waitUntil([&] { return progress->controller().isCompleted(); }, 30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(progress->controller().task()->status, ImportStatus::completed);
    // Five notes and one task make the 6 in the message.
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("导入完成！成功 6 条，失败 0 条"));
    ASSERT_TRUE(progress->finishButton());
    savePng(window, QStringLiteral("progress_completed") + suffix());
    settle(200);
    // Reads the rows from the database file itself, so the import is proved by what was stored and
    // not just by what the page says. The pattern matches 笔记 0 to 笔记 4.
    EXPECT_EQ(sqlValue(databasePath(), QStringLiteral("SELECT COUNT(*) FROM zolt_note WHERE title LIKE '笔记 %';")),
              QStringLiteral("5"));
    EXPECT_EQ(sqlValue(databasePath(), QStringLiteral("SELECT name FROM zolt_task;")), QStringLiteral("任务"));
}

// Walks the steps in the order intro, local, space, server, confirm, with the keys sent to the
// wizard itself.
TEST_P(ImportPagesTest, KeysMoveBetweenStepsAndRightStartsOnConfirm)
{
    go(QStringLiteral("/desktop/import"));
    ASSERT_TRUE(waitUntil([&] { return wizard() && !wizard()->controller().isLoading(); }, 10000));
    auto *view = wizard();
    auto &c = view->controller();
    const auto key = [&](Qt::Key k) { QTest::keyClick(view, k); };
    // Left on the first step has nowhere to go and must leave the step as it is.
    key(Qt::Key_Left);
    EXPECT_EQ(c.currentStep(), ImportSourceStep::intro);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(c.currentStep(), ImportSourceStep::space);
    // Escape acts as one step back here: from space to local.
    key(Qt::Key_Escape);
    EXPECT_EQ(c.currentStep(), ImportSourceStep::local);
    key(Qt::Key_Left);
    EXPECT_EQ(c.currentStep(), ImportSourceStep::intro);
    // Four presses lead from intro over local, space and server to confirm.
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_Right);
    EXPECT_EQ(c.currentStep(), ImportSourceStep::confirm);
    EXPECT_TRUE(view->findChild<QLabel *>() != nullptr);
    // On confirm, Right tries to start the import. With nothing ticked it ends in a message and no
    // task is created.
    key(Qt::Key_Right);
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("请选择要导入的数据源"));
    EXPECT_FALSE(DataImportCoordinator::instance().currentTask());
}

TEST_P(ImportPagesTest, ADeletedTickedAccountLeavesTheSelection)
{
    ImportAccount account;
    account.server = QStringLiteral("https://cloud.example/");
    account.username = QStringLiteral("me@x.cn");
    account.password = QStringLiteral("pw");
    // The account is stored before the page is opened, so the wizard finds it during its first
    // load.
    wait(ImportAccountService::instance().addAccount(account));
    go(QStringLiteral("/desktop/import"));
    ASSERT_TRUE(waitUntil([&] { return wizard() && !wizard()->controller().isLoading(); }, 10000));
    auto *view = wizard();
    auto &c = view->controller();
    // Replaces the question before a deletion with a coroutine that agrees at once; a real dialog
    // would wait for an answer nobody gives.
    c.setConfirmForTesting([](QWidget *) -> QCoro::Task<bool> { co_return true; });
    c.skipStep();
    c.nextStep();
    c.nextStep();
    c.nextStep();
    ASSERT_EQ(c.currentStep(), ImportSourceStep::server);
    // findChildren returns hidden widgets too, so the size of 1 also shows that no other step has
    // made a row of this type.
    auto rows = view->findChildren<ImportSourceRow *>();
    ASSERT_EQ(rows.size(), 1);
    QTest::mouseClick(rows[0], Qt::LeftButton, {}, QPoint(60, 30));
    ASSERT_EQ(c.selectedAccountIds().size(), 1);
    savePng(window, QStringLiteral("wizard_server_account") + suffix());
    DesktopIconButton *remove = nullptr;
    for (auto *b : view->findChildren<DesktopIconButton *>())
        if (b->toolTip() == QStringLiteral("删除"))
            remove = b;
    ASSERT_TRUE(remove);
    // The account is ticked at this point. Deleting it must clear its id from the selection as
    // well as its entry in the list, or the batch would still contain a source whose account is
    // gone.
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return c.accounts().isEmpty(); }, 5000));
    EXPECT_TRUE(c.selectedAccountIds().isEmpty());
    EXPECT_TRUE(c.selectedSources().isEmpty());
}

TEST_P(ImportPagesTest, AddingAnAccountReloadsTheListAndCancellingDoesNot)
{
    go(QStringLiteral("/desktop/import"));
    ASSERT_TRUE(waitUntil([&] { return wizard() && !wizard()->controller().isLoading(); }, 10000));
    auto &c = wizard()->controller();
    bool save = true;
    // Takes the place of the account dialog. It calls addAccount on both runs and lets save decide
    // the answer: true for a saved dialog, nullopt for a cancelled one. save is captured by
    // reference, so changing it later changes the next answer.
    c.setAccountDialogForTesting([&](QWidget *, std::optional<ImportAccount>) -> QCoro::Task<std::optional<bool>> {
        ImportAccount account;
        account.server = QStringLiteral("https://cloud.example/");
        account.username = QStringLiteral("new@x.cn");
        account.password = QStringLiteral("pw");
        co_await ImportAccountService::instance().addAccount(account);
        co_return save ? std::optional<bool>(true) : std::nullopt;
    });
    wait(c.addAccount());
    ASSERT_EQ(c.accounts().size(), 1);
    EXPECT_EQ(c.accounts()[0].username, QStringLiteral("new@x.cn"));
    // The second run stores an account and still reports a cancel. A list that stays at one entry
    // therefore shows that the wizard did not read the accounts again.
    save = false;
    wait(c.addAccount());
    EXPECT_EQ(c.accounts().size(), 1) << "a cancelled dialog reloaded the list";
}

TEST_P(ImportPagesTest, AccountDialogChecksFieldsAndStoresThePasswordAsTyped)
{
    // nullopt opens the page for a new account; an existing account, as used at the end of this
    // test, opens it for editing.
    DesktopImportAccountPage page(std::nullopt);
    page.resize(500, 560);
    // The qualified call picks QWidget's show whatever the page class declares under that name.
    page.QWidget::show();
    auto &c = page.controller();
    EXPECT_EQ(c.title(), QStringLiteral("添加服务器账户"));
    EXPECT_TRUE(page.officialCard()->isChecked());
    EXPECT_FALSE(page.serverField()->isEnabled());
    EXPECT_EQ(page.serverField()->text(), ImportAccount::officialServer());
    savePng(page, QStringLiteral("account_dialog_new") + suffix());

    // Choosing the private card unlocks the server field but keeps the official address in it as a
    // starting text.
    QTest::mouseClick(page.privateCard(), Qt::LeftButton);
    EXPECT_TRUE(page.serverField()->isEnabled());
    EXPECT_EQ(page.serverField()->text(), ImportAccount::officialServer());
    // With the text selected, the first typed key replaces it; without this the new address would
    // be added to the old one.
    page.serverField()->selectAll();
    QTest::keyClicks(page.serverField(), QStringLiteral("https://mine.example/"));
    // Going back to the official card must put the official address back, whatever was typed for a
    // private server.
    QTest::mouseClick(page.officialCard(), Qt::LeftButton);
    EXPECT_EQ(page.serverField()->text(), ImportAccount::officialServer());
    QTest::mouseClick(page.privateCard(), Qt::LeftButton);
    page.serverField()->selectAll();
    QTest::keyClicks(page.serverField(), QStringLiteral("https://mine.example/"));

    // The name is checked before the password: both are empty here and the message asks for the
    // name, and the focus moves to that field.
    QTest::mouseClick(page.saveButton(), Qt::LeftButton);
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("请输入账户名"));
    EXPECT_TRUE(page.usernameField()->hasFocus() || QApplication::focusWidget() == page.usernameField());
    QTest::keyClicks(page.usernameField(), QStringLiteral("me@x.cn"));
    // A password of blanks alone counts as missing. Return in the password field tries to save,
    // just as the button does.
    QTest::keyClicks(page.passwordField(), QStringLiteral("   "));
    QTest::keyClick(page.passwordField(), Qt::Key_Return);
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("请输入密码"));
    // The field and the controller's own copy are both emptied, so the next typing starts from
    // nothing in each.
    page.passwordField()->clear();
    c.password.clear();
    QTest::keyClicks(page.passwordField(), QStringLiteral(" p w "));
    savePng(page, QStringLiteral("account_dialog_private") + suffix());
    bool saved = false;
    // Connected before the click, since a signal sent earlier than the connection would be missed.
    QObject::connect(&page, &DesktopImportAccountPage::finished, &page, [&](bool ok) { saved = ok; });
    QTest::mouseClick(page.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return saved; }, 5000));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("账户已添加"));
    const auto all = wait(ImportAccountService::instance().getAllAccounts());
    // One account shows that the two refused attempts stored nothing.
    ASSERT_EQ(all.size(), 1);
    // The blanks around and inside the password are kept. Trimming it on the way to the store
    // would change a valid password.
    EXPECT_EQ(all[0].password, QStringLiteral(" p w "));
    EXPECT_EQ(all[0].server, QStringLiteral("https://mine.example/"));
    EXPECT_FALSE(all[0].isOfficial);

    DesktopImportAccountPage edit(all[0]);
    EXPECT_EQ(edit.controller().title(), QStringLiteral("编辑服务器账户"));
    EXPECT_EQ(edit.saveButton()->text(), QStringLiteral("保存"));
    EXPECT_EQ(edit.passwordField()->echoMode(), QLineEdit::Password);
    // The controller drives the field: one toggle turns the hidden text into readable text.
    edit.controller().togglePasswordVisibility();
    EXPECT_EQ(edit.passwordField()->echoMode(), QLineEdit::Normal);
}

// An importer that holds until released, to look at a running task.
class HeldImporter final : public BaseImporter
{
public:
    // Keeps a reference to the caller's flag, so the flag must outlive the importer.
    explicit HeldImporter(bool &hold) : _hold(hold) {}
    QCoro::Task<void> prepare() override { co_return; }
    QCoro::Task<ImportResult> import() override
    {
        // One line for each of three log levels gives the progress page something to show in its
        // list.
        log(ImportLogLevel::info, QStringLiteral("开始导入"));
        log(ImportLogLevel::warning, QStringLiteral("文件不存在: /tmp/x.png"));
        log(ImportLogLevel::success, QStringLiteral("已导入 4 条笔记"));
        updateProgress(QStringLiteral("正在导入"), 0.456);
        // The co_await hands control back to the event loop for 5 ms at a time. This is what lets
        // the test look at the page and clear the flag while the import is running.
        while (_hold)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return ImportResult::succeeded(8, {{ZoltbakDataType::note, 8}}, 2);
    }

private:
    bool &_hold;
};

TEST_P(ImportPagesTest, ProgressPageFollowsItsTaskAndToastsOnceAtTheEnd)
{
    bool hold = true;
    auto &coordinator = DataImportCoordinator::instance();
    // An empty starter keeps the coordinator from starting a sync in this test.
    coordinator.setSyncStarterForTesting([] {});
    // The factory ignores its source and gives the held importer, so the source below needs no
    // real database.
    coordinator.setImporterFactoryForTesting([&](const ImportSourcePtr &) {
        return std::unique_ptr<BaseImporter>(std::make_unique<HeldImporter>(hold));
    });
    QList<ImportSourcePtr> sources{std::make_shared<SpaceImportSource>(QStringLiteral("x"), QStringLiteral("x"), QString(),
                                                                        DataStats{10}, std::nullopt)};
    const QString id = wait(coordinator.startBatchImport(sources));
    go(QStringLiteral("/desktop/import/progress/") + id);
    auto *page = findPage<DesktopImportProgressPage>(current());
    ASSERT_TRUE(page);
    // The importer reports 0.456 and the page's task shows 45, so the percentage is cut off and
    // not rounded up to 46.
    ASSERT_TRUE(waitUntil([&] { return page->controller().task() && page->controller().task()->progressPercent() == 45; }, 5000));
    EXPECT_FALSE(page->finishButton());
    // A running import has no finish button, and Escape must not leave the page either: the same
    // page object is still current afterwards.
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_EQ(findPage<DesktopImportProgressPage>(current()), page);
    savePng(window, QStringLiteral("progress_logs") + suffix());
    QTest::mouseClick(page->findChild<QAbstractButton *>(QStringLiteral("importLogToggle")), Qt::LeftButton);
    // findChild also finds hidden widgets, so null means that the list has left the page's tree
    // and is not just out of sight. The second click brings a list back.
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("importLogList")));
    QTest::mouseClick(page->findChild<QAbstractButton *>(QStringLiteral("importLogToggle")), Qt::LeftButton);
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("importLogList")));

    QStringList toasts;
    // Connected while the importer is still held, so the message at the end cannot slip by before
    // anyone listens.
    QObject::connect(&page->controller(), &DesktopImportProgressController::toastRequested, page,
                     [&](const QString &t) { toasts << t; });
    hold = false;
    ASSERT_TRUE(waitUntil([&] { return page->controller().isCompleted(); }, 5000));
    QCoreApplication::processEvents();
    // Comparing the whole list checks the count too; a repeated message would make it longer and
    // fail.
    EXPECT_EQ(toasts, QStringList{QStringLiteral("导入完成！成功 10 条，失败 2 条")});
    ASSERT_TRUE(page->finishButton());

    // A page opened on an ended task does not toast.
    DesktopImportProgressController late(id);
    QStringList lateToasts;
    QObject::connect(&late, &DesktopImportProgressController::toastRequested, &late, [&](const QString &t) { lateToasts << t; });
    // The task has already ended, so completion is known as soon as monitoring starts, without a
    // wait.
    late.startMonitoring();
    EXPECT_TRUE(late.isCompleted());
    EXPECT_TRUE(lateToasts.isEmpty());
}

// The title bar carries search and settings as on every desktop page, and the
// three intro cards are read out by their title and text.
TEST_P(ImportPagesTest, TitleBarHasSearchAndSettingsAndTheCardsAreNamed)
{
    go(QStringLiteral("/desktop/import"));
    ASSERT_TRUE(waitUntil([&] { return wizard() && !wizard()->controller().isLoading(); }, 10000));
    auto *bar = wizard()->findChild<ZoltAppBar *>();
    ASSERT_TRUE(bar);
    QStringList names;
    // Icon buttons may carry no text, so they are recognised by the name a screen reader would
    // read.
    for (auto *button : bar->findChildren<QAbstractButton *>())
        if (button->isVisible())
            names << button->accessibleName();
    EXPECT_TRUE(names.contains(QStringLiteral("全局搜索"))) << names.join(u',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("设置"))) << names.join(u',').toStdString();
    QStringList cards;
    for (auto *card : wizard()->findChildren<QWidget *>(QStringLiteral("introCard")))
        if (card->isVisible())
            cards << card->accessibleName() + u'|' + card->accessibleDescription();
    // The lists are compared as a whole, so the order and the number of cards count as well as
    // their texts.
    EXPECT_EQ(cards, (QStringList{QStringLiteral("本地数据|从旧版本导入全量数据"),
                                  QStringLiteral("其它空间|从其他空间导入数据"),
                                  QStringLiteral("服务器账户|从云服务同步数据")}));
}

TEST(ImportProgressTextTest, ElapsedTimeTexts)
{
    // Seconds are dropped once hours are shown: 3 h 5 min 9 s becomes 3小时5分钟, while 61 s still
    // shows its single second.
    const std::pair<qint64, const char *> rows[] = {{59'000, "已耗时：59秒"},
                                                    {61'000, "已耗时：1分钟1秒"},
                                                    {(3 * 3600 + 5 * 60 + 9) * 1000LL, "已耗时：3小时5分钟"},
                                                    {0, "已耗时：0秒"}};
    for (const auto &[ms, text] : rows)
        EXPECT_EQ(DesktopImportProgressController::formatElapsedTime(ms), QString::fromUtf8(text));
    ImportTask running;
    running.startTime = base::DateTime::fromMs(1'000'000);
    // The clock takes microseconds and the start time milliseconds. The clock stands at 1,061,500
    // ms and the start at 1,000,000 ms, which leaves 61,500 ms for a running task.
    base::FixedClock clock(1'061'500 * 1000LL);
    DesktopImportProgressController controller(QStringLiteral("t"));
    controller.setClockForTesting(&clock);
    EXPECT_EQ(controller.shownElapsedMs(running), 61'500);
    // Once the task has ended, its stored 30,000 ms are shown. The clock still stands at 61,500 ms
    // after the start and must no longer count.
    running.endTime = base::DateTime::fromMs(1'030'000);
    running.elapsedMs = 30'000;
    EXPECT_EQ(controller.shownElapsedMs(running), 30'000);
}

// Names the two runs Light and Dark in the test output, matching the meaning of the parameter in
// the fixture.
INSTANTIATE_TEST_SUITE_P(LightAndDark, ImportPagesTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? std::string("Dark") : std::string("Light"); });

} // namespace
} // namespace tavrio::test
