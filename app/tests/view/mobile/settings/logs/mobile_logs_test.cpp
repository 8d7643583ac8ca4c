/*
 * Drives the mobile log viewer from real rows in the log table to what the user sees, exports or
 * clears. A test first seeds rows, then opens the view, then taps widgets and waits until the
 * controller has settled on the expected filter before it checks anything, because loads run
 * asynchronously. Expected counts and texts follow from the seeding arithmetic, so a change there
 * shifts numbers throughout. Export goes through a scripted file dialog, and its results are read
 * back with external tools. The last toast and the dialog backend are reached through static
 * calls, which is why tests set or reset them explicitly.
 */
#include "app/service/log/log_service_impl.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/view/mobile/search/mobile_search_field.h"
#include "app/view/mobile/search/mobile_search_pages.h"
#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"
#include "app/view/mobile/settings/logs/mobile_log_detail_page.h"
#include "app/view/mobile/settings/logs/mobile_log_level_filter.h"
#include "app/view/mobile/settings/logs/mobile_log_list_item.h"
#include "app/view/mobile/settings/logs/mobile_logs_texts.h"
#include "app/view/mobile/settings/logs/mobile_logs_view.h"
#include "app/view/mobile/settings/mobile_settings_controller.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/file/file_dialog_service.h"
#include "local_store/src/services/local_system_log_service.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QVBoxLayout>

namespace tavrio::test {
namespace {

namespace ltexts = mobile_logs_texts;
using local_store::LogLevel;

// Stands in for the system file dialogs: saving gets a prepared answer at once, while opening
// files or picking a folder yields nothing.
class LogExportDialogs final : public FileDialogBackend
{
public:
    // The path to hand out; nullopt plays the user cancelling the dialog.
    std::optional<QString> answer;
    QStringList suggested;
    QCoro::Task<QStringList> openFiles(QWidget *, QString, FileFilter, bool) override { co_return {}; }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString, QString name, FileFilter filter) override
    {
        // Recorded even when the answer is a cancel, so a test can check both how often it was
        // asked and the proposed name.
        suggested << name;
        EXPECT_EQ(filter.extensions, QStringList{QStringLiteral("json")});
        // The answer is copied, so the member still holds the path when the test reads the
        // exported file.
        std::optional<QString> chosen = answer;
        co_return chosen;
    }
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString) override { co_return std::nullopt; }
};

// The current space's log, seeded row by row through the real log table, in a
// 390 × 844 window.
class MobileLogsTest : public NotePageTest
{
protected:
    // The window goes first and takes the view inside it along, so nothing on screen still uses
    // the log service when the base fixture tears down. `view` dangles from here on.
    void TearDown() override
    {
        window.reset();
        settle();
        NotePageTest::TearDown();
    }

    // Rows i = 0..count-1, newest last; every fifth an error, every third in module "Sync".
    void seed(int count)
    {
        // Looked up by database path, so the rows land in the same database the viewer reads.
        auto &repo = local_store::LocalSystemLogService::getInstance(databasePath());
        // Recent: the service drops rows older than a week when it starts.
        const qint64 base = seedBase();
        for (int i = 0; i < count; ++i) {
            local_store::SystemLog log;
            log.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            log.spaceId = spaceId;
            // With 65 rows the errors are 0, 5, ..., 60, which makes 13; the other 52 are
            // warnings. No row has another level.
            log.level = i % 5 == 0 ? LogLevel::error : LogLevel::warning;
            // Without "alpha" the text keeps its trailing blank: row 64 reads "第 64 条 ", and the
            // expected strings below include that blank.
            log.message = QStringLiteral("第 %1 条 %2").arg(i).arg(i % 7 == 0 ? QStringLiteral("alpha") : QString());
            if (i % 3 == 0)
                log.module = QStringLiteral("Sync");
            // Just the newest row gets a stack trace, so the first item of the list is the one to
            // open for checking it.
            if (i == count - 1)
                log.stackTrace = QStringLiteral("#0 main\n#1 start");
            // One second between rows gives distinct timestamps, so newest first is a single
            // well-defined order.
            log.timestamp = base::DateTime::fromMs(base + i * 1000);
            log.createTime = log.timestamp;
            log.updateTime = log.timestamp;
            // Each insert is waited for, so the rows are in the table when seed() returns and the
            // view may be opened straight away.
            base::test::wait(repo.insertLog(log));
        }
    }

