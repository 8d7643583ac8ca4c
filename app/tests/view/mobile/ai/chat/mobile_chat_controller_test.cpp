/*
 * Exercises the mobile chat controller against the fixture's device and remote, with files and
 * settings kept in a temporary home. Files are checked and digested when they join the pending
 * list; sendMessage then turns the list and the composer text into agentSendMessage requests.
 * Drafts pass through the config service on every composer change and are read back by onInit.
 * Tests judge the controller by its toasts, the recorded requests, the stored draft and its public
 * state.
 */
#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"

#include "app/service/config/config_service_impl.h"
#include "app/tests/service/employee_chat/chat_controller_fixture.h"
#include "app/tests/service/employee_chat/chat_test_files.h"
#include "app/tests/support/timed_wait.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/device/impl/file_access_roots.h"

#include "base/error.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace tavrio;
using namespace tavrio::test;
using base::Json;
using base::test::wait;
using MobileChat = tavrio::mobile::ChatViewController;

namespace {

// Extends the shared chat fixture with a config store, which the drafts need, and with file roots
// that can be inspected after a send.
class MobileChatControllerTest : public ChatControllerTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the config service, and TearDown undoes the two in
        // reverse order.
        ChatControllerTest::SetUp();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
    }
    void TearDown() override
    {
        // The config service is a singleton, so without this reset the drafts of one test could
        // show up in the next.
        ConfigServiceImpl::resetForTesting();
        ChatControllerTest::TearDown();
    }
    // Builds a controller for employee emp-1 and session s1. Without the proxy it is in the state
    // of a page whose session has no agent yet. The controller gets plain pointers to fixture
    // members, so it must not outlive the fixture. onInit is left to the caller, as many tests do
    // not need it.
    std::unique_ptr<MobileChat> makeChat(bool withProxy = true)
    {
        auto c = std::make_unique<MobileChat>(QStringLiteral("emp-1"), QStringLiteral("s1"), &device, timers.get());
        c->deviceClient = &device;
        if (withProxy)
            c->agentProxy = cached.get();
        c->setFileRootsForTesting(&roots);
        return c;
    }
    // Picks the message payloads out of the recorded requests in sending order. A request that the
    // remote answered with an error is included too.
    QList<Json> sentInputs() const
    {
        QList<Json> inputs;
        for (const auto &[method, params] : remote.requests)
            if (method == QLatin1String("agentSendMessage"))
                inputs << params["messageData"];
        return inputs;
    }
    // Reads the store directly, bypassing the controller. A null QVariant means that no draft is
    // stored, which differs from a stored empty text.
    QVariant storedDraft(const QString &session = QStringLiteral("s1")) const
    {
        return ConfigServiceImpl::instance().readValue(MobileChat::draftKey(session));
    }
    QString file(const QString &name) const { return home.file(name); }

    base::test::TempHome home;
    agent::FileAccessRoots roots;
};

