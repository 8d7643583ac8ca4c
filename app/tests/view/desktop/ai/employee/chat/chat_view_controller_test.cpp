/*
 * Runs a ChatViewController without any window against the fixture's device and remote, and checks
 * how files queue up and go out with a message. Each test builds its chat with makeChat(), queues
 * real files from a temporary home through addPendingFile(), sends, and then reads the calls the
 * remote recorded and the toasts the notifier collected. Toasts, recorded calls and pending files
 * add up within a test, so a step that expects an exact toast list either clears the list first or
 * counts on nothing having been told before it.
 */
#include "app/service/employee_chat/file_digest.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"

#include "app/tests/service/employee_chat/chat_controller_fixture.h"
#include "app/tests/service/employee_chat/chat_test_files.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/device/impl/file_access_roots.h"

#include "base/error.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace tavrio;
using namespace tavrio::test;
using base::Json;
using base::test::wait;

namespace {

class DesktopChatControllerTest : public ChatControllerTest
{
protected:
    // With withProxy false the chat has no agent proxy, which is the state of a session that is
    // not ready; a test can set agentProxy later to make it ready. The file roots are the
    // fixture's own object, so a test can ask afterwards which paths a send opened up.
    std::unique_ptr<ChatViewController> makeChat(bool withProxy = true)
    {
        auto c = std::make_unique<ChatViewController>(QStringLiteral("emp-1"), QStringLiteral("s1"), &device,
                                                      timers.get());
        c->deviceClient = &device;
        if (withProxy)
            c->agentProxy = cached.get();
        c->setFileRootsForTesting(&roots);
        return c;
    }
    // Picks the agentSendMessage calls out of everything the remote recorded and keeps their
    // order, so index 0 is the first message sent. A call that the remote answered with an error
    // is in the list too, because the request itself is recorded.
    QList<Json> sentInputs() const
    {
        QList<Json> inputs;
        for (const auto &[method, params] : remote.requests)
            if (method == QLatin1String("agentSendMessage"))
                inputs << params["messageData"];
        return inputs;
    }
    QString file(const QString &name) const { return home.file(name); }

