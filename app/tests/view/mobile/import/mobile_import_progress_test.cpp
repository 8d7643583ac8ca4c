/*
 * Runs imports through the real DataImportCoordinator with a scripted importer and checks what the
 * progress page shows for them. The fixture's hold flag keeps an import running while the page is
 * examined, and its fail flag makes the preparation throw. Each test starts a batch, opens the
 * progress route with the returned id, and waits for the followed task to reach the state it
 * needs. Elapsed times are tested with a fixed clock and a tick made by hand, so no test waits for
 * minutes to pass.
 */
#include "app/service/import/base_importer.h"
#include "app/service/import/data_import_coordinator.h"
#include "app/service/import/space_import_source.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/tests/view/mobile/import/mobile_import_test_support.h"
#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/view/mobile/import/progress/import_progress_page.h"
#include "app/view/mobile/space/create/mobile_wizard_button.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"
#include "base/clock.h"
#include "base/error.h"
#include "base/testing/wait.h"

#include <qcoro/qcorotimer.h>

#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using base::test::wait;

// Holds the import until released, to look at a running task; fails its
// preparation when asked to.
class HeldImporter final : public BaseImporter
{
public:
    // Hold is kept by reference, so the fixture can release an import that is already running.
    // Fail is copied, so it must be set before the importer is made.
    HeldImporter(bool &hold, bool fail) : _hold(hold), _fail(fail) {}
    QCoro::Task<void> prepare() override
    {
        // The message matters: the failure test looks for it in the page's log.
        if (_fail)
            throw base::Error(QStringLiteral("源数据库无法打开"));
        co_return;
    }
    QCoro::Task<ImportResult> import() override
    {
        log(ImportLogLevel::info, QStringLiteral("开始导入"));
        log(ImportLogLevel::warning, QStringLiteral("文件不存在: /tmp/x.png"));
        log(ImportLogLevel::success, QStringLiteral("已导入 4 条笔记"));
        // With the 123 items of the test source, 0.4 gives 49.2, which the page shows as 49/123
        // next to 40%.
        updateProgress(QStringLiteral("正在导入"), 0.4);
        // Looks at the flag every 5 ms and gives up after 4000 rounds, about 20 seconds, so a test
        // that never releases it cannot hang for good.
        for (int i = 0; _hold && i < 4000; ++i)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return ImportResult::succeeded(120, {{ZoltbakDataType::note, 120}}, 3);
    }

private:
    bool &_hold;
    bool _fail;
};

class MobileImportProgress : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        f = std::make_unique<MobileShellFixture>(GetParam());
        auto &coordinator = DataImportCoordinator::instance();
        // An empty starter, so that no sync is set off by these imports.
        coordinator.setSyncStarterForTesting([] {});
        // The factory reads the fixture's members when an importer is made, so the fixture must
        // outlive every batch it starts. TearDown waits for that.
        coordinator.setImporterFactoryForTesting([this](const ImportSourcePtr &) {
            return std::unique_ptr<BaseImporter>(std::make_unique<HeldImporter>(hold, fail));
        });
    }
    void TearDown() override
    {
        // Must come before the wait: a held import can go on for 20 seconds, longer than the 10
        // allowed below.
        hold = false;
        QTRY_VERIFY_WITH_TIMEOUT(!DataImportCoordinator::instance().isRunning(), 10000);
        // A page reached on the way back (the main screen) loads in the
        // background; let that end before the services go.
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(30);
            MobileShellFixture::settle();
        }
        // The fixed clocks are locals of the test bodies, so no pointer to one may stay behind for
        // the next test.
        base::Clock::setCurrentForTesting(nullptr);
        f.reset();
    }
    void open(const QString &location)
    {
        GlobalRouteHistoryService::instance().push(nullptr, NavigationHelper::createPageItem(location));
        MobileShellFixture::settle();
    }
    // Looks at the top page afresh on each call and gives null when that is another page, so a
    // test asserts it after every open.
    ImportProgressPage *page() const { return qobject_cast<ImportProgressPage *>(f->page()); }
    QString start()
    {
        QList<ImportSourcePtr> sources{std::make_shared<SpaceImportSource>(
            QStringLiteral("s2"), QStringLiteral("旧空间"), QString(), DataStats{123}, std::nullopt)};
        // The returned id is the last part of the progress route.
        return wait(DataImportCoordinator::instance().startBatchImport(sources));
    }

    std::unique_ptr<MobileShellFixture> f;
    bool hold = true;
    bool fail = false;
};