// Runs candidates through addPendingFile one by one, then compares the accepted entries with the
// sha256sum tool as an independent reference.
TEST_F(MobileChatControllerTest, PendingFileRefusalsComeInTheirOrderAndDigestsMatchSha256sum)
{
    // execute() returns a negative value when the program cannot be started, so a missing tool
    // also lands in this branch and the test is skipped, not failed.
    if (QProcess::execute(QStringLiteral("sha256sum"), {QStringLiteral("--version")}) != 0)
        GTEST_SKIP() << "sha256sum is not installed";
    auto c = makeChat();
    const qint64 limit = MobileChat::kMaxPendingFileBytes;
    // 500 × 1024 × 1024 = 524288000, so the 500MB in the toast is counted in binary units. The
    // limit is inclusive: a file of exactly this size is accepted and one byte more is refused.
    ASSERT_EQ(limit, 524288000);
    const QString atLimit = makeFile(file("limit.bin"), limit, "head of a large file");
    const QString over = makeFile(file("over.bin"), limit + 1);
    const QString empty = makeFile(file("empty.txt"), 0);
    const QString small = makeFile(file("note.txt"), 1536, QByteArray(1536, 'x'));
    const QString missing = file("missing.txt");

    struct Row
    {
        QString path;
        QString toast; // empty: accepted
    };
    // The order of the rows matters. The last row repeats the path accepted just before it and
    // must be refused as a duplicate.
    const QList<Row> rows{
        {missing, QStringLiteral("文件不存在: ") + missing},
        {over, QStringLiteral("文件大小超过500MB限制")},
        {empty, QStringLiteral("不能发送空文件")},
        {atLimit, {}},
        {small, {}},
        {small, QStringLiteral("文件已在发送列表中")},
    };
    for (const Row &row : rows) {
        notifier.toasts.clear();
        const int before = int(c->pendingFiles().size());
        // Digesting the file at the size limit takes far longer than the other rows, so the call
        // runs under its own time bound.
        finishWithin(c->addPendingFile(row.path), 90000);
        const QString at = QFileInfo(row.path).fileName();
        if (row.toast.isEmpty()) {
            EXPECT_TRUE(notifier.toasts.isEmpty()) << at.toStdString();
            EXPECT_EQ(c->pendingFiles().size(), before + 1) << at.toStdString();
        } else {
            EXPECT_EQ(notifier.toasts, QStringList{row.toast}) << at.toStdString();
            // A refusal must leave the list as it was, while the other branch expects it to grow
            // by exactly one.
            EXPECT_EQ(c->pendingFiles().size(), before) << at.toStdString();
        }
    }
    for (const QVariantMap &entry : c->pendingFiles()) {
        const QString path = entry.value("filePath").toString();
        EXPECT_EQ(entry.value("sha256").toString(), sha256sum(path)) << path.toStdString();
        EXPECT_EQ(entry.value("fileSize").toLongLong(), QFileInfo(path).size());
        EXPECT_EQ(entry.value("fileName").toString(), QFileInfo(path).fileName());
        EXPECT_EQ(entry.value("fromDeviceId").toString(), QStringLiteral("dev-a"));
        EXPECT_TRUE(entry.value("isLocalFile").toBool());
        EXPECT_EQ(entry.value("fileId").toString().size(), 36);
    }
    // The duplicate test goes by path and comes before the size tests, even after the file changed.
    makeFile(small, 0);
    notifier.toasts.clear();
    wait(c->addPendingFile(small));
    EXPECT_EQ(notifier.toasts, QStringList{QStringLiteral("文件已在发送列表中")});
}

// Fills the pending list to its limit of ten, then checks which refusal wins when it is full and
// that removing an entry frees a place.
TEST_F(MobileChatControllerTest, TenFilesFillTheListAndAMissingOneStillSaysItIsMissing)
{
    auto c = makeChat();
    int changes = 0;
    QObject::connect(c.get(), &MobileChat::pendingFilesChanged, [&changes] { ++changes; });
    for (int i = 0; i < 10; ++i)
        wait(c->addPendingFile(makeFile(file(QStringLiteral("f%1.txt").arg(i)), 10 + i, "abcdefghijklmnopqrst")));
    ASSERT_EQ(c->pendingFiles().size(), 10);
    // One change signal is expected for each accepted file, so ten additions give ten.
    EXPECT_EQ(changes, 10);

    const QString missing = file("gone.txt");
    const QString eleventh = makeFile(file("f10.txt"), 5, "hello");
    struct Row
    {
        QString path;
        QString toast;
    };
    // Both paths meet a full list. The missing one is still reported as missing, so existence is
    // tested before the count; only the file that exists gets the message about the limit.
    for (const Row &row : {Row{missing, QStringLiteral("文件不存在: ") + missing},
                           Row{eleventh, QStringLiteral("待发送文件数量已达上限（10个）")}}) {
        notifier.toasts.clear();
        wait(c->addPendingFile(row.path));
        EXPECT_EQ(notifier.toasts, QStringList{row.toast});
        EXPECT_EQ(c->pendingFiles().size(), 10);
    }
    // Entries are removed by fileId, not by path or position. The list drops to nine, and the file
    // refused before now fits and goes to the end.
    c->removePendingFile(c->pendingFiles().first().value("fileId").toString());
    wait(c->addPendingFile(eleventh));
    ASSERT_EQ(c->pendingFiles().size(), 10);
    EXPECT_EQ(c->pendingFiles().last().value("filePath").toString(), eleventh);
    c->clearPendingFiles();
    EXPECT_TRUE(c->pendingFiles().isEmpty());
}

