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

} // namespace tavrio::test