    // An hour ago, cut to a whole second by the integer division: 1,700,003,600,789 becomes
    // 1,700,000,000,789 and then 1,700,000,000,000. Being static it is computed once, so a test
    // can derive the same row times that seed() wrote.
    static qint64 seedBase()
    {
        static const qint64 base = (QDateTime::currentMSecsSinceEpoch() - 3'600'000) / 1000 * 1000;
        return base;
    }

    // Shows the view in a new window and returns once its first page is in. Rows have to be seeded
    // before this call to be part of that page.
    MobileLogsView *open()
    {
        window = std::make_unique<QWidget>();
        window->resize(390, 844);
        window->show();
        // The result is deliberately unused: where exposure is not reported, the test goes on
        // after five seconds instead of failing.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(window.get(), 5000);
        view = MobileLogsView::open(window.get());
        EXPECT_TRUE(view);
        EXPECT_TRUE(waitUntil([this] { return settled(); }));
        return view;
    }

    MobileLogsController *ctl() const { return view->controller(); }
    // Not loading is not enough, since that also holds before the first load starts. A page counts
    // as answered when it brought rows, ended the paging (an empty table has offset 0 but no more)
    // or failed. After a filter change the old state may still satisfy this, so tests check the
    // filter as well.
    bool settled() const { return !ctl()->isLoading() && (ctl()->offset() > 0 || !ctl()->hasMore() || ctl()->error()); }
    void scrollToEnd()
    {
        QScrollBar *bar = view->list()->verticalScrollBar();
        // Gives the layout time to take in newly added rows; otherwise the maximum read next could
        // be that of the shorter list.
        QTest::qWait(10);
        bar->setValue(bar->maximum());
    }
    static void tap(QWidget *widget)
    {
        // Leaves just this helper when the widget is null; the failure is recorded, but the
        // calling test runs on.
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    std::unique_ptr<QWidget> window;
    // Not owned: it points into `window` and is valid as long as that window lives.
    MobileLogsView *view = nullptr;
};

// 65 rows make pages of 30, 30 and 5. The window is built by hand here because the view has to
// come from the settings controller instead of open().
TEST_F(MobileLogsTest, PagesThirtyThirtyFiveAsTheListNearsItsEnd)
{
    seed(65);
    // The settings page's 系统日志 row opens the viewer over the window.
    registerMobileSearchPages();
    window = std::make_unique<QWidget>();
    window->resize(390, 844);
    window->show();
    MobileSettingsController settings;
    settings.navigateToLogs(window.get());
    view = window->findChild<MobileLogsView *>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitUntil([this] { return settled(); }));

