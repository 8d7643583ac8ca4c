#include "app/tests/view/settings/settings_test_support.h"

#include "app/service/log/log_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/settings/logs/logs_controller.h"
#include "app/view/desktop/settings/logs/logs_view.h"
#include "app/view/desktop/settings/logs/widgets/log_detail_dialog.h"
#include "app/view/desktop/settings/logs/widgets/log_level_filter.h"
#include "app/view/desktop/settings/logs/widgets/log_list_item.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/file/file_dialog_service.h"
#include "base/clock.h"
#include "local_store/src/database/local_database.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

using namespace tavrio;
using namespace tavrio::test;
using local_store::LogLevel;

namespace {

constexpr qint64 kBase = 1765000000000LL;

DesktopDialogHost *innerDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *host = qobject_cast<DesktopDialogHost *>(w);
        if (host && host->isVisible() && !qobject_cast<SettingsDialogHost *>(host))
            return host;
    }
    return nullptr;
}

// Answers every save dialog with one path, or cancels when it is empty.
class SaveAnswer final : public FileDialogBackend
{
public:
    QString path;
    int asked = 0;
    QString suggested;
    QCoro::Task<QStringList> openFiles(QWidget *, QString, FileFilter, bool) override { co_return {}; }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString, QString name, FileFilter) override
    {
        ++asked;
        suggested = name;
        if (path.isEmpty())
            co_return std::nullopt;
        const QString answer = path; // the member stays for the next dialog
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString) override { co_return std::nullopt; }
};

QString runJq(const QString &filter, const QString &file)
{
    QProcess jq;
    jq.start(QStringLiteral("jq"), {QStringLiteral("-r"), QStringLiteral("-c"), filter, file});
    if (!jq.waitForFinished(10000) || jq.exitCode() != 0)
        return QStringLiteral("<jq failed: ") + QString::fromUtf8(jq.readAllStandardError()) + QLatin1Char('>');
    return QString::fromUtf8(jq.readAllStandardOutput()).trimmed();
}

} // namespace