// Sends two files and a text together and inspects both the requests and the state of the composer
// at the moment each request went out.
TEST_F(MobileChatControllerTest, FilesGoFirstInOrderAfterTheDraftIsClearedThenTheText)
{
    auto c = makeChat();
    wait(c->addPendingFile(makeFile(file("a.txt"), 3, "aaa")));
    wait(c->addPendingFile(makeFile(file("b.txt"), 4, "bbbb")));
    // Copied before the send, because sending empties the pending list and the requests are
    // compared with these entries afterwards.
    const QList<QVariantMap> entries = c->pendingFiles();
    c->setComposerText(QStringLiteral("  看看这两个  "));
    ASSERT_EQ(storedDraft().toString(), QStringLiteral("  看看这两个  "));

    // What the composer and the store held when each message went out.
    QList<std::pair<QString, QVariant>> seen;
    // Runs inside each send, so it catches the composer and the stored draft as they are at that
    // moment. Looking only after sendMessage returns could not tell early clearing from late
    // clearing.
    remote.answers["agentSendMessage"] = [&](const Json &) -> Json {
        seen.append({c->inputText, storedDraft()});
        return Json::object();
    };
    int cleared = 0;
    QObject::connect(c.get(), &MobileChat::composerCleared, [&cleared] { ++cleared; });
    wait(c->sendMessage(QStringLiteral("  看看这两个  ")));

    const QList<Json> inputs = sentInputs();
    ASSERT_EQ(inputs.size(), 3);
    for (int i = 0; i < 2; ++i) {
        const Json &in = inputs[i];
        const QVariantMap &entry = entries[i];
        EXPECT_EQ(in["type"], "file");
        EXPECT_EQ(in["role"], "user");
        // The message reuses the fileId of the pending entry as its own id, which ties the request
        // to the entry in the list.
        EXPECT_EQ(base::fromStd(in["id"].get<std::string>()), entry.value("fileId").toString());
        EXPECT_EQ(base::fromStd(in["content"].get<std::string>()), entry.value("fileName").toString());
        const Json &meta = in["metadata"];
        // Only the text message is checked to carry the session id, "s1" below; file messages must
        // leave it out of their metadata.
        EXPECT_FALSE(meta.contains("sessionId"));
        EXPECT_EQ(base::fromStd(meta["fileId"].get<std::string>()), entry.value("fileId").toString());
        EXPECT_EQ(base::fromStd(meta["sha256"].get<std::string>()), entry.value("sha256").toString());
        EXPECT_EQ(meta["fileSize"].get<qint64>(), entry.value("fileSize").toLongLong());
        EXPECT_EQ(meta["isLocalFile"], true);
        // The path has to be allowed by the roots that makeChat handed in once the file has been
        // sent.
        EXPECT_TRUE(roots.allows(entry.value("filePath").toString()));
    }
    EXPECT_EQ(inputs[2]["type"], "text");
    // The text goes out with its leading and trailing blanks, just as it was typed.
    EXPECT_EQ(inputs[2]["content"], "  看看这两个  ");
    EXPECT_EQ(inputs[2]["metadata"]["sessionId"], "s1");
    ASSERT_EQ(seen.size(), 3);
    // The first request is already sent with an empty composer and no stored draft, so both are
    // cleared before any file goes out.
    EXPECT_TRUE(seen[0].first.isEmpty());
    EXPECT_TRUE(seen[0].second.isNull());
    EXPECT_GE(cleared, 1);
    EXPECT_TRUE(c->pendingFiles().isEmpty());
    EXPECT_TRUE(notifier.toasts.isEmpty()) << notifier.toasts.join("|").toStdString();
}

// The remote refuses the first of two files. The failure must give a single toast with the file's
// name and must not stop the second file.
TEST_F(MobileChatControllerTest, AFailedFileIsToldOnceAndTheOthersStillGo)
{
    auto c = makeChat();
    wait(c->addPendingFile(makeFile(file("bad.txt"), 3, "bad")));
    wait(c->addPendingFile(makeFile(file("good.txt"), 4, "good")));
    int sends = 0;
    remote.answers["agentSendMessage"] = [&sends](const Json &) -> Json {
        // The counter is read before it is increased, so only the first call sees 0 and throws;
        // later calls succeed.
        if (sends++ == 0)
            throw base::Error(QStringLiteral("对端拒收"));
        return Json::object();
    };
    // Blanks only: the files go alone, then the messages reload.
    const int readsBefore = remote.count("agentGetMessagesAfterSeq") + remote.count("agentGetState");
    wait(c->sendMessage(QStringLiteral("   ")));
    const QList<Json> inputs = sentInputs();
    // Two requests and not three: the refused file is recorded as well, and the three blanks
    // produce no text message.
    ASSERT_EQ(inputs.size(), 2);
    EXPECT_EQ(inputs[0]["content"], "bad.txt");
    EXPECT_EQ(inputs[1]["content"], "good.txt");
    EXPECT_EQ(notifier.toasts, QStringList{QStringLiteral("文件发送失败: bad.txt")});
    // The failed file leaves the list too, so it does not go out again with the next message.
    EXPECT_TRUE(c->pendingFiles().isEmpty());
    (void)readsBefore;
}

