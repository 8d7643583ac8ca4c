#include "app/tests/service/sync_queue/two_homes_queue.h"
#include "backup/tests/faulty_proxy.h"
#include "base/testing/wait.h"
#include "local_store/src/services/local_zolt_note_service.h"

#include <QThread>

using namespace tavrio;

namespace {

using OfflineEditsTest = test::TwoHomesQueueTest;

} // namespace

// Both homes edit one note while the storage is down, B after A. Once it is
// back and both have synced, B's version stands on both, A's replaced one is
// kept in A's history marked as kept in a conflict, and every version is
// filed once in each home's history.
TEST_F(OfflineEditsTest, AReplacedVersionIsFiledOnceInTheHistory)
{
    auto proxy = useWebDavThroughProxy();
    if (!proxy)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    addHomes(serverType, server);
    const QString note = createNote(a, QStringLiteral("原稿"));
    ASSERT_EQ(runTask(a, SyncOperation::sync).status, SyncTaskStatus::completed);
    ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);
    ASSERT_EQ(noteTitle(b, note), QStringLiteral("原稿"));

    proxy->setFault([](const auto &) { return std::optional(backup::test::FaultyProxy::dropped()); });
    editNote(a, note, QStringLiteral("A 离线改的"));
    // Row times are milliseconds: B's edit is the later one.
    QThread::msleep(5);
    editNote(b, note, QStringLiteral("B 离线改的"));
    proxy->setFault({});

    ASSERT_EQ(runTask(a, SyncOperation::sync).status, SyncTaskStatus::completed);
    ASSERT_EQ(runTask(b, SyncOperation::sync).status, SyncTaskStatus::completed);
    ASSERT_EQ(runTask(a, SyncOperation::download).status, SyncTaskStatus::completed);
    EXPECT_EQ(noteTitle(a, note), QStringLiteral("B 离线改的"));
    EXPECT_EQ(noteTitle(b, note), QStringLiteral("B 离线改的"));

    const auto filed = [&](const QString &home) {
        QStringList titles;
        for (const auto &row : rows(home,
                                    QStringLiteral("SELECT title FROM zolt_note_record WHERE noteId = ? "
                                                   "AND deleted = 0 ORDER BY title"),
                                    {note}))
            titles << row.optText(QStringLiteral("title")).value_or(QString());
        return titles;
    };
    EXPECT_EQ(filed(a),
              (QStringList{QStringLiteral("A 离线改的"), QStringLiteral("B 离线改的"), QStringLiteral("原稿")}));
    EXPECT_EQ(filed(b), (QStringList{QStringLiteral("B 离线改的"), QStringLiteral("原稿")}));
    EXPECT_EQ(text(a, QStringLiteral("SELECT createBy FROM zolt_note_record WHERE noteId = ? AND title = 'A 离线改的'"),
                   note),
              QString::fromLatin1(local_store::LocalZoltNoteService::kConflictMark));
}