class LogsPane : public SettingsWindowTest
{
protected:
    void SetUp() override
    {
        clock.setMs(kBase + 60'000);
        base::Clock::setCurrentForTesting(&clock);
        SettingsWindowTest::SetUp();
        useSpace();
        dialogs = std::make_shared<SaveAnswer>();
        FileDialogService::setBackendForTesting(dialogs);
    }
    void TearDown() override
    {
        while (DesktopDialogHost *host = innerDialog()) {
            host->dismiss();
            settle();
        }
        SettingsWindowTest::TearDown();
        FileDialogService::resetForTesting();
        LogServiceImpl::resetForTesting();
        base::Clock::setCurrentForTesting(nullptr);
    }
    void useSpace(const QString &folder = QStringLiteral("space"))
    {
        LogServiceImpl::resetForTesting();
        SpaceConfig space;
        space.uuid = QStringLiteral("sp");
        space.storagePath = home.file(folder);
        base::test::wait(SpaceConfigService::instance().addConfig(space));
        base::test::wait(SpaceConfigService::instance().updateCurrentSpace(QStringLiteral("sp")));
    }
    struct Row
    {
        const char *level;
        QString message;
        std::optional<QString> module;
        std::optional<QString> stack;
        std::optional<QString> extra;
    };
    // Rows written straight into the table, the first the newest.
    void seed(const std::vector<Row> &rows)
    {
        auto db = base::test::wait(local_store::LocalDatabase::getInstance(
            base::test::wait(SpaceUtil::getDatabasePath(QStringLiteral("sp")))));
        auto job = [rows](SQLite::Database &d) {
            SQLite::Transaction tx(d);
            SQLite::Statement st(d, "INSERT INTO system_log(uuid, spaceId, level, message, module, stackTrace, "
                                    "timestamp, extra, createTime) VALUES(?,?,?,?,?,?,?,?,?)");
            int i = 0;
            for (const Row &row : rows) {
                const auto bindText = [&st](int index, const std::optional<QString> &text) {
                    if (text)
                        st.bind(index, text->toStdString());
                    else
                        st.bind(index);
                };
                st.bind(1, "row-" + std::to_string(i));
                st.bind(2, "sp");
                st.bind(3, row.level);
                st.bind(4, row.message.toStdString());
                bindText(5, row.module);
                bindText(6, row.stack);
                st.bind(7, static_cast<int64_t>(kBase - i * 1000));
                bindText(8, row.extra);
                st.bind(9, static_cast<int64_t>(kBase - i * 1000));
                st.exec();
                st.reset();
                ++i;
            }
            tx.commit();
        };
        base::test::wait(db->run(std::move(job)));
    }
    void seedMany(int count)
    {
        std::vector<Row> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back({i % 3 == 0 ? "ERROR" : "WARNING", QStringLiteral("消息 %1").arg(i),
                            i % 2 ? std::optional<QString>(QStringLiteral("Sync")) : std::nullopt, std::nullopt,
                            std::nullopt});
        seed(rows);
    }
    LogsView *openLogs()
    {
        open(QStringLiteral("日志"));
        LogsView *logs = pane<LogsView>();
        EXPECT_TRUE(logs);
        if (logs)
            EXPECT_TRUE(waitUntil([logs] { return !logs->paneController()->isLoading(); }, 5000));
        settle();
        return logs;
    }
    LogsController *logsController() const { return controller()->pane<LogsController>(QStringLiteral("日志")); }
    bool waitLoaded()
    {
        const bool done = waitUntil([this] { return !logsController()->isLoading(); }, 5000);
        settle();
        return done;
    }

    base::FixedClock clock;
    base::test::TempHome home;
    std::shared_ptr<SaveAnswer> dialogs;
};

TEST_F(LogsPane, PagesOf50ThenTheRestAndNoMoreButton)
{
    seedMany(120);
    LogsView *logs = openLogs();
    ASSERT_TRUE(logs);
    for (int expected : {50, 100, 120}) {
        EXPECT_EQ(int(logsController()->logs().size()), expected);
        EXPECT_EQ(logs->countLabel()->text(), QStringLiteral("共 %1 条日志").arg(expected));
        if (expected < 120) {
            ASSERT_TRUE(logs->loadMoreButton());
            EXPECT_EQ(logs->loadMoreButton()->text(), LogsView::Texts::loadMore);
            QTest::mouseClick(logs->loadMoreButton(), Qt::LeftButton);
            ASSERT_TRUE(waitLoaded());
        }
    }
    EXPECT_FALSE(logs->loadMoreButton());
    EXPECT_FALSE(logsController()->hasMore());
    EXPECT_EQ(logsController()->currentOffset(), 120);
}

TEST_F(LogsPane, LevelAndKeywordFiltersReloadFromTheStart)
{
    seed({{"ERROR", QStringLiteral("磁盘已满"), QStringLiteral("Storage"), std::nullopt, std::nullopt},
          {"WARNING", QStringLiteral("slow sync"), std::nullopt, QStringLiteral("at SyncRunner::run"), std::nullopt},
          {"WARNING", QStringLiteral("其他"), QStringLiteral("Net"), std::nullopt, std::nullopt}});
    LogsView *logs = openLogs();
    ASSERT_TRUE(logs);
    ASSERT_EQ(logs->rows().size(), 3u);
    EXPECT_TRUE(logs->columnHeader());
    EXPECT_EQ(logs->rows()[1]->moduleText(), QStringLiteral("-"));

    struct Case
    {
        QString keyword;
        int rows;
    };
    // Message, module and stack trace, any case.
    for (const Case &c : std::vector<Case>{{QStringLiteral("SYNCRUNNER"), 1}, {QStringLiteral("storage"), 1},
                                           {QStringLiteral("不存在"), 0}, {QString(), 3}}) {
        logs->searchField()->clear();
        typeText(logs->searchField(), c.keyword);
        ASSERT_TRUE(waitLoaded());
        EXPECT_EQ(int(logs->rows().size()), c.rows) << c.keyword.toStdString();
    }
    typeText(logs->searchField(), QStringLiteral("不存在"));
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(logs->emptyState());
    EXPECT_FALSE(logs->loadMoreButton());

    QTest::mouseClick(logs->filterButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(logs->levelFilter());
    EXPECT_EQ(logs->filterButton()->toolTip(), LogsView::Texts::collapse);
    QTest::mouseClick(logs->levelFilter()->button(LogLevel::warning), Qt::LeftButton);
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(logsController()->filterState().level, LogLevel::warning);
    EXPECT_EQ(logsController()->filterState().keyword, QStringLiteral("不存在"));
    // 全部 drops the keyword as well; the field keeps its text.
    QTest::mouseClick(logs->levelFilter()->button(std::nullopt), Qt::LeftButton);
    ASSERT_TRUE(waitLoaded());
    EXPECT_FALSE(logsController()->filterState().hasActiveFilter());
    EXPECT_EQ(logs->rows().size(), 3u);
    EXPECT_EQ(logs->searchField()->text(), QStringLiteral("不存在"));
}

TEST_F(LogsPane, ExportMatchesTheGoldenFileAndJqReadsIt)
{
    LogsView *logs = openLogs();
    ASSERT_TRUE(logs);
    const QString out = home.file(QStringLiteral("export.json"));

    dialogs->path.clear();
    Toast::show(nullptr, QString());
    QTest::mouseClick(logs->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return dialogs->asked == 1; }, 3000));
    settle();
    EXPECT_TRUE(Toast::lastMessage().isEmpty()) << "a cancelled save says nothing";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tavrio_logs_\\d{8}_\\d{6}\\.json$")).match(dialogs->suggested).hasMatch());