    base::test::TempHome home;
    agent::FileAccessRoots roots;
};

TEST_F(DesktopChatControllerTest, PendingFileChecksRunInOrderAndDigestsMatchSha256sum)
{
    auto c = makeChat();
    // The limit is inclusive: a file of exactly kMaxPendingFileBytes is accepted and one byte more
    // is refused.
    const qint64 limit = ChatViewController::kMaxPendingFileBytes;
    const QString big = makeFile(file("limit.bin"), limit, "head");
    const QString over = makeFile(file("over.bin"), limit + 1);
    const QString empty = makeFile(file("empty.txt"), 0);
    const QString small = makeFile(file("note.txt"), 1536, QByteArray(1536, 'x'));
    const QString missing = file("missing.txt");

    struct Row
    {
        QString path;
        QString toast; // empty: accepted
    };
    // The rows share one chat and build on each other. The last row is refused only because the
    // row before it put the same path in the list, so the order must stay. After the run the list
    // holds two files, limit.bin and note.txt.
    const QList<Row> rows{
        {missing, QStringLiteral("文件不存在: ") + missing},
        {empty, QStringLiteral("不能发送空文件")},
        {over, QStringLiteral("文件大小超过500MB限制")},
        {big, {}},
        {small, {}},
        {small, QStringLiteral("文件已在发送列表中")},
    };
    for (const Row &row : rows) {
        notifier.toasts.clear();
        const int before = c->pendingFileCount();
        // The file at the limit has to be hashed whole, so this wait gets 60 seconds instead of
        // the default.
        wait(c->addPendingFile(row.path), std::chrono::milliseconds(60000));
        if (row.toast.isEmpty()) {
            EXPECT_TRUE(notifier.toasts.isEmpty()) << row.path.toStdString();
            EXPECT_EQ(c->pendingFileCount(), before + 1) << row.path.toStdString();
        } else {
            EXPECT_EQ(notifier.toasts, QStringList{row.toast}) << row.path.toStdString();
            EXPECT_EQ(c->pendingFileCount(), before) << row.path.toStdString();
        }
    }
    const QList<QVariantMap> files = c->pendingFiles();
    ASSERT_EQ(files.size(), 2);
    for (const QVariantMap &entry : files) {
        // Size and name are read from the disk again here, so the entry is compared with the file
        // and not with what the test asked makeFile() to write.
        const QString path = entry.value("filePath").toString();
        EXPECT_EQ(entry.value("sha256").toString(), sha256sum(path)) << path.toStdString();
        EXPECT_EQ(entry.value("fileSize").toLongLong(), QFileInfo(path).size());
        EXPECT_EQ(entry.value("fileName").toString(), QFileInfo(path).fileName());
        EXPECT_EQ(entry.value("fromDeviceId").toString(), QStringLiteral("dev-a"));
        EXPECT_TRUE(entry.value("isLocalFile").toBool());
        EXPECT_EQ(entry.value("fileId").toString().size(), 36);
    }
    // The duplicate test holds even after the file changed, and runs before the size tests.
    makeFile(small, 0);
    // note.txt is empty by now, so an empty-file toast here would mean that the size was looked at
    // before the list.
    notifier.toasts.clear();
    wait(c->addPendingFile(small));
    EXPECT_EQ(notifier.toasts, QStringList{QStringLiteral("文件已在发送列表中")});
    // The getter is a copy.
    QList<QVariantMap> copy = c->pendingFiles();
    copy.clear();
    EXPECT_EQ(c->pendingFileCount(), 2);
}

TEST_F(DesktopChatControllerTest, TheEleventhFileIsRefusedUntilOneIsRemoved)
{
    auto c = makeChat();
    int views = 0;
    QObject::connect(c.get(), &ChatControllerBase::viewUpdated, [&views] { ++views; });
    // Sizes run from 10 to 19 bytes and the paths differ, so none of the ten is refused as empty
    // or as a duplicate. The toast list is not cleared before the eleventh file, so its exact
    // comparison also shows that these ten were accepted silently.
    for (int i = 0; i < 10; ++i)
        wait(c->addPendingFile(makeFile(file(QStringLiteral("f%1.txt").arg(i)), 10 + i, "abcdefghijklmnop")));
    ASSERT_EQ(c->pendingFileCount(), 10);
    const QString eleventh = makeFile(file("f10.txt"), 5, "hello");
    wait(c->addPendingFile(eleventh));
    EXPECT_EQ(notifier.toasts, QStringList{QStringLiteral("待发送文件数量已达上限（10个）")});
    EXPECT_EQ(c->pendingFileCount(), 10);

    // Removing an id that is not in the list changes no entry but still announces one view update.
    views = 0;
    c->removePendingFile(QStringLiteral("no-such-id"));
    EXPECT_EQ(c->pendingFileCount(), 10);
    EXPECT_EQ(views, 1);
    // Removing f0.txt brings the count to nine, which makes room for the eleventh file; it joins
    // at the end, so last() is the one to compare.
    c->removePendingFile(c->pendingFiles().first().value("fileId").toString());
    wait(c->addPendingFile(eleventh));
    EXPECT_EQ(c->pendingFileCount(), 10);
    EXPECT_EQ(c->pendingFiles().last().value("sha256").toString(), sha256sum(eleventh));
    c->clearPendingFiles();
    EXPECT_EQ(c->pendingFileCount(), 0);
}

TEST_F(DesktopChatControllerTest, FilesGoFirstInOrderThenTheText)
{
    auto c = makeChat();
    const QString a = makeFile(file("a.txt"), 3, "aaa");
    const QString b = makeFile(file("b.txt"), 4, "bbbb");
    wait(c->addPendingFile(a));
    wait(c->addPendingFile(b));
    // The entries are copied before the send, because a send empties the pending list and the
    // messages are compared with them afterwards.
    const QList<QVariantMap> entries = c->pendingFiles();
    wait(c->sendMessage(QStringLiteral("  看看这两个  ")));

    const QList<Json> inputs = sentInputs();
    ASSERT_EQ(inputs.size(), 3);
    for (int i = 0; i < 2; ++i) {
        const Json &in = inputs[i];
        const QVariantMap &entry = entries[i];
        EXPECT_EQ(in["type"], "file");
        EXPECT_EQ(in["role"], "user");
        EXPECT_EQ(base::fromStd(in["id"].get<std::string>()), entry.value("fileId").toString());
        EXPECT_EQ(base::fromStd(in["content"].get<std::string>()), entry.value("fileName").toString());
        const Json &meta = in["metadata"];
        EXPECT_EQ(base::fromStd(meta["filePath"].get<std::string>()), entry.value("filePath").toString());
        EXPECT_EQ(base::fromStd(meta["sha256"].get<std::string>()), entry.value("sha256").toString());
        EXPECT_EQ(meta["fileSize"].get<qint64>(), entry.value("fileSize").toLongLong());
        EXPECT_EQ(meta["fromDeviceId"], "dev-a");
        EXPECT_EQ(meta["isLocalFile"], true);
        // The employee's device may read this file now, and nothing else of its folder.
        EXPECT_TRUE(roots.allows(entry.value("filePath").toString()));
    }
    EXPECT_FALSE(roots.allows(file("other.txt")));
    // The text keeps its leading and trailing blanks; only a text made of nothing but blanks is
    // left out, as the next test shows.
    EXPECT_EQ(inputs[2]["type"], "text");
    EXPECT_EQ(inputs[2]["content"], "  看看这两个  ");
    EXPECT_EQ(c->pendingFileCount(), 0);
    EXPECT_TRUE(notifier.toasts.isEmpty()) << notifier.toasts.join("|").toStdString();
}

TEST_F(DesktopChatControllerTest, BlanksWithOneFileSendOnlyTheFile)
{
    auto c = makeChat();
    // Blanks with no file are neither sent nor complained about.
    wait(c->sendMessage(QStringLiteral("   ")));
    EXPECT_TRUE(sentInputs().isEmpty());
    EXPECT_TRUE(notifier.toasts.isEmpty());

    wait(c->addPendingFile(makeFile(file("only.txt"), 2, "hi")));
    const int readsBefore = remote.count("agentGetMessagesAfterSeq") + remote.count("agentGetState");
    wait(c->sendMessage(QStringLiteral("   ")));
    const QList<Json> inputs = sentInputs();
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_EQ(inputs[0]["type"], "file");
    EXPECT_EQ(c->pendingFileCount(), 0);
    (void)readsBefore;
}

TEST_F(DesktopChatControllerTest, AFailingFirstFileIsToldAndTheRestStillGo)
{
    auto c = makeChat();
    wait(c->addPendingFile(makeFile(file("bad.txt"), 3, "bad")));
    wait(c->addPendingFile(makeFile(file("good.txt"), 4, "good")));
    int sends = 0;
    // The counter rises after the comparison, so only the first call throws. That is bad.txt;
    // good.txt and the text get an empty object as their answer.
    remote.answers["agentSendMessage"] = [&sends](const Json &) -> Json {
        if (sends++ == 0)
            throw base::Error(QStringLiteral("对端拒收"));
        return Json::object();
    };
    wait(c->sendMessage(QStringLiteral("附件见上")));
    const QList<Json> inputs = sentInputs();
    // Three calls were made although one failed. The failed file is named in a toast and leaves
    // the pending list like the others.
    ASSERT_EQ(inputs.size(), 3);
    EXPECT_EQ(inputs[0]["content"], "bad.txt");
    EXPECT_EQ(inputs[1]["content"], "good.txt");
    EXPECT_EQ(inputs[2]["content"], "附件见上");
    EXPECT_EQ(notifier.toasts, QStringList{QStringLiteral("文件发送失败: bad.txt")});
    EXPECT_EQ(c->pendingFileCount(), 0);
}

TEST_F(DesktopChatControllerTest, WithoutAProxyNothingIsDroppedAndTheTextComesBack)
{
    auto c = makeChat(false);
    wait(c->addPendingFile(makeFile(file("keep.txt"), 4, "keep")));
    bool thrown = false;
    // The coroutine's exception comes out of wait(). The caller needs it to know that the text was
    // not taken, while the file simply stays pending.
    try {
        wait(c->sendMessage(QStringLiteral("稍后发送")));
    } catch (const SessionNotReadyError &) {
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(notifier.toasts, QStringList{QStringLiteral("会话加载中，请稍后再发送")});
    EXPECT_EQ(c->pendingFileCount(), 1);
    EXPECT_TRUE(sentInputs().isEmpty());

    // Once the session is there the same send goes through.
    notifier.toasts.clear();
    // The file kept from the refused send goes out together with the repeated text, which makes
    // two messages.
    c->agentProxy = cached.get();
    wait(c->sendMessage(QStringLiteral("稍后发送")));
    EXPECT_EQ(sentInputs().size(), 2);
    EXPECT_EQ(c->pendingFileCount(), 0);
}

TEST_F(DesktopChatControllerTest, LocalFileMessagesByTheirSourceDevice)
{
    auto c = makeChat();
    // Takes optional metadata so that a message without any can be told apart from one whose
    // fromDeviceId is empty; both count as local.
    const auto fileMessage = [](std::optional<Json> metadata) {
        ChatMessage m(QStringLiteral("m"), ChatMessageRole::user, ChatMessageType::file, QStringLiteral("a.txt"));
        m.metadata = std::move(metadata);
        return m;
    };
    ChatMessage text(QStringLiteral("t"), ChatMessageRole::user, ChatMessageType::text, QStringLiteral("hi"));
    EXPECT_FALSE(c->isLocalFileMessage(text));
    EXPECT_TRUE(c->isLocalFileMessage(fileMessage(std::nullopt)));
    EXPECT_TRUE(c->isLocalFileMessage(fileMessage(Json{{"fromDeviceId", ""}})));
    EXPECT_TRUE(c->isLocalFileMessage(fileMessage(Json{{"fromDeviceId", "dev-a"}})));
    EXPECT_FALSE(c->isLocalFileMessage(fileMessage(Json{{"fromDeviceId", "dev-b"}})));
    // With no id of its own, the device no longer matches "dev-a", so a message that names a
    // source is foreign. One without a source stays local, since that rule does not look at the
    // device's id.
    device.self.clear();
    EXPECT_FALSE(c->isLocalFileMessage(fileMessage(Json{{"fromDeviceId", "dev-a"}})));
    EXPECT_TRUE(c->isLocalFileMessage(fileMessage(std::nullopt)));
}

// A digest of zero bytes is a valid looking SHA-256 value, so a file that cannot be opened has to
// surface as an error and not as a hash.
TEST(FileDigestTest, AnUnreadableFileFailsInsteadOfHashingNothing)
{
    EXPECT_THROW(wait(sha256OfFile(QStringLiteral("/nonexistent/file"))), base::Error);
}

} // namespace
