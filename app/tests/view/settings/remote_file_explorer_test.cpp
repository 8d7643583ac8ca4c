/*
 * Drives RemoteFileExplorerController against a temporary folder that plays the other device's
 * disk. FolderFileAccess serves that folder, records the limit of each read and the append flag of
 * each write, and lets a test put its own reply in place of a real one. A test prepares files,
 * runs an operation to its end through finishWithin, then compares the bytes on disk, the recorded
 * calls and the last message. A failed transfer shows up twice, as an exception and as a message,
 * while a refused listing only sets error().
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/settings/folder_file_access.h"
#include "app/view/desktop/settings/devices/file_explorer/remote_file_access.h"
#include "app/view/desktop/settings/devices/file_explorer/remote_file_explorer_controller.h"
#include "base/error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// The fixed seed makes the bytes the same on every run and for every call of the same size, so a
// failure can be repeated.
QByteArray randomBytes(qsizetype size)
{
    std::mt19937 generator(7);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(generator() & 0xFF);
    return bytes;
}

// WriteOnly truncates, so an existing file is replaced. The ASSERT leaves only this helper when
// the open fails; the calling test carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, the same as an empty one, so compare the result
// with content that is not empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compares through the external cmp program, which exits with 0 only for identical files. A cmp
// that is missing, crashes or runs past ten seconds counts as not equal.
bool cmpEqual(const QString &a, const QString &b)
{
    QProcess cmp;
    cmp.start(QStringLiteral("cmp"), {a, b});
    return cmp.waitForFinished(10000) && cmp.exitStatus() == QProcess::NormalExit && cmp.exitCode() == 0;
}

class RemoteExplorer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test works on a folder
        // that was not created.
        ASSERT_TRUE(remote.isValid() && local.isValid());
        access = std::make_shared<FolderFileAccess>(remote.path());
        controller = std::make_unique<RemoteFileExplorerController>(QStringLiteral("书房电脑"), QStringLiteral("dev-2"),
                                                                    access);
        connect();
    }
    // Collects the texts the controller shows. Tests look at messages.last(), since earlier
    // messages may come before the outcome.
    void connect()
    {
        QObject::connect(controller.get(), &RemoteFileExplorerController::messageShown,
                         [this](const QString &text) { messages << text; });
    }
    // Builds the entry a listing would give for something directly under the remote root. The size
    // is read from disk at the time of the call, so write the file first. A directory carries no
    // size, and a missing file passes as an ordinary file of size 0.
    agent::DirectoryItem item(const QString &name)
    {
        const QFileInfo info(remote.filePath(name));
        return {name, QStringLiteral("/") + name, info.isDir(),
                info.isDir() ? std::nullopt : std::optional(info.size()), std::nullopt};
    }

    // Members are destroyed in reverse order, so the controller and the access go before the
    // folders they work on are removed.
    QTemporaryDir remote;
    QTemporaryDir local;
    std::shared_ptr<FolderFileAccess> access;
    std::unique_ptr<RemoteFileExplorerController> controller;
    QStringList messages;
};

} // namespace

TEST_F(RemoteExplorer, DownloadArrivesInFullChunksAndEqualsTheSource)
{
    writeFile(remote.filePath("big.bin"), randomBytes(1200000));
    const QString target = local.filePath("big.bin");
    finishWithin(controller->downloadFile(item("big.bin"), target));
    // The last read asks only for what is left: 1200000 - 2 * 524288 = 151424.
    EXPECT_EQ(access->readLimits, (QList<qint64>{524288, 524288, 151424}));
    EXPECT_TRUE(cmpEqual(remote.filePath("big.bin"), target));
    EXPECT_EQ(messages.last(), QStringLiteral("下载完成: big.bin"));
    // A finished download clears its state: no file name remains and progress is back at 0 rather
    // than staying at 1.
    EXPECT_FALSE(controller->downloadingFileName());
    EXPECT_EQ(controller->downloadProgress(), 0);
}

TEST_F(RemoteExplorer, AFailedDownloadLeavesAnExistingTargetAsItWas)
{
    struct Case
    {
        const char *name;
        // Called for a read with its round, counted from 1, and the real result. Returning nullopt
        // lets the real result through; a value takes its place.
        std::function<std::optional<agent::FileReadResult>(int, const agent::FileReadResult &)> reply;
        QString error;
        // How many reads may happen before the download gives up, the failing one included.
        int rounds;
    };
    const std::vector<Case> cases = {
        {"error half-way",
         [](int round, const agent::FileReadResult &) -> std::optional<agent::FileReadResult> {
             // Round 1 passes and round 2 fails, so one good chunk has already arrived when the
             // error comes.
             if (round < 2)
                 return std::nullopt;
             agent::FileReadResult bad;
             bad.error = QStringLiteral("连接中断");
             return bad;
         },
         QStringLiteral("连接中断"), 2},
        {"zero-length reply",
         [](int, const agent::FileReadResult &) -> std::optional<agent::FileReadResult> {
             // No error and no bytes while 1200000 are still expected: this must end the download
             // rather than be asked for again.
             return agent::FileReadResult{};
         },
         RemoteFileExplorerController::kEmptyChunk, 1},
        {"length disagrees with the bytes",
         [](int, const agent::FileReadResult &real) -> std::optional<agent::FileReadResult> {
             agent::FileReadResult bad = real;
             bad.length = 0;
             return bad;
         },
         RemoteFileExplorerController::kChunkMismatch, 1},
        {"more bytes than the known size",
         [](int, const agent::FileReadResult &real) -> std::optional<agent::FileReadResult> {
             agent::FileReadResult bad = real;
             // The first chunk holds 524288 bytes, so the reply grows to 1224288, which is 24288
             // over the file's size. The length is set to match, so that the length check passes
             // and the size check is the one that answers.
             const QByteArray more = real.decodeContent() + QByteArray(700000, 'x');
             bad.contentBase64 = QString::fromLatin1(more.toBase64());
             bad.length = more.size();
             return bad;
         },
         RemoteFileExplorerController::kTooLong, 1},
    };
    writeFile(remote.filePath("big.bin"), randomBytes(1200000));
    const QByteArray before = "the user's own file, not to be lost";
    for (const Case &c : cases) {
        const QString target = local.filePath("keep.txt");
        writeFile(target, before);
        // The cases share one access and one controller, so the recorded reads and messages are
        // cleared to count for this case alone.
        access->readLimits.clear();
        access->readReply = c.reply;
        messages.clear();
        EXPECT_THROW(finishWithin(controller->downloadFile(item("big.bin"), target)), std::exception) << c.name;
        EXPECT_EQ(readFile(target), before) << c.name;
        EXPECT_EQ(int(access->readLimits.size()), c.rounds) << c.name;
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.last(), RemoteFileExplorerController::kDownloadFailed + c.error) << c.name;
        // With keep.txt as the only file, the partial data of the failed download is gone too.
        EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList{"keep.txt"})
            << "no temporary left: " << c.name;
    }
}

TEST_F(RemoteExplorer, PreviewShowsOnlySmallStrictUtf8)
{
    writeFile(remote.filePath("note.txt"), QStringLiteral("你好，世界\n").toUtf8());
    // 0xE9 opens a three-byte sequence in UTF-8 and nothing follows it, so strict decoding has to
    // refuse the file.
    writeFile(remote.filePath("latin1.txt"), QByteArray("caf\xE9"));
    writeFile(remote.filePath("edge.txt"), QByteArray(102400, 'a'));
    writeFile(remote.filePath("over.txt"), QByteArray(102401, 'a'));
    EXPECT_EQ(finishWithin(controller->previewFile(item("note.txt"))), QStringLiteral("你好，世界\n"));
    EXPECT_EQ(finishWithin(controller->previewFile(item("latin1.txt"))), std::nullopt);
    // The limit is inclusive: 102400 bytes still preview and 102401 do not. With plain ASCII the
    // character count equals the byte count.
    EXPECT_EQ(finishWithin(controller->previewFile(item("edge.txt")))->size(), 102400);
    EXPECT_EQ(finishWithin(controller->previewFile(item("over.txt"))), std::nullopt);
    // The item of a missing file carries size 0, well under the limit, and the preview still
    // yields nullopt instead of throwing.
    EXPECT_EQ(finishWithin(controller->previewFile(item("missing.txt"))), std::nullopt);
}

TEST_F(RemoteExplorer, UploadSendsChunksWithAppendThenListsTheFile)
{
    const QByteArray bytes = randomBytes(1200000);
    writeFile(local.filePath("up.bin"), bytes);
    QDir(remote.path()).mkdir("inbox");
    // An upload goes into the directory listed last, so /inbox has to exist and be listed before
    // it.
    finishWithin(controller->listDirectory(QStringLiteral("/inbox")));
    finishWithin(controller->uploadFile(local.filePath("up.bin"), QStringLiteral("up.bin")));
    // The first chunk starts the file afresh and the two after it append.
    EXPECT_EQ(access->writeAppends, (QList<bool>{false, true, true}));
    EXPECT_TRUE(cmpEqual(local.filePath("up.bin"), remote.filePath("inbox/up.bin")));
    // The folder was empty when first listed, so this entry proves that the upload refreshed the
    // listing.
    ASSERT_EQ(controller->items().size(), 1);
    EXPECT_EQ(controller->items()[0].path, QStringLiteral("/inbox/up.bin"));
    EXPECT_EQ(messages.last(), QStringLiteral("上传完成: up.bin"));
    EXPECT_FALSE(controller->uploadingFileName());
}

// Progress arrives by signal after each chunk; a cancel between chunks stops the
// transfer before its next one and keeps the local target as it was.
TEST_F(RemoteExplorer, TransfersReportProgressBySignalAndStopWhenCancelled)
{
    writeFile(remote.filePath("big.bin"), randomBytes(1200000));
    writeFile(local.filePath("up.bin"), randomBytes(1200000));
    QList<double> downloads, uploads;
    QObject::connect(controller.get(), &RemoteFileExplorerController::downloadProgressChanged,
                     [&](double p) { downloads << p; });
    QObject::connect(controller.get(), &RemoteFileExplorerController::uploadProgressChanged,
                     [&](double p) { uploads << p; });
    finishWithin(controller->downloadFile(item("big.bin"), local.filePath("whole.bin")));
    // One signal per chunk, from about 0.437 up to 1. The return to 0 after the download is not
    // among them.
    ASSERT_EQ(downloads.size(), 3);
    EXPECT_DOUBLE_EQ(downloads.first(), 524288.0 / 1200000.0);
    EXPECT_DOUBLE_EQ(downloads.last(), 1.0);

    const QString target = local.filePath("keep.txt");
    writeFile(target, "the user's own file");
    downloads.clear();
    access->readLimits.clear();
    // Cancels from inside the progress signal, after the first chunk and before the second is
    // requested, so exactly one read is recorded.
    QMetaObject::Connection cut = QObject::connect(controller.get(),
                                                   &RemoteFileExplorerController::downloadProgressChanged,
                                                   controller.get(), [this] { controller->cancelTransfers(); });
    EXPECT_THROW(finishWithin(controller->downloadFile(item("big.bin"), target)), std::exception);
    QObject::disconnect(cut);
    EXPECT_EQ(access->readLimits.size(), 1);
    EXPECT_EQ(readFile(target), QByteArray("the user's own file"));
    EXPECT_EQ(messages.last(),
              RemoteFileExplorerController::kDownloadFailed + RemoteFileExplorerController::kCancelled);
    EXPECT_FALSE(controller->downloadingFileName());

    cut = QObject::connect(controller.get(), &RemoteFileExplorerController::uploadProgressChanged, controller.get(),
                           [this] { controller->cancelTransfers(); });
    EXPECT_THROW(finishWithin(controller->uploadFile(local.filePath("up.bin"), QStringLiteral("up.bin"))),
                 std::exception);
    // Left connected, this would cancel the final upload below as well.
    QObject::disconnect(cut);
    EXPECT_EQ(access->writeAppends, QList<bool>{false});
    EXPECT_EQ(uploads.size(), 1);
    EXPECT_EQ(messages.last(), RemoteFileExplorerController::kUploadFailed + RemoteFileExplorerController::kCancelled);

    // A cancel reaches only the transfers running at the time.
    finishWithin(controller->uploadFile(local.filePath("up.bin"), QStringLiteral("up.bin")));
    EXPECT_TRUE(cmpEqual(local.filePath("up.bin"), remote.filePath("up.bin")));
}

TEST_F(RemoteExplorer, BrowsingKeepsAHistoryAndReportsRefusals)
{
    QDir(remote.path()).mkpath("a/b");
    finishWithin(controller->listDirectory(QStringLiteral("/")));
    ASSERT_EQ(controller->items().size(), 1);
    finishWithin(controller->enterDirectory(controller->items()[0]));
    EXPECT_EQ(controller->currentPath(), QStringLiteral("/a"));
    // Entering a directory pushes the path it was entered from.
    EXPECT_EQ(controller->pathHistory(), QStringList{"/"});
    EXPECT_TRUE(finishWithin(controller->createRemoteDirectory(QStringLiteral("新建"))));
    EXPECT_TRUE(QDir(remote.filePath("a/新建")).exists());
    // The existing b and the new folder: creating a directory lists the current path again.
    EXPECT_EQ(controller->items().size(), 2);

    // A refused listing sets the error and empties the items, but keeps the current path and adds
    // nothing to the history, so goBack still leads from /a to /.
    finishWithin(controller->listDirectory(QStringLiteral("/elsewhere")));
    EXPECT_EQ(controller->error(), QStringLiteral("目录不存在: /elsewhere"));
    EXPECT_EQ(controller->currentPath(), QStringLiteral("/a"));
    EXPECT_TRUE(controller->items().isEmpty());

    // goBack gives nothing to wait on, so the end of loading is polled instead.
    controller->goBack();
    ASSERT_TRUE(waitUntil([this] { return !controller->isLoading(); }, 3000));
    EXPECT_EQ(controller->currentPath(), QStringLiteral("/"));
    EXPECT_TRUE(controller->pathHistory().isEmpty());

    // Built without a file access, the controller reports this as an error text and does not
    // throw.
    RemoteFileExplorerController unplugged(QStringLiteral("x"), QStringLiteral("y"));
    finishWithin(unplugged.listDirectory(QStringLiteral("/")));
    EXPECT_EQ(unplugged.error(), RemoteFileExplorerController::kNotConnected);
}