    dialogs->path = out;
    QTest::mouseClick(logs->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return Toast::lastMessage() == LogsController::kExported; }, 5000));
    QFile empty(out);
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    EXPECT_EQ(empty.readAll().trimmed(), "[]");
    empty.close();

    seed({{"WARNING", QStringLiteral("第一行\t\"引号\"\\\x01"), QStringLiteral("Sync"), QStringLiteral("a\nb"),
           QStringLiteral("{\"n\":\"1\"}")},
          {"ERROR", QStringLiteral("second"), std::nullopt, std::nullopt, std::nullopt}});
    Toast::show(nullptr, QString());
    QTest::mouseClick(logs->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return Toast::lastMessage() == LogsController::kExported; }, 5000))
        << dialogs->asked << Toast::lastMessage().toStdString();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QFile golden(qEnvironmentVariable("TAVRIO_SOURCE_DIR") + QStringLiteral("/app/tests/view/settings/golden/logs_export.json"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()).trimmed(), QString::fromUtf8(golden.readAll()).trimmed());

    EXPECT_EQ(runJq(QStringLiteral(".[0] | keys_unsorted | join(\",\")"), out),
              QStringLiteral("id,uuid,spaceId,level,message,stackTrace,module,timestamp,extra,userId,deleted,"
                             "deleteTime,createBy,createTime,updateBy,updateTime"));
    EXPECT_EQ(runJq(QStringLiteral("[.[].level] | join(\",\")"), out), QStringLiteral("WARNING,ERROR"));
    EXPECT_EQ(runJq(QStringLiteral(".[0].extra | type"), out), QStringLiteral("string"));
    EXPECT_EQ(runJq(QStringLiteral(".[0].extra | fromjson | .n"), out), QStringLiteral("1"));
    EXPECT_EQ(runJq(QStringLiteral(".[0].message | explode | map(select(. < 32)) | length"), out),
              QStringLiteral("2"));
    // The row says WARN, the export WARNING.
    logs->searchField()->setText(QStringLiteral("x"));
    logs->searchField()->clear();
    ASSERT_TRUE(waitLoaded());
    ASSERT_EQ(logs->rows().size(), 2u);
    EXPECT_TRUE(logs->rows()[0]->accessibleName().startsWith(QStringLiteral("WARN ")));
}

