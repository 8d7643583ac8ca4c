#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/tests/widgets/status_bar/storage_answers.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "app/widgets/status_bar/global_status_bar_controller.h"
#include "app/widgets/status_bar/sync_list_popup.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QFile>
#include <QTest>
#include <QUrl>

namespace tavrio::test {

using base::test::wait;
using Request = backup::test::ScriptedHttpServer::Request;
using Reply = backup::test::ScriptedHttpServer::Reply;

namespace {

QString pathOf(const Request &request)
{
    return QUrl::fromPercentEncoding(request.target);
}

Reply refusal(int status)
{
    return Reply{status, "<html><body>" + QByteArray::number(status) + "</body></html>", {}};
}

// What the timed read of B meets among A's messages, and the reason it gives.
struct TimedReadCell
{
    const char *name;
    const char *suffix; // of the object's path under A's messages
    int status;
    const char *object; // in the reason: the object
    const char *cause;  // in the reason: what happened
};

const TimedReadCell kTimedReadCells[] = {
    {"MessageChecksumMissing", ".gz.sha256", 404, "的消息文件", "不存在（404"},
    {"MessageServerError", ".gz", 500, "的消息文件", "存储服务出错（500"},
    {"LockForbidden", "/msg.lock", 403, "msg.lock", "无权访问（403"},
};

} // namespace

// Two homes through the fault proxy in front of the rclone WebDAV server.
class BackgroundReadsTest : public ProxiedWebDavHomesTest
{
protected:
    bool allCompleted(const QString &space)
    {
        for (const SyncTask &task : tasks(space)) {
            if (task.status != SyncTaskStatus::completed)
                return false;
        }
        return true;
    }
};

class TimedReadTest : public BackgroundReadsTest, public ::testing::WithParamInterface<TimedReadCell>
{
};

// The read every few seconds that nobody starts: while it cannot read A's
// note, B's status bar reads failed with why, in one row however many reads
// fail; once the storage answers, a timed read brings the note and the
// failure settles, with nothing pressed.
TEST_P(TimedReadTest, FailureReadsOnTheStatusBarAndSettlesOnceMended)
{
    const TimedReadCell cell = GetParam();
    if (!setUpHomes())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    const QString title = QStringLiteral("定时读取测试");
    const QString messages = QStringLiteral("/messages/") + a;
    proxy->setFault([cell, messages](const Request &request) -> std::optional<Reply> {
        const QString path = pathOf(request);
        if (request.method == "GET" && path.contains(messages) && path.endsWith(QLatin1String(cell.suffix)))
            return refusal(cell.status);
        return std::nullopt;
    });
    const QString note = createNote(a, title);
    ASSERT_FALSE(note.isEmpty());
    StatusBarWindow shown(b);

    ASSERT_TRUE(driveUntil([&] { return proxy->faults() >= 2 && !shown.bar->controller()->failureReason().isEmpty(); }))
        << "no failure shown after " << proxy->faults() << " refused reads";
    const QString reason = shown.bar->controller()->failureReason();
    EXPECT_TRUE(reason.contains(QString::fromUtf8(cell.object)) && reason.contains(QString::fromUtf8(cell.cause)))
        << reason.toStdString();
    EXPECT_TRUE(shown.bar->syncButton()->toolTip().contains(reason))
        << shown.bar->syncButton()->toolTip().toStdString();
    EXPECT_EQ(failedRows(b), 1);
    EXPECT_NE(noteTitle(b, note), title);
    // The sync list, opened from the bar, holds the failed row with that reason.
    QTest::mouseClick(shown.bar->syncButton(), Qt::LeftButton);
    QString listed;
    EXPECT_TRUE(driveUntil([&] {
        listed.clear();
        for (SyncListPopupView *popup : shown.window.findChildren<SyncListPopupView *>()) {
            for (SyncTaskItem *item : popup->items()) {
                if (item->errorLine())
                    listed += item->errorLine()->text();
            }
        }
        return listed.contains(QString::fromUtf8(cell.cause));
    })) << listed.toStdString();
    if (cell.status == 404)
        ui_kit::test::saveGallery(&shown.window, QStringLiteral("timed_read_failed"));

    proxy->setFault({});
    EXPECT_TRUE(driveUntil([&] {
        return noteTitle(b, note) == title && allCompleted(b) && shown.bar->controller()->failureReason().isEmpty();
    })) << shown.bar->controller()->failureReason().toStdString();
}

INSTANTIATE_TEST_SUITE_P(WebDav, TimedReadTest, ::testing::ValuesIn(kTimedReadCells),
                         [](const auto &info) { return std::string(info.param.name); });

// A picture fetched to be shown that the storage does not give: B's status
// bar reads failed naming it, one row however often it is shown; shown again
// once the storage gives it, it is there and the failure settles.
TEST_F(BackgroundReadsTest, PictureShownThatCannotBeFetchedReadsFailedUntilFetched)
{
    if (!setUpHomes())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    const QByteArray bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(900, 'p');
    const auto made = wait(ZoltWebAssetsFileManager(a).createFile(QStringLiteral("展示图片.png"), bytes));
    ASSERT_TRUE(made);
    ASSERT_TRUE(driveUntil([&] { return wait(SyncServiceImpl::getInstance(a).getPendingTasks()).isEmpty(); }));
    ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);
    const auto record = wait(ZoltFileServiceImpl::getInstance(b).queryFile(made->uuid));
    ASSERT_TRUE(record);
    const QString name = record->name.value_or(QString());
    proxy->setFault([](const Request &request) -> std::optional<Reply> {
        if (request.method == "GET" && pathOf(request).contains(QLatin1String("/assets/")))
            return refusal(500);
        return std::nullopt;
    });
    StatusBarWindow shown(b);
    const auto show = [&] {
        const auto asset = wait(ZoltWebAssetsFileManager(b).getFileInfo(made->uuid));
        QFile file(asset ? asset->path : QString());
        return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
    };

    EXPECT_FALSE(show());
    EXPECT_FALSE(show());
    ASSERT_TRUE(driveUntil([&] { return !shown.bar->controller()->failureReason().isEmpty(); }));
    const QString reason = shown.bar->controller()->failureReason();
    EXPECT_TRUE(reason.contains(name) && reason.contains(QStringLiteral("存储服务出错（500"))) << reason.toStdString();
    EXPECT_EQ(failedRows(b), 1);

    proxy->setFault({});
    EXPECT_TRUE(show());
    EXPECT_TRUE(driveUntil([&] { return allCompleted(b) && shown.bar->controller()->failureReason().isEmpty(); }))
        << shown.bar->controller()->failureReason().toStdString();
}

} // namespace tavrio::test