    EXPECT_EQ(view->items().size(), 30);
    EXPECT_EQ(ctl()->offset(), 30);
    EXPECT_TRUE(ctl()->hasMore());
    // While more rows may exist the list ends in an extra item that items() does not count, hence
    // 30 items and a visible trailing one.
    EXPECT_TRUE(view->trailingItem()->isVisible()) << "one more item while more may exist";
    EXPECT_EQ(view->items().first()->row().message, QStringLiteral("第 64 条 "));
    // Row 64 lies 64 seconds after the base, and the label is expected in local time.
    EXPECT_EQ(view->items().first()->timeText(),
              QDateTime::fromMSecsSinceEpoch(seedBase() + 64'000).toString(QStringLiteral("MM-dd HH:mm:ss")));
    EXPECT_FALSE(view->countLine()->isVisible());

    // Polls until exactly 60 rows are in. The offset is checked before scrolling, so reaching 60
    // ends the loop without asking for the next page, and no scroll is sent while a load is still
    // running.
    ASSERT_TRUE(waitUntil([this] {
        if (!ctl()->isLoading() && ctl()->offset() == 60)
            return true;
        if (!ctl()->isLoading())
            scrollToEnd();
        return false;
    }));
    EXPECT_EQ(view->items().size(), 60);
    // The same loop for the last page, which brings the remaining 5 rows.
    ASSERT_TRUE(waitUntil([this] {
        if (!ctl()->isLoading() && ctl()->offset() == 65)
            return true;
        if (!ctl()->isLoading())
            scrollToEnd();
        return false;
    }));
    EXPECT_EQ(view->items().size(), 65);
    EXPECT_FALSE(ctl()->hasMore()) << "a short page ends the paging";
    EXPECT_FALSE(view->trailingItem()->isVisible());
    scrollToEnd();
    // There is no event to wait for when nothing should happen, so a stray load gets a short time
    // to show itself in the offset.
    QTest::qWait(30);
    EXPECT_EQ(ctl()->offset(), 65) << "no load past the end";

    // A row opens its detail page above the list; back closes it.
    tap(view->items().first());
    // A guarded pointer, because the page may be deleted on closing; the wait below accepts either
    // deleted or hidden.
    QPointer<MobileLogDetailPage> detail = window->findChild<MobileLogDetailPage *>();
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->stackText()) << "the newest row has a stack trace";
    EXPECT_TRUE(detail->moduleEntry() == nullptr) << "row 64 has no module";
    // Takes the first button found in the top bar as the back button.
    tap(detail->topBar()->findChild<QAbstractButton *>());
    ASSERT_TRUE(waitUntil([&] { return !detail || !detail->isVisible(); }));
    EXPECT_TRUE(view->isVisible()) << "back returns to the list";
}

// Walks through the filters one after another, each step starting from the state the previous one
// left: level, level and keyword, level again, and none.
TEST_F(MobileLogsTest, LevelChipKeywordAndClearingFilters)
{
    seed(65);
    open();
    tap(view->levelFilter()->chip(LogLevel::error));
    ASSERT_TRUE(waitUntil([this] { return settled() && ctl()->filter().level == LogLevel::error; }));
    EXPECT_EQ(ctl()->rows().size(), 13);
    for (const auto &row : ctl()->rows())
        EXPECT_EQ(row.level, LogLevel::error);
    EXPECT_TRUE(view->countLine()->isVisible());
    EXPECT_EQ(view->countText(), QStringLiteral("共 13 条日志"));

    // Typed in capitals while the rows hold "alpha". The filter keeps the text as typed, so the
    // wait compares with capitals, and the match itself must ignore case.
    QTest::keyClicks(view->searchField(), QStringLiteral("ALPHA"));
    ASSERT_TRUE(waitUntil([this] { return settled() && ctl()->filter().keyword == QStringLiteral("ALPHA"); }));
    // Errors are rows 0, 5, ..., 60; alpha every seventh: 0, 35.
    EXPECT_EQ(ctl()->rows().size(), 2) << "keyword matched in lower case";
    EXPECT_EQ(view->countText(), QStringLiteral("共 2 条日志")) << "counts the rows shown";

    // Emptying the field drops the keyword and keeps the level.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(view->searchField(), Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([this] { return settled() && !ctl()->filter().keyword; }));
    EXPECT_EQ(ctl()->filter().level, LogLevel::error);
    // Back to the 13 errors: the five Backspaces removed the five letters of ALPHA.
    EXPECT_EQ(ctl()->rows().size(), 13);

    QTest::keyClicks(view->searchField(), QStringLiteral("sync"));
    ASSERT_TRUE(waitUntil([this] { return settled() && ctl()->filter().keyword; }));
    // Errors in module "Sync" are rows 0, 15, 30, 45 and 60. No message contains "sync", so a hit
    // can come only from the module.
    EXPECT_GT(ctl()->rows().size(), 0) << "the module matches too";
    // Deselecting the level chip clears the keyword as well.
    tap(view->levelFilter()->chip(LogLevel::error));
    ASSERT_TRUE(waitUntil([this] { return settled() && !ctl()->filter().hasActiveFilter(); }));
    // 30 is a full first page again, not the total of 65.
    EXPECT_EQ(ctl()->rows().size(), 30);

    // No debug row is seeded, so the filter matches nothing, and the empty text must speak of no
    // match instead of no logs.
    tap(view->levelFilter()->chip(LogLevel::debug));
    ASSERT_TRUE(waitUntil([this] { return settled() && ctl()->filter().level == LogLevel::debug; }));
    EXPECT_TRUE(view->emptyView()->isVisible());
    EXPECT_EQ(view->emptyText(), ltexts::kNoMatch);
    ASSERT_TRUE(view->emptyClearButton()->isVisible());
    tap(view->emptyClearButton());
    ASSERT_TRUE(waitUntil([this] { return settled() && !ctl()->filter().hasActiveFilter(); }));
    EXPECT_EQ(ctl()->rows().size(), 30);
}

// Guards against a slow answer to an old filter being added to the rows of a newer one.
TEST_F(MobileLogsTest, OnlyTheNewestFirstPageLoadLands)
{
    seed(65);
    open();
    // Two first-page loads in flight at once; both answer, the older first.
    auto older = ctl()->filterByLevel(LogLevel::error);
    // Started before the first task is waited for, so the two loads overlap.
    auto newer = ctl()->clearFilters();
    finishWithin(std::move(older));
    finishWithin(std::move(newer));
    EXPECT_EQ(ctl()->offset(), 30) << "the superseded load adds nothing to the offset";
    EXPECT_EQ(ctl()->rows().size(), 30);
    // The error page has 13 rows, fewer than 30. Had it landed, the offset would be 43 if both
    // were added, and the paging could have ended.
    EXPECT_TRUE(ctl()->hasMore());
    EXPECT_FALSE(ctl()->isLoading());
}

TEST_F(MobileLogsTest, ExportWritesTheLevelsRowsAsIndentedJson)
{
    // Checked before seeding, so a machine without the tool skips without doing the work.
    if (QStandardPaths::findExecutable(QStringLiteral("jq")).isEmpty())
        GTEST_SKIP() << "jq is not installed";
    seed(65);
    auto dialogs = std::make_shared<LogExportDialogs>();
    QTemporaryDir dir;
    dialogs->answer = dir.filePath(QStringLiteral("logs.json"));
    FileDialogService::setBackendForTesting(dialogs);
    open();
    // A keyword is set on purpose together with the level, to show that the export follows one and
    // ignores the other.
    QTest::keyClicks(view->searchField(), QStringLiteral("alpha"));
    tap(view->levelFilter()->chip(LogLevel::error));
    ASSERT_TRUE(waitUntil([this] { return settled() && ctl()->filter().level == LogLevel::error; }));
    tap(view->exportButton());
    // The toast is the sign that the file has been written; reading it sooner could find it
    // missing or incomplete.
    ASSERT_TRUE(waitUntil([] { return Toast::lastMessage() == ltexts::kExported; }));
    ASSERT_EQ(dialogs->suggested.size(), 1);
    // Eight digits, an underscore and six digits, so the pattern holds whatever the time of the
    // run.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tavrio_logs_\\d{8}_\\d{6}\\.json$"))
                    .match(dialogs->suggested.first())
                    .hasMatch());