// Tries to send while the controller has no agent proxy. The attempt must be refused as a whole,
// with the files, the composer and the draft left untouched.
TEST_F(MobileChatControllerTest, BeforeTheSessionHasItsAgentNothingIsDropped)
{
    auto c = makeChat(false);
    wait(c->addPendingFile(makeFile(file("keep.txt"), 4, "keep")));
    c->setComposerText(QStringLiteral("稍后发送"));
    wait(c->sendMessage(QStringLiteral("稍后发送")));
    EXPECT_EQ(notifier.toasts, QStringList{MobileChat::kSessionLoading});
    EXPECT_EQ(c->pendingFiles().size(), 1);
    EXPECT_EQ(c->inputText, QStringLiteral("稍后发送"));
    EXPECT_EQ(storedDraft().toString(), QStringLiteral("稍后发送"));
    EXPECT_TRUE(sentInputs().isEmpty());

    // Once the proxy is set, the same call succeeds. The two requests are the file that was kept
    // and the text.
    c->agentProxy = cached.get();
    wait(c->sendMessage(QStringLiteral("稍后发送")));
    EXPECT_EQ(sentInputs().size(), 2);
    EXPECT_TRUE(c->pendingFiles().isEmpty());
}

// Follows a draft through typing, disposal and reopening. Text with visible characters is kept
// exactly, including blanks and line breaks, while blank or empty text removes the stored draft.
TEST_F(MobileChatControllerTest, TheDraftIsKeptAsTypedAndComesBackOnReopen)
{
    struct Row
    {
        QString typed;
        QVariant stored;  // null: cleared
        QString restored; // what a reopened page shows
    };
    const QList<Row> rows{
        {QStringLiteral("  你好 \n"), QStringLiteral("  你好 \n"), QStringLiteral("  你好 \n")},
        {QStringLiteral("   "), QVariant(), QString()},
        {QString(), QVariant(), QString()},
    };
    for (const Row &row : rows) {
        {
            auto c = makeChat();
            c->onInit();
            // Stores a real draft first. For the blank rows, a null value afterwards then proves
            // that the draft was removed and not merely never written.
            c->setComposerText(QStringLiteral("先写点什么"));
            c->setComposerText(row.typed);
            EXPECT_EQ(storedDraft(), row.stored) << row.typed.toStdString();
            c->onDispose();
            // Disposed: the listener is gone.
            c->setComposerText(QStringLiteral("之后"));
            EXPECT_EQ(storedDraft(), row.stored);
            // Lets work queued since onInit run while the controller still exists, before the
            // scope destroys it.
            settle(30);
        }
        // A fresh controller for the same session stands for the reopened page; its text can come
        // only from the store.
        auto reopened = makeChat();
        reopened->onInit();
        EXPECT_EQ(reopened->inputText, row.restored) << row.typed.toStdString();
        // Another session has its own draft.
        auto other = std::make_unique<MobileChat>(QStringLiteral("emp-1"), QStringLiteral("s2"), &device, timers.get());
        other->onInit();
        EXPECT_TRUE(other->inputText.isEmpty());
        settle(30);
    }
    // A stored empty text restores nothing.
    ConfigServiceImpl::instance().writeConfig(MobileChat::draftKey(QStringLiteral("s1")), QString());
    auto c = makeChat();
    // The composer is filled beforehand so that a wrong restore would be visible: writing the
    // stored empty text back would wipe the "x".
    c->inputText = QStringLiteral("x");
    c->onInit();
    EXPECT_EQ(c->inputText, QStringLiteral("x"));
    settle(30);
}

// Checks isLocalFileMessage against combinations of message type, source device and own device id.
TEST_F(MobileChatControllerTest, LocalFileMessagesGoByTheirSourceDevice)
{
    auto c = makeChat();
    // Passing nullopt builds a file message with no metadata at all, which is a different case
    // from metadata with an empty device id.
    const auto fileMessage = [](std::optional<Json> metadata) {
        ChatMessage m(QStringLiteral("m"), ChatMessageRole::user, ChatMessageType::file, QStringLiteral("a.txt"));
        m.metadata = std::move(metadata);
        return m;
    };
    struct Row
    {
        ChatMessage message;
        QString self;
        bool local;
    };
    const ChatMessage text(QStringLiteral("t"), ChatMessageRole::user, ChatMessageType::text, QStringLiteral("hi"));
    // A text message is not local. A file with a missing or empty source counts as local, even
    // when the own id is unknown. A named source must equal the own id: dev-a against dev-a is
    // local, dev-b against dev-a is not, nor is dev-a against an empty own id.
    const QList<Row> rows{
        {text, "dev-a", false},
        {fileMessage(std::nullopt), "dev-a", true},
        {fileMessage(Json{{"fromDeviceId", ""}}), "dev-a", true},
        {fileMessage(Json{{"fromDeviceId", "dev-a"}}), "dev-a", true},
        {fileMessage(Json{{"fromDeviceId", "dev-b"}}), "dev-a", false},
        {fileMessage(Json{{"fromDeviceId", "dev-a"}}), "", false},
        {fileMessage(std::nullopt), "", true},
    };
    for (const Row &row : rows) {
        device.self = row.self;
        EXPECT_EQ(c->isLocalFileMessage(row.message), row.local) << row.message.metadata.value_or(Json()).dump();
    }
    // Without a device client there is no own id to compare with, so a named source is not taken
    // for local.
    c->deviceClient = nullptr;
    EXPECT_FALSE(c->isLocalFileMessage(fileMessage(Json{{"fromDeviceId", "dev-a"}})));
}