TEST_F(LogsPane, ClearAsksFirstAndOnlyYesDeletes)
{
    seedMany(3);
    LogsView *logs = openLogs();
    ASSERT_TRUE(logs);
    for (bool confirm : {false, true}) {
        Toast::show(nullptr, QString());
        QTest::mouseClick(logs->clearButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return innerDialog() != nullptr; }, 3000));
        settle();
        auto *question = qobject_cast<DesktopConfirmDialog *>(innerDialog()->dialog());
        ASSERT_TRUE(question);
        EXPECT_EQ(question->confirmButton()->text(), LogsController::kClearTitle);
        if (confirm) {
            QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([] { return Toast::lastMessage() == LogsController::kCleared; }, 5000));
            settle();
            EXPECT_TRUE(logs->rows().empty());
            ASSERT_TRUE(logs->emptyState());
        } else {
            innerDialog()->dismiss(); // closed outside: no
            ASSERT_TRUE(waitUntil([] { return innerDialog() == nullptr; }, 3000));
            settle();
            EXPECT_EQ(logs->rows().size(), 3u);
            EXPECT_EQ(base::test::wait(LogServiceImpl::getInstance(QStringLiteral("sp")).queryLogs(std::nullopt, 10))
                          .size(),
                      3);
        }
    }
}

TEST_F(LogsPane, WidthSwitchesTableAndCardsAndTheDetailOpens)
{
    for (bool dark : {false, true}) {
        start(dark);
        useSpace(QStringLiteral("space-") + (dark ? QStringLiteral("dark") : QStringLiteral("light")));
        seed({{"ERROR", QStringLiteral("同步失败: 连接被拒绝"), QStringLiteral("SyncService"),
               QStringLiteral("#0 SyncRunner::run\n#1 main"), std::nullopt},
              {"WARNING", QStringLiteral("磁盘空间不足"), std::nullopt, std::nullopt, std::nullopt},
              {"INFO", QStringLiteral("已连接"), QStringLiteral("Lan"), std::nullopt, std::nullopt},
              {"DEBUG", QStringLiteral("心跳"), QStringLiteral("Lan"), std::nullopt, std::nullopt}});
        LogsView *logs = openLogs();
        ASSERT_TRUE(logs);
        QTest::mouseClick(logs->filterButton(), Qt::LeftButton);
        settle();
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_GE(logs->width(), LogsView::kWideWidth) << logs->width();
        EXPECT_TRUE(logs->columnHeader());
        EXPECT_TRUE(logs->levelFilter()->isSegmented());
        EXPECT_TRUE(saveGalleryPng(*openSettingsHost(), QStringLiteral("settings_logs_wide_") + theme));

        logs->rows()[0]->setFocus();
        QTest::keyClick(logs->rows()[0], Qt::Key_Return);
        ASSERT_TRUE(waitUntil([] { return innerDialog() != nullptr; }, 3000));
        settle();
        EXPECT_TRUE(saveGalleryPng(*innerDialog(), QStringLiteral("settings_logs_detail_") + theme));
        innerDialog()->dismiss();
        ASSERT_TRUE(waitUntil([] { return innerDialog() == nullptr; }, 3000));

        logs->setFixedWidth(LogsView::kWideWidth - 1);
        settle();
        EXPECT_FALSE(logs->columnHeader());
        EXPECT_FALSE(logs->rows()[0]->isWide());
        EXPECT_TRUE(saveGalleryPng(*logs, QStringLiteral("settings_logs_narrow_") + theme));
        SettingsDialogHost *host = openSettingsHost();
        host->dismiss();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
