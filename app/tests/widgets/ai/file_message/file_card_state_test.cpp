/*
 * Checks the state object behind a file card without drawing one. Each test builds a message,
 * constructs the state from it, and drives startDownload() against a scripted client, then
 * compares the state with what the client recorded and with the snapshot table. That table is
 * global and keyed by fileId, which is why states of different messages can see each other's
 * downloads. The home folder, the client and the clock are replaced in SetUp and given back in
 * TearDown.
 */
#include "app/tests/widgets/ai/file_message/file_card_fixtures.h"
#include "app/widgets/ai/file_message/file_cache_path.h"
#include "app/widgets/ai/file_message/file_card_snapshot.h"
#include "app/widgets/ai/file_message/file_message_card_state.h"
#include "base/clock.h"
#include "base/error.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSignalSpy>

#include <memory>

namespace tavrio {
namespace {

using base::Json;
using S = FileDownloadState;

// SetUp and TearDown may run several times within one test: the failure table calls them for each
// row, on top of the calls the framework makes. Both therefore have to work when a home already
// exists and when it is already gone.
class FileCardStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FileCardSnapshots::resetForTesting();
        // One home at a time: a later one restores the variable as it found it.
        home.reset();
        home = std::make_unique<base::test::TempHome>();
        client = test::ScriptedTransferClient::install();
        // Time stands still unless a test advances it, so the progress interval never elapses by
        // chance on a slow machine.
        base::Clock::setCurrentForTesting(&clock);
    }
    void TearDown() override
    {
        // The global clock pointer refers to a member of this fixture and must be cleared before
        // the fixture is destroyed.
        base::Clock::setCurrentForTesting(nullptr);
        FileTransferClient::setFactoryForTesting({});
        FileCardSnapshots::resetForTesting();
        home.reset();
    }

    // Describes a complete remote file. Tests erase or overwrite single keys to reach one
    // particular branch, so a key dropped here would change the outcome of several of them.
    static Json remote(const char *id = "f1", const char *name = "report.pdf")
    {
        return Json{{"fileId", id},
                    {"fileName", name},
                    {"fileSize", 2048},
                    {"filePath", "/srv/report.pdf"},
                    {"fromDeviceId", "dev-b"},
                    {"sha256", "ab"},
                    {"mimeType", "application/pdf"},
                    {"role", "assistant"},
                    {"employeeId", "emp-1"}};
    }

