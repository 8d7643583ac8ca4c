#pragma once

#include "app/tests/service/sync_queue/two_homes_queue.h"
#include "backup/src/service/storage/storage_activity.h"
#include "backup/tests/faulty_proxy.h"
#include "base/clock.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace tavrio {
class GlobalStatusBar;
class SyncServiceTaskQueue;
} // namespace tavrio

namespace tavrio::test {

// A read the sync makes: the step that reads and the kind of what it reads,
// as the storage client tells them (backup::StorageActivity).
struct ReadRow
{
    backup::StorageStep step;
    backup::StoredKind kind;
};
// Every read a full sync, a join with its key check, compaction and the
// restore of a lost storage make; ReadKindsTest holds it to what the client
// records, so a read of a new kind without its row fails.
const std::vector<ReadRow> &readRows();
bool operator==(const ReadRow &one, const ReadRow &other);
// Whether a read of the kind is a listing of a folder.
bool listsFolder(backup::StoredKind kind);
// The key both homes share where a cell's space is encrypted.
inline const QString kAnswersKeyId = QStringLiteral("kid-answers");
inline const QString kAnswersSecret = QStringLiteral("共同的密钥");

// What the storage answers when it is asked.
enum class StorageAnswer {
    notFound,
    serverError,
    forbidden,
    empty,
    truncated,
    randomBytes,
    checksumMismatch,
    // A whole gzip file, with its true checksum, whose lines are no data.
    garbledLines,
    cutConnection,
    // Whole and true, but the reader's store refuses its rows: asked of
    // every read that hands rows to a receiver.
    rowsRefused
};

struct AnswerCell
{
    const char *storage; // "webdav" or "s3"
    ReadRow row;
    StorageAnswer answer;
};

// The table in parts that run side by side: the reads of a download; those of
// a join's key check, compaction, a send's clean-up and a restore; a file's.
enum class CellPart { downloads, others, files };
// The cells of one storage: every answer the row's kind can be given.
std::vector<AnswerCell> answerCells(const char *storage, CellPart part);
std::string answerCellName(const ::testing::TestParamInfo<AnswerCell> &info);

// The system's time moved to a chosen local time (zone UTC+8), running on from there.
class MovedClock final : public base::Clock
{
public:
    qint64 nowMicros() const override;
    QTimeZone zone() const override;
    void setLocal(int day, int hour, int minute);

private:
    qint64 _offset = 0;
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

// Two homes through the fault proxy in front of a real storage server.
class ProxiedHomesTest : public TwoHomesQueueTest
{
protected:
    void TearDown() override;
    // The homes' storage through the proxy; false when its server is not installed.
    bool useStorage(bool s3);
    // The space read and written under one key.
    void encrypt(const QString &space);
    // Installs `clock` as the process's clock, moved to that local time.
    void moveClock(int day, int hour, int minute);

    std::unique_ptr<backup::test::FaultyProxy> proxy;
    // A member: the timers that run as the test ends still ask it the time.
    MovedClock clock;
};

// A writes, the proxy answers the cell's reads of one kind as the cell says.
class StorageAnswersTest : public ProxiedHomesTest, public ::testing::WithParamInterface<AnswerCell>
{
};

// Runs a full sync, a join with its key check, a file's way, compaction and
// the restore of a lost storage on two homes, and keeps every read the
// storage clients tell.
class ReadKindsTest : public ProxiedHomesTest, public ::testing::WithParamInterface<const char *>
{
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
