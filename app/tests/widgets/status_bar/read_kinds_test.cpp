#include "app/tests/widgets/status_bar/storage_answers.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "app/widgets/status_bar/global_status_bar_controller.h"
#include "app/widgets/status_bar/sync_list_popup.h"
#include "app/widgets/status_bar/sync_service_task_queue.h"
#include "backup/src/utils/gzip_util.h"
#include "backup/src/utils/zoltbak_crypt_util.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <QVBoxLayout>

#include <cstdio>
namespace tavrio::test {

using backup::StorageStep;
using backup::StoredKind;
using base::test::wait;

// The kinds the storage clients tell of the reads of a full sync, a join, a
// file's way, compaction and a restore, on every storage: each has its row
// in the table above, and every row is such a read; so has each read whose
// rows go to a receiver its cell where the store refuses them.
TEST_P(ReadKindsTest, EveryReadOfTheSyncHasItsRowInTheTable)
{
    const bool s3 = QByteArray(GetParam()) == "s3";
    if (!useStorage(s3))
        GTEST_SKIP() << (s3 ? "moto_server is not installed: no S3 server to test against"
                            : "rclone is not installed: no WebDAV server to test against");
    struct Recorder final : backup::StorageActivity::Watcher
    {
        Recorder() { backup::StorageActivity::addWatcher(this); }
        ~Recorder() override { backup::StorageActivity::removeWatcher(this); }
        void requestBegan(const backup::StorageActivity::Request &request) override
        {
            if (backup::isRead(request.verb))
                reads.append({request.step, request.kind, request.verb, request.path});
        }
        void requestEnded(const backup::StorageActivity::Request &, bool) override {}
        void rowsHandedOver(const QString &, StorageStep step, StoredKind kind) override
        {
            if (!handed.contains(ReadRow{step, kind}))
                handed.append({step, kind});
        }
        QList<ReadRow> handed;
        struct Read
        {
            StorageStep step;
            StoredKind kind;
            backup::StorageVerb verb;
            QString path;
        };
        QList<Read> reads;
    } recorder;
    moveClock(14, 10, 0);
    addHomes(serverType, server);
    encrypt(a);
    encrypt(b);

    // A joins and writes a note, its block and a picture; a day later on a
    // device without its blocks' copies it merges them; B joins and syncs,
    // and fetches the picture; the storage loses the space's folder and A
    // gives its own back.
    const QString note = createNote(a, QStringLiteral("读取种类"));
    wait(ZoltbakServiceImpl::getInstance(a).uploadAllData(false));
    const auto made = wait(ZoltWebAssetsFileManager(a).createFile(QStringLiteral("种类.png"),
                                                                  QByteArray("\x89PNG\r\n\x1a\n", 8) + "kinds"));
    ASSERT_TRUE(made);
    ASSERT_EQ(runTask(a, SyncOperation::sync).status, SyncTaskStatus::completed);
    ASSERT_TRUE(driveUntil([&] { return !messagesPending(a); }));
    clock.setLocal(15, 10, 30);
    for (QDirIterator it(home.file(a), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        if (QFileInfo(file).dir().dirName() == u"download")
            QFile::remove(file);
    }
    ASSERT_EQ(runTask(a, SyncOperation::sync).status, SyncTaskStatus::completed);
    ASSERT_EQ(runTask(b, SyncOperation::sync).status, SyncTaskStatus::completed);
    ASSERT_EQ(noteTitle(b, note), QStringLiteral("读取种类"));
    // A third home joins once A's messages are gone, as their writer removes
    // them: its key check reads A's blocks.
    const QString root = QStringLiteral("tavrio/private/") + kAnswersKeyId;
    for (const QString &key : keysUnder(*storage, root + QStringLiteral("/messages/") + a, QString()))
        if (key.contains(QStringLiteral(".msg-")))
            wait(storage->deleteFile(key));
    const QString c = QStringLiteral("cccccccc-0000-4000-8000-0000000000c7");
    SpaceConfig third;
    third.uuid = c;
    third.storagePath = home.file(c);
    third.serverType = serverType;
    third.serverConfig = base::jsonToString(server);
    wait(SpaceConfigService::instance().addConfig(third));
    encrypt(c);
    ASSERT_EQ(runTask(c, SyncOperation::download).status, SyncTaskStatus::completed);
    ASSERT_EQ(noteTitle(c, note), QStringLiteral("读取种类"));
    ASSERT_TRUE(wait(ZoltWebAssetsFileManager(b).getFileInfo(made->uuid)));
    wait(storage->deleteFolder(QStringLiteral("tavrio")));
    EXPECT_EQ(runTask(a, SyncOperation::sync).status, SyncTaskStatus::failed);
    EXPECT_EQ(runTask(a, SyncOperation::sync).status, SyncTaskStatus::completed);

    QList<ReadRow> seen;
    for (const auto &read : recorder.reads) {
        const ReadRow row{read.step, read.kind};
        EXPECT_NE(std::find(readRows().begin(), readRows().end(), row), readRows().end())
            << "no row for the read of " << backup::storedKindName(read.kind) << " by "
            << backup::storageStepName(read.step) << ": " << read.path.toStdString();
        EXPECT_EQ(read.verb == backup::StorageVerb::list, listsFolder(read.kind)) << read.path.toStdString();
        if (!seen.contains(row))
            seen.append(row);
    }
    for (const ReadRow &row : readRows())
        EXPECT_TRUE(seen.contains(row)) << "a row no read has: " << backup::storedKindName(row.kind) << " by "
                                        << backup::storageStepName(row.step);

    // Every read whose rows go to a receiver has its cell where the reader's
    // store refuses them, and every such cell is a read that hands rows over.
    QList<ReadRow> refused;
    for (CellPart part : {CellPart::downloads, CellPart::others, CellPart::files}) {
        for (const AnswerCell &cell : answerCells(GetParam(), part)) {
            if (cell.answer == StorageAnswer::rowsRefused)
                refused.append(cell.row);
        }
    }
    EXPECT_FALSE(recorder.handed.isEmpty());
    for (const ReadRow &row : std::as_const(recorder.handed))
        EXPECT_TRUE(refused.contains(row))
            << "rows handed over with no cell refusing them: " << backup::storedKindName(row.kind) << " by "
            << backup::storageStepName(row.step);
    for (const ReadRow &row : std::as_const(refused))
        EXPECT_TRUE(recorder.handed.contains(row))
            << "a refusing cell no read hands rows to: " << backup::storedKindName(row.kind) << " by "
            << backup::storageStepName(row.step);
}

} // namespace tavrio::test