TEST_P(MobileImportProgress, FollowsTheTaskAndToastsItsEnd)
{
    // Gives the history a page below the progress page, for the done button to return to at the
    // end.
    open(QStringLiteral("/mobile/space/list"));
    const QString id = start();
    open(QStringLiteral("/mobile/import/progress/") + id);
    ASSERT_TRUE(page());
    // The importer writes its three lines and reports 0.4 before it first suspends, so the third
    // line also tells that the progress was reported.
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [this] { return page()->controller()->followedTask() && page()->logLines().size() == 3; }, 10000));
    // Kept to show further down that nothing is toasted while the task is still running.
    const QString before = Toast::lastMessage();
    EXPECT_EQ(page()->statusLabel()->text(), QStringLiteral("正在处理数据..."));
    EXPECT_EQ(page()->percentText()->text(), QStringLiteral("40%"));
    EXPECT_EQ(page()->countText()->text(), QStringLiteral("正在导入 49/123"));
    EXPECT_FALSE(page()->doneButton()->isVisible());
    EXPECT_FALSE(page()->barDoneButton()->isVisible());
    EXPECT_EQ(page()->logLines(), (QStringList{QStringLiteral("开始导入"), QStringLiteral("文件不存在: /tmp/x.png"),
                                               QStringLiteral("已导入 4 条笔记")}));
    f->savePng(&f->window, QStringLiteral("import_progress_running"));

    // The elapsed time runs from the task's start on the page's own tick.
    base::FixedClock clock;
    // Taken from the task's own start, so the result is exact: 200,000 ms is 200 s, or 3 minutes
    // 20 seconds.
    clock.setMs(page()->controller()->followedTask()->startTime.ms() + 200'000);
    base::Clock::setCurrentForTesting(&clock);
    page()->controller()->tickForTesting();
    EXPECT_EQ(page()->elapsedText()->text(), QStringLiteral("3分钟20秒"));
    // 3,900,000 ms is 3,900 s, or 65 minutes, shown as one hour and five minutes.
    clock.setMs(page()->controller()->followedTask()->startTime.ms() + 3'900'000);
    page()->controller()->tickForTesting();
    EXPECT_EQ(page()->elapsedText()->text(), QStringLiteral("1小时5分钟"));
    // The fixed clock comes off before the import is released, so the end of the task is not timed
    // by it.
    base::Clock::setCurrentForTesting(nullptr);

    // Closing the log hides its box.
    MobileShellFixture::tap(page()->logToggle());
    EXPECT_FALSE(page()->logBox()->isVisible());
    EXPECT_EQ(page()->logToggle()->icon(), QStringLiteral("expand_more"));
    MobileShellFixture::tap(page()->logToggle());
    EXPECT_TRUE(page()->logBox()->isVisible());
    EXPECT_EQ(before, Toast::lastMessage());

    // The importer sees this at its next 5 ms look and returns its result.
    hold = false;
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [this] { return page()->controller()->followedTask()->status == ImportStatus::completed; }, 10000));
    MobileShellFixture::settle();
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("导入完成！成功 123 条，失败 3 条"));
    EXPECT_EQ(page()->statusLabel()->text(), QStringLiteral("导入完成"));
    EXPECT_EQ(page()->percentText()->text(), QStringLiteral("100%"));
    EXPECT_TRUE(page()->doneButton()->isVisible());
    EXPECT_TRUE(page()->barDoneButton()->isVisible());
    // Once ended, the elapsed time stays.
    const QString ended = page()->elapsedText()->text();
    base::FixedClock later;
    // Two hours ahead of now: an elapsed time that still ran would jump by that much at the tick.
    later.setMs(QDateTime::currentMSecsSinceEpoch() + 7'200'000);
    base::Clock::setCurrentForTesting(&later);
    page()->controller()->tickForTesting();
    EXPECT_EQ(page()->elapsedText()->text(), ended);
    base::Clock::setCurrentForTesting(nullptr);
    f->savePng(&f->window, QStringLiteral("import_progress_done"));

    // "完成" goes back to the page below.
    MobileShellFixture::tap(page()->doneButton());
    EXPECT_EQ(f->currentKey(), QStringLiteral("/mobile/space/list"));
}

