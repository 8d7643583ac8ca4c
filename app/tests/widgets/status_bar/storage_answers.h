#pragma once

#include "app/tests/service/sync_queue/two_homes_queue.h"
#include "backup/tests/faulty_proxy.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace tavrio {
class GlobalStatusBar;
class SyncServiceTaskQueue;
} // namespace tavrio

namespace tavrio::test {

// Everything a download of B reads of what A stored.
enum class StoredObject { message, messageSidecar, block, blockSidecar, index, lock, devices, asset, assetSidecar };
// What the storage answers when B asks for it.
enum class StorageAnswer {
    notFound,
    serverError,
    forbidden,
    empty,
    truncated,
    randomBytes,
    checksumMismatch,
    cutConnection
};

struct AnswerCell
{
    const char *storage; // "webdav" or "s3"
    StoredObject object;
    StorageAnswer answer;
};

// A space's real status bar in a window of its own, over the space's real queue.
class StatusBarWindow
{
    // Outlives the window: the bar's controller lets go of it as it goes.
    std::unique_ptr<SyncServiceTaskQueue> _queue;

public:
    explicit StatusBarWindow(const QString &space);
    ~StatusBarWindow();

    QWidget window;
    GlobalStatusBar *bar = nullptr;
};

// The reasons the failed rows of the sync lists open in `window` show, one a line.
QString listedFailures(QWidget &window);

// A refusal as the storage kind writes it: S3 says what in its XML.
backup::test::ScriptedHttpServer::Reply statusReply(bool s3, int status, const char *code);
// The S3 code of a status: `listing` for a list of objects rather than one.
const char *s3Code(int status, bool listing);

// The stored keys under `folder` whose names end as given.
QStringList keysUnder(backup::ZoltbakStorageClientService &storage, const QString &folder, const QString &suffix);

// The cells of one storage: every object against every answer it can give.
std::vector<AnswerCell> answerCells(const char *storage);
std::string answerCellName(const ::testing::TestParamInfo<AnswerCell> &info);

// Two homes through the fault proxy in front of a real storage server; A
// writes, the proxy answers B's reads of one object as the cell says.
class StorageAnswersTest : public TwoHomesQueueTest, public ::testing::WithParamInterface<AnswerCell>
{
protected:
    void TearDown() override;

    std::unique_ptr<backup::test::FaultyProxy> proxy;
};

// Everything A sends to the storage.
enum class SentObject { message, messageSidecar, block, index, lock, deviceInfo, picture };
// How the storage refuses it.
enum class SendAnswer { full, forbidden, serverError, cutConnection };

struct SendCell
{
    const char *storage; // "webdav" or "s3"
    SentObject object;
    SendAnswer answer;
};

std::vector<SendCell> sendCells(const char *storage);
std::string sendCellName(const ::testing::TestParamInfo<SendCell> &info);

// Two homes through the fault proxy; the proxy refuses A's sends of one object as the cell says.
class StorageSendsTest : public TwoHomesQueueTest, public ::testing::WithParamInterface<SendCell>
{
protected:
    // False when the storage server is not installed.
    bool setUpHomes(bool s3);
    void TearDown() override;

    std::unique_ptr<backup::test::FaultyProxy> proxy;
};

// The same, for this device's record: only the storage of the cell counts.
class DeviceRecordSendTest : public StorageSendsTest
{
};

// Two homes through the fault proxy in front of the rclone WebDAV server.
class ProxiedWebDavHomesTest : public TwoHomesQueueTest
{
protected:
    // False without rclone; else both homes are added and B's client is up,
    // and with it its timed reads.
    bool setUpHomes();
    void TearDown() override;
    int failedRows(const QString &space);

    std::unique_ptr<backup::test::FaultyProxy> proxy;
};

} // namespace tavrio::test