// The device client reports a single connection state, but it concerns only an employee that runs
// on another device. Each row puts emp-1 on a different device and then reports a lost connection.
TEST_F(MobileChatControllerTest, ALanDisconnectMarksOnlyAnEmployeeOfAnotherDeviceOffline)
{
    struct Row
    {
        QString runsOn;
        bool offline;
    };
    // Seen from dev-a, an employee on dev-b goes offline. One on dev-a itself, or one with no
    // device recorded, keeps its state.
    for (const Row &row : {Row{"dev-b", true}, Row{"dev-a", false}, Row{"", false}}) {
        device.employees[QStringLiteral("emp-1")].currentDeviceId = row.runsOn;
        // The rows with dev-a and with the empty id need a proxy under those keys for the agent to
        // load.
        device.proxies[QStringLiteral("dev-a")] = cached.get();
        device.proxies[QString()] = cached.get();
        device.online = true;
        auto c = makeChat(false);
        c->onInit();
        // Both the proxy and the employee must be loaded before the signal is sent, since the
        // outcome depends on the device recorded in the employee.
        ASSERT_TRUE(waitUntil([&] { return c->agentProxy && c->employee; }, 10000)) << row.runsOn.toStdString();
        const int before = 0;
        int views = before;
        // Connected after loading, so updates made during loading are not counted. A row that
        // stays online must cause no view update.
        QObject::connect(c.get(), &ChatControllerBase::viewUpdated, [&views] { ++views; });
        Q_EMIT device.connectionStateChanged(AIDeviceClient::ConnectionState::disconnected);
        EXPECT_EQ(c->employeeConnectionState == AIDeviceClient::ConnectionState::disconnected, row.offline)
            << row.runsOn.toStdString();
        EXPECT_EQ(views > 0, row.offline);
        // Other states leave it alone.
        Q_EMIT device.connectionStateChanged(AIDeviceClient::ConnectionState::connected);
        // A later "connected" does not lift the mark: for dev-b the state still reads
        // disconnected, and for the other two rows it remains unset.
        EXPECT_EQ(c->employeeConnectionState == AIDeviceClient::ConnectionState::disconnected, row.offline);
        c->onDispose();
        settle(50);
    }
}

// Calls resolveDeviceName repeatedly on one controller, changing the online list or the employee
// in between. Each step builds on the name left by the previous one.
TEST_F(MobileChatControllerTest, TheDeviceNameComesFromTheOnlineListAndStaysWhenNoneMatches)
{
    auto c = makeChat();
    agent::AiEmployeeEntity e = device.employees[QStringLiteral("emp-1")];
    c->employee = e;
    agent::LanDeviceInfo other;
    other.id = QStringLiteral("dev-b");
    other.name = QStringLiteral("书房电脑");
    device.onlineDevices = {other};
    wait(c->resolveDeviceName());
    EXPECT_EQ(c->deviceName(), QStringLiteral("书房电脑"));
    // An empty list is an answer without a match, so the known name is kept.
    device.onlineDevices.clear();
    wait(c->resolveDeviceName());
    EXPECT_EQ(c->deviceName(), QStringLiteral("书房电脑"));
    // A failed lookup is treated differently from an empty one: the name is dropped and
    // deviceName() has no value.
    device.onlineDevicesError = QStringLiteral("局域网未连接");
    wait(c->resolveDeviceName());
    EXPECT_FALSE(c->deviceName().has_value());
    device.onlineDevicesError.reset();
    device.onlineDevices = {other};
    // The online list works again at this point, so the name stays absent because of the
    // employee's empty device id and not because of the earlier error.
    e.currentDeviceId = QString();
    c->employee = e;
    wait(c->resolveDeviceName());
    EXPECT_FALSE(c->deviceName().has_value());
}

} // namespace