    // Runs one filter over the exported file. The compact option keeps the result on a single
    // line, and trimming drops the final newline, so plain strings can be compared.
    const auto jq = [&](const QString &filter) {
        QProcess p;
        p.start(QStringLiteral("jq"), {QStringLiteral("-c"), filter, *dialogs->answer});
        EXPECT_TRUE(p.waitForFinished(10'000));
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    EXPECT_EQ(jq(QStringLiteral("length")), QStringLiteral("13")) << "the level applies, the keyword does not";
    EXPECT_EQ(jq(QStringLiteral("[.[].level] | unique")), QStringLiteral("[\"ERROR\"]"));
    // keys_unsorted reports the keys in file order, while plain keys would sort them and hide a
    // changed order.
    EXPECT_EQ(
        jq(QStringLiteral(".[0] | keys_unsorted")),
        QStringLiteral("[\"id\",\"uuid\",\"spaceId\",\"level\",\"message\",\"stackTrace\",\"module\",\"timestamp\","
                       "\"extra\",\"userId\",\"deleted\",\"deleteTime\",\"createBy\",\"createTime\",\"updateBy\","
                       "\"updateTime\"]"));
    // The highest error row is 60, and 60 is no multiple of 7, so its message has no "alpha".
    EXPECT_EQ(jq(QStringLiteral(".[0].message")), QStringLiteral("\"第 60 条 \"")) << "newest first";
    EXPECT_EQ(jq(QStringLiteral("[.[].timestamp] == ([.[].timestamp] | sort | reverse)")), QStringLiteral("true"));
    // Read as raw text, because jq parses the file and says nothing about its indentation.
    QFile file(*dialogs->answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GT(lines.size(), 3);
    EXPECT_EQ(lines[0], QByteArray("["));
    EXPECT_EQ(lines[1], QByteArray("  {")) << "two blanks of indent";
    EXPECT_TRUE(lines[2].startsWith("    \"id\": "));

    // Cancelled: nothing happens, no toast.
    Toast::show(window.get(), QStringLiteral("-"));
    // From here the dialog answers as cancelled. The "-" toast shown before is a marker: if it is
    // still the last message afterwards, no other toast appeared.
    dialogs->answer.reset();
    tap(view->exportButton());
    QTest::qWait(30);
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("-"));
    // Takes the scripted dialogs out again so that later tests do not get them.
    FileDialogService::resetForTesting();
}

// 1 seeded and 10,050 bulk rows make 10,051, so the limit has to cut off 51.
TEST_F(MobileLogsTest, ExportStopsAtTenThousandRows)
{
    if (QStandardPaths::findExecutable(QStringLiteral("jq")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        GTEST_SKIP() << "jq or sqlite3 is not installed";
    // Goes through the service first, so the database file and its table are in place before the
    // shell inserts into them.
    seed(1);
    // 10,050 more rows in one transaction through the sqlite3 shell.
    QProcess sql;
    // Bulk row i is stamped i milliseconds before the base, so the timestamps differ and even the
    // oldest is only about ten seconds older than the seeded row.
    sql.start(QStringLiteral("sqlite3"),
              {databasePath(),
               QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10050) "
                              "INSERT INTO system_log (uuid, spaceId, level, message, timestamp, deleted) "
                              "SELECT 'u' || i, '%1', 'WARNING', 'bulk ' || i, %2 - i, 0 FROM n;")
                   .arg(spaceId)
                   .arg(seedBase())});
    ASSERT_TRUE(sql.waitForFinished(30'000));
    ASSERT_EQ(sql.exitCode(), 0) << sql.readAllStandardError().toStdString();
    auto dialogs = std::make_shared<LogExportDialogs>();
    QTemporaryDir dir;
    dialogs->answer = dir.filePath(QStringLiteral("all.json"));
    FileDialogService::setBackendForTesting(dialogs);
    open();
    tap(view->exportButton());
    ASSERT_TRUE(waitUntil([] { return Toast::lastMessage() == ltexts::kExported; }, 20'000));
    QProcess p;
    p.start(QStringLiteral("jq"), {QStringLiteral("length"), *dialogs->answer});
    ASSERT_TRUE(p.waitForFinished(20'000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("10000"));
    FileDialogService::resetForTesting();
}

TEST_F(MobileLogsTest, ClearAsksFirstAndEmptiesTheList)
{
    seed(12);
    open();
    // Waits for the dialog to show, then clicks the button with the given text. It returns right
    // after the click, since that may destroy the buttons the loop is walking over.
    const auto answer = [&](const QString &button) {
        DesktopDialogHost *host = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            host = window->findChild<DesktopDialogHost *>();
            return host && host->isVisible();
        }));
        if (!host)
            return;
        for (auto *b : host->findChildren<QPushButton *>())
            if (b->text() == button) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << button.toStdString();
    };
    // The cancelled round comes first, because the confirmed one leaves no rows to prove that
    // cancelling kept them.
    tap(view->clearButton());
    answer(ltexts::kCancel);
    QTest::qWait(30);
    EXPECT_EQ(ctl()->rows().size(), 12) << "取消 deletes nothing";
    tap(view->clearButton());
    answer(ltexts::kConfirmTitle);
    ASSERT_TRUE(waitUntil([] { return Toast::lastMessage() == ltexts::kCleared; }));
    EXPECT_TRUE(ctl()->rows().isEmpty());
    EXPECT_TRUE(view->emptyView()->isVisible());
    // No filter is active, so the text is the one for an empty log.
    EXPECT_EQ(view->emptyText(), ltexts::kNoLogs);
    EXPECT_FALSE(view->countLine()->isVisible());
    // Asks the service itself, since an empty list on screen would not prove that the rows are
    // gone from the table.
    const auto left = base::test::wait(LogServiceImpl::getInstance(spaceId).queryLogs(std::nullopt, 100, 0));
    EXPECT_TRUE(left.isEmpty());
}

// The parameter chooses the dark theme when true.
class MobileLogsPictures : public MobileLogsTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(MobileLogsPictures, ListAndDetail)
{
    const bool dark = GetParam();
    useTheme(dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    // Of the 8 rows, 0 and 5 are errors and the other 6 warnings, so the filtered picture shows
    // six items.
    seed(8);
    open();
    tap(view->levelFilter()->chip(LogLevel::warning));
    ASSERT_TRUE(waitUntil([this] { return settled() && ctl()->filter().level == LogLevel::warning; }));
    QTest::qWait(20);
    EXPECT_TRUE(ui_kit::test::saveGallery(window.get(), QStringLiteral("mobile_logs_list") + suffix));
    // A second tap on the selected chip clears it. The first item is then row 7, the one with the
    // stack trace, which gives the detail picture something to show.
    tap(view->levelFilter()->chip(LogLevel::warning));
    ASSERT_TRUE(waitUntil([this] { return settled() && !ctl()->filter().level; }));
    tap(view->items().first());
    ASSERT_TRUE(window->findChild<MobileLogDetailPage *>());
    QTest::qWait(20);
    EXPECT_TRUE(ui_kit::test::saveGallery(window.get(), QStringLiteral("mobile_logs_detail") + suffix));
}

INSTANTIATE_TEST_SUITE_P(Themes, MobileLogsPictures, ::testing::Bool());

} // namespace
} // namespace tavrio::test