    std::unique_ptr<base::test::TempHome> home;
    std::shared_ptr<test::ScriptedTransferClient> client;
    base::FixedClock clock{1'000'000'000};
};

TEST_F(FileCardStateTest, AMessageWithoutMetadataReadsItsContentAndIdleIsRecorded)
{
    // A null Json leaves the message without metadata, so the message id serves as fileId and the
    // content as file name.
    FileMessageCardState state(test::fileMessage(Json(), QStringLiteral("report.pdf"), QStringLiteral("m9")), false);
    EXPECT_EQ(state.fileId(), QStringLiteral("m9"));
    EXPECT_EQ(state.fileName(), QStringLiteral("report.pdf"));
    EXPECT_EQ(state.fileSize(), 0);
    EXPECT_EQ(state.fileState(), S::idle);
    // Constructing the state is enough to record it; no download was started.
    ASSERT_TRUE(FileCardSnapshots::find(QStringLiteral("m9")));
    EXPECT_EQ(FileCardSnapshots::find(QStringLiteral("m9"))->state, S::idle);
}

TEST_F(FileCardStateTest, StartsFromTheSnapshotThenALocalSourceThenTheCache)
{
    // A local file counts as there even when it was deleted.
    FileMessageCardState local(test::fileMessage(Json{{"fileId", "l1"}, {"filePath", "/gone/a.txt"}}), true);
    EXPECT_EQ(local.fileState(), S::completed);
    EXPECT_EQ(local.localPath(), QStringLiteral("/gone/a.txt"));

    const QString cached = *FileCachePath::build(QStringLiteral("c1"), QStringLiteral("a.txt"));
    // The file must be on disk before the state is constructed, as that is when the cache is
    // looked up.
    test::writeBytes(cached, "x");
    FileMessageCardState hit(test::fileMessage(Json{{"fileId", "c1"}, {"fileName", "a.txt"}}), false);
    EXPECT_EQ(hit.fileState(), S::completed);
    EXPECT_EQ(hit.localPath(), cached);

    // The table wins over the disk: no file test for a known id.
    FileCardSnapshots::write(QStringLiteral("c1"), {S::failed, 0.4, QStringLiteral("旧错误"), QStringLiteral("/old")});
    // The message id differs from the earlier one; the shared fileId "c1" is what selects the
    // table entry.
    FileMessageCardState again(test::fileMessage(Json{{"fileId", "c1"}, {"fileName", "a.txt"}}, "x", "other-msg"),
                               false);
    EXPECT_EQ(again.fileState(), S::failed);
    EXPECT_DOUBLE_EQ(again.progress(), 0.4);
    EXPECT_EQ(again.errorMessage(), QStringLiteral("旧错误"));
    EXPECT_EQ(again.localPath(), QStringLiteral("/old"));
}

TEST_F(FileCardStateTest, ADownloadRequestsTheCacheNameAndEndsCompletedInTheSnapshot)
{
    // A name with path separators: each "/" becomes "_" and the fileId is put in front, so
    // "../../.bashrc" turns into "f1_.._.._.bashrc", a single name that stays within the cache
    // folder.
    FileMessageCardState state(test::fileMessage(remote("f1", "../../.bashrc")), false);
    base::test::wait(state.startDownload());
    ASSERT_EQ(client->requests.size(), 1u);
    const agent::FileMetaMessage &request = client->requests.front();
    EXPECT_EQ(request.fileName, QStringLiteral("f1_.._.._.bashrc"));
    EXPECT_EQ(client->folders.front(), *FileCachePath::cacheDir());
    EXPECT_EQ(request.fileId, QStringLiteral("f1"));
    EXPECT_EQ(request.fileSize, 2048);
    EXPECT_EQ(request.sha256, QStringLiteral("ab"));
    // Only the file name is rewritten for the cache; the source path goes out as the message gave
    // it.
    EXPECT_EQ(request.filePath, QStringLiteral("/srv/report.pdf"));
    EXPECT_EQ(request.fromDeviceId, QStringLiteral("dev-b"));
    EXPECT_EQ(request.mimeType, QStringLiteral("application/pdf"));
    EXPECT_EQ(request.role, QStringLiteral("assistant"));
    EXPECT_EQ(request.employeeId, QStringLiteral("emp-1"));
    EXPECT_EQ(state.fileState(), S::completed);
    EXPECT_DOUBLE_EQ(state.progress(), 1);
    EXPECT_EQ(state.localPath(), *FileCachePath::cacheDir() + QStringLiteral("/f1_.._.._.bashrc"));
    EXPECT_EQ(FileCardSnapshots::find(QStringLiteral("f1"))->localPath, state.localPath());
}

// Runs one download per row, each with a fresh fixture and its own fileId, and expects the failed
// state with the row's text.
TEST_F(FileCardStateTest, EachFailureEndsFailedWithItsTextKeepingProgressAndPath)
{
    struct Row
    {
        const char *name;
        // Changes the metadata or the surroundings before the state is built. The lambdas reach
        // the client through the fixture, so they act on the one the latest SetUp installed.
        std::function<void(Json &)> setUp;
        QString text;
    };
    const Row rows[] =
        {
            {"offline", [&](Json &) { client->connected = false; }, QStringLiteral("设备未连接，请检查网络")},
            {"no device", [&](Json &m) { m.erase("fromDeviceId"); },
             QStringLiteral("文件来源设备 ID 为空，无法下载。请重新发送文件。")},
            {"no path", [&](Json &m) { m.erase("filePath"); }, QStringLiteral("源文件路径为空")},
            {"no cache folder",
             [&](Json &) { test::writeBytes(home->file(QStringLiteral("Documents")), "a file, not a folder"); },
             QStringLiteral("构建本地缓存路径失败")},
            {"transfer",
             [&](Json &) {
        client->onDownload = [](const agent::FileMetaMessage &, const QString &) -> QString {
            // The "Exception: " prefix is not part of the text the card shows.
            throw base::Error(QStringLiteral("Exception: 连接中断"));
        };
             },
             QStringLiteral("连接中断")},
            {"digest",
             [&](Json &) {
        client->onDownload = [](const agent::FileMetaMessage &, const QString &) -> QString {
            throw base::Error(QStringLiteral("文件校验失败: SHA256 不匹配"));
        };
             },
             QStringLiteral("文件校验失败: SHA256 不匹配")},
              {"missing result",
               [&](Json &) {
        // Returns a path without writing a file there, so the transfer itself succeeds and the
        // check after it fails.
        client->onDownload = [](const agent::FileMetaMessage &, const QString &) { return QStringLiteral("/nope/x"); };
               },
               QStringLiteral("下载完成但文件不存在: /nope/x")},
        };
    int n = 0;
    for (const Row &row : rows) {
        // Gives the row a new client and home; otherwise the disconnected client of the first row,
        // or the plain file named Documents, would decide the later rows.
        SetUp();
        Json meta = remote();
        meta["fileId"] = "fail-" + std::to_string(n++);
        // Has to follow SetUp, which replaces the client, and precede the construction of the
        // state, which reads the metadata.
        row.setUp(meta);
        // Seeds values that differ from the defaults, so that a kept path and a reset progress can
        // be told apart: 0.5 must become 0 while "/earlier" must survive.
        FileCardSnapshots::write(QString::fromStdString(meta["fileId"].get<std::string>()),
                                 {S::completed, 0.5, std::nullopt, QStringLiteral("/earlier")});
        FileMessageCardState state(test::fileMessage(meta), false);
        base::test::wait(state.startDownload());
        EXPECT_EQ(state.fileState(), S::failed) << row.name;
        EXPECT_EQ(state.errorMessage(), row.text) << row.name;
        EXPECT_DOUBLE_EQ(state.progress(), 0) << row.name; // the start reset it; the failure keeps it
        EXPECT_EQ(state.localPath(), QStringLiteral("/earlier")) << row.name;
        TearDown();
    }
}

// With no fromDeviceId in the message, the sender is picked from the devices the client knows.
TEST_F(FileCardStateTest, TheSourceDeviceComesFromTheRegistryWhenTheMessageHasNone)
{
    const auto device = [](const char *id, std::optional<const char *> deviceId) {
        agent::LanDeviceInfo info;
        info.id = QString::fromLatin1(id);
        if (deviceId)
            info.deviceId = QString::fromLatin1(*deviceId);
        return info;
    };
    struct Row
    {
        std::vector<agent::LanDeviceInfo> devices;
        const char *expected;
    };
    // The rows show the order of choice: a device id other than our own "dev-self" first, then our
    // own if it is the only device id, and the entry's plain id when no entry has a device id.
    const Row rows[] = {
        {{device("c1", "dev-self"), device("c2", "dev-x")}, "dev-x"},
        {{device("c1", std::nullopt), device("c2", "dev-self")}, "dev-self"},
        {{device("c1", std::nullopt)}, "c1"},
    };
    int n = 0;
    for (const Row &row : rows) {
        // The client is shared by all rows here, so the records of the previous row must go before
        // the count is checked.
        client->requests.clear();
        client->devices = row.devices;
        Json meta = remote();
        meta.erase("fromDeviceId");
        // A new fileId keeps each row from starting out of the previous row's completed snapshot.
        meta["fileId"] = "dev-" + std::to_string(n++);
        FileMessageCardState state(test::fileMessage(meta), false);
        base::test::wait(state.startDownload());
        ASSERT_EQ(client->requests.size(), 1u);
        EXPECT_EQ(client->requests.front().fromDeviceId, QString::fromLatin1(row.expected));
    }
}

TEST_F(FileCardStateTest, ProgressRedrawsAtTwoPointsOrAfterTheIntervalAndAlwaysAtTheEnd)
{
    FileMessageCardState state(test::fileMessage(remote()), false);
    FileMessageCardState throttle(test::fileMessage(remote("t2")), false);
    // Each step first advances the clock, then offers a fraction. The interval counts from the
    // last accepted step, so after the first one 10 + 109 = 119 ms is still too early and 1 ms
    // more is enough.
    struct Step
    {
        qint64 advanceMs;
        double fraction;
        bool accepted;
    };
    // The stored progress stays 0 here: the throttle only answers.
    const Step steps[] = {
        {0, 0.02, true},                    // two points
        {10, 0.01, false},                  // small and within 120 ms of the last
        {109, 0.01, false},                 // 119 ms
        {1, 0.01, true},                    // 120 ms
        {0, 0.005, false},  {0, 1.5, true}, // clamped to 1: the end
        {0, -1, false},
    };
    for (const Step &step : steps) {
        clock.advanceMs(step.advanceMs);
        EXPECT_EQ(throttle.shouldUpdateProgress(step.fraction), step.accepted) << step.fraction;
    }

    // Through a download: only accepted fractions reach the state and the table.
    client->fractions = {0.1, 0.11, 0.115, 0.5};
    QSignalSpy changes(&state, &FileMessageCardState::changed);
    std::vector<double> seen;
    QObject::connect(&state, &FileMessageCardState::changed, &state, [&] { seen.push_back(state.progress()); });
    base::test::wait(state.startDownload());
    // The leading 0 is the reset when the download starts, and the closing 1 comes from
    // completion, not from a reported fraction.
    EXPECT_EQ(seen, (std::vector<double>{0, 0.1, 0.5, 1}));
}

TEST_F(FileCardStateTest, ASecondStartDuringADownloadChangesNothingAndALaterSuccessClearsTheFailure)
{
    FileMessageCardState state(test::fileMessage(remote()), false);
    client->gate = std::make_shared<bool>(true);
    // The task runs up to its first wait before the call returns, so the state can be checked
    // right away while the gate holds the transfer.
    auto first = state.startDownload();
    EXPECT_EQ(state.fileState(), S::downloading);
    // Finishes although the gate is still closed; a second transfer would be held there like the
    // first.
    base::test::wait(state.startDownload());
    *client->gate = false;
    base::test::wait(std::move(first));
    EXPECT_EQ(client->requests.size(), 1u);
    EXPECT_EQ(state.fileState(), S::completed);

    client->onDownload = [](const agent::FileMetaMessage &, const QString &) -> QString {
        throw base::Error(QStringLiteral("断开"));
    };
    // The gate is still set but open, so this and the next download pass it without waiting.
    base::test::wait(state.startDownload());
    EXPECT_EQ(state.errorMessage(), QStringLiteral("断开"));
    // Without a handler the client writes the file itself again, which lets the retry succeed.
    client->onDownload = {};
    base::test::wait(state.startDownload());
    EXPECT_EQ(state.fileState(), S::completed);
    EXPECT_FALSE(state.errorMessage());
}

TEST_F(FileCardStateTest, MessagesOfOneFileIdShareOneSnapshotAndAGoneCardsDownloadStillLands)
{
    auto first = std::make_unique<FileMessageCardState>(test::fileMessage(remote("shared")), false);
    client->gate = std::make_shared<bool>(true);
    // The task is kept here, outside the state object, so it can be awaited after its card is
    // gone.
    auto running = first->startDownload();
    // The chat list drops the card and makes a new one for another message of the same file.
    first.reset();
    FileMessageCardState second(test::fileMessage(remote("shared"), "x", "msg-2"), false);
    EXPECT_EQ(second.fileState(), S::downloading);
    *client->gate = false;
    base::test::wait(std::move(running));
    // This state started nothing itself; it can only learn of the end through the fileId it shares
    // with the first.
    EXPECT_EQ(second.fileState(), S::completed);
    EXPECT_EQ(FileCardSnapshots::find(QStringLiteral("shared"))->state, S::completed);
    FileMessageCardState third(test::fileMessage(remote("shared"), "x", "msg-3"), false);
    // A state made after the end takes the same path from the table.
    EXPECT_EQ(third.localPath(), second.localPath());
}

} // namespace
} // namespace tavrio