TEST_P(MobileImportProgress, AnEndedTaskShowsItsStateWithoutAToastAndAFailureToasts)
{
    // The import never pauses, so it is over before its page is opened.
    hold = false;
    const QString id = start();
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return !DataImportCoordinator::instance().isRunning(); }, 10000));
    // Any toast shown on opening the page would replace this text, so finding it again proves
    // there was none.
    Toast::show(f->page(), QStringLiteral("marker"));
    open(QStringLiteral("/mobile/import/progress/") + id);
    ASSERT_TRUE(page());
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("marker"));
    EXPECT_EQ(page()->statusLabel()->text(), QStringLiteral("导入完成"));
    EXPECT_TRUE(page()->doneButton()->isVisible());

    // Set before start(), because the importer copies the flag when it is made. The throw in
    // prepare comes ahead of the hold loop.
    fail = true;
    hold = true;
    const QString failing = start();
    open(QStringLiteral("/mobile/import/progress/") + failing);
    ASSERT_TRUE(page());
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [this] { return page()->controller()->followedTask() && page()->controller()->followedTask()->isEnded(); },
        10000));
    MobileShellFixture::settle();
    EXPECT_EQ(Toast::lastMessage(), ImportProgressController::kFailed);
    EXPECT_EQ(page()->statusLabel()->text(), QStringLiteral("导入失败"));
    EXPECT_TRUE(page()->logLines().join(u'\n').contains(QStringLiteral("源数据库无法打开")));
    f->savePng(&f->window, QStringLiteral("import_progress_failed"));
}

TEST(MobileImportProgressTexts, StatusTable)
{
    const std::pair<ImportStatus, const char *> rows[] = {{ImportStatus::preparing, "准备中..."},
                                                          {ImportStatus::downloading, "正在下载数据..."},
                                                          {ImportStatus::processing, "正在处理数据..."},
                                                          {ImportStatus::uploading, "正在上传数据..."},
                                                          {ImportStatus::completed, "导入完成"},
                                                          {ImportStatus::failed, "导入失败"},
                                                          {ImportStatus::cancelled, "已取消"}};
    for (const auto &[status, text] : rows) {
        EXPECT_EQ(ImportProgressPage::statusText(status), QString::fromUtf8(text));
        // Relies on the order of the enum: the four states declared before completed are in
        // progress, while completed and those after it are ended. A new state has to be placed on
        // the right side of completed.
        EXPECT_EQ(ImportProgressPage::isInProgress(status), int(status) < int(ImportStatus::completed));
    }
    ImportTask task;
    // The success figure is taken from current and the failure figure from failed.
    task.current = 120;
    task.failed = 3;
    EXPECT_EQ(ImportProgressController::completedText(task), QStringLiteral("导入完成！成功 120 条，失败 3 条"));
}

// The suffix names the parameter, so a failing run reads as Light for false and Dark for true.
INSTANTIATE_TEST_SUITE_P(LightAndDark, MobileImportProgress, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? std::string("Dark") : std::string("Light"); });

} // namespace
} // namespace tavrio::test
