/*
 * Follows rows, files and messages through the bridge that links one space to its storage client
 * and to the LAN. Most tests swap in a recording client through the client factory, so they can
 * assert which calls were made, in what order and with what content; one runs the real engine over
 * a local folder. The bridge builds its client on first need, so a test must set the factory's
 * behaviour before the first send or initialisation. Services are process-wide singletons, reset
 * around every test, and the space always has the id "sp".
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/log/log_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/lan_sync_service.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zoltbak_row_merge_helper.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/support/timed_wait.h"
#include "app/utils/space_util.h"
#include "backup/src/config/zoltbak_config.h"
#include "backup/src/service/backup/zoltbak_client_service_impl.h"
#include "backup/src/service/storage/file_storage_client.h"
#include "backup/src/utils/gzip_util.h"

#include "base/console.h"
#include "base/error.h"
#include "base/reset_registry.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/services/local_zolt_file_info_service.h"
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPromise>
#include <QTimer>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;

namespace {

// Notes most calls in order and keeps what it was handed, so a test can compare both. Asset
// uploads, listings, downloads and the adding of a message receiver stay out of calls; uploads
// have their own list. The public fields are switches a test may flip between two calls, because
// the bridge goes on using the same object.
class FakeClient final : public backup::ZoltbakClientService
{
public:
    QStringList calls;
    QList<backup::ZoltbakDataLine> lines;
    QList<backup::ZoltbakMessage> messages;
    QStringList uploaded;
    // Kept so that a test can play the storage and deliver a message by calling it directly.
    backup::ZoltbakMessageReceiver receiver;

    bool secret = false;
    bool isSecretClient() const override { return secret; }
    QString getRemoteAssetsPath(const QString &name) const override { return "assets/" + name; }
    QCoro::Task<void> uploadDeviceInfo() override
    {
        calls << "uploadDeviceInfo";
        co_return;
    }
    void startMessageTimer() override { calls << "startMessageTimer"; }
    void setMessageTimerInterval(int s) override { calls << QString("interval:%1").arg(s); }
    void addDataReceiver(std::shared_ptr<backup::ZoltbakDataReceiver>) override { calls << "addDataReceiver"; }
    void addMessageReceiver(backup::ZoltbakMessageReceiver cb) override { receiver = cb; }
    bool messageFails = false;
    // The call is noted before the failure, so calls shows the attempt while messages holds only
    // what was accepted.
    QCoro::Task<void> sendMessage(backup::ZoltbakMessage m) override
    {
        calls << "sendMessage";
        if (messageFails)
            throw base::Error("存储拒绝了消息");
        messages << m;
        co_return;
    }
    QCoro::Task<void> readMessage() override
    {
        calls << "readMessage";
        co_return;
    }
    // Checked before the path is recorded, so a refused file never shows up in uploaded.
    QStringList failing; // file names whose upload fails
    QCoro::Task<std::optional<QString>> uploadAssets(QString p) override
    {
        if (failing.contains(QFileInfo(p).fileName()))
            throw base::Error("存储拒绝了 " + QFileInfo(p).fileName());
        uploaded << p;
        co_return p;
    }
    // No value means that the client cannot list its storage, which is different from an empty
    // list saying that nothing is stored.
    std::optional<QStringList> stored;
    QCoro::Task<std::optional<QStringList>> storedAssetNames() override { co_return stored; }
    // Where the client claims to have put a download; none: nothing came.
    std::optional<QString> downloadedTo;
    QCoro::Task<std::optional<QString>> downloadFile(QString) override { co_return downloadedTo; }
    QCoro::Task<void> addBackupDataList(QList<backup::ZoltbakDataLine> l) override
    {
        // Noted before the optional pause, while the lines are kept only after it. In between, a
        // test can drop the bridge and still see whether the hand-over was completed.
        calls << "addBackupDataList";
        if (slow)
            co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        lines += l;
    }
    bool slow = false;
    QCoro::Task<void> uploadAllData(bool ended) override
    {
        // The flag prints as 0 or 1, hence "uploadAllData:1" in the expected order.
        calls << QString("uploadAllData:%1").arg(ended);
        co_return;
    }
    QCoro::Task<void> downloadAllData() override
    {
        calls << "downloadAllData";
        co_return;
    }
    QCoro::Task<void> reloadAllData() override
    {
        calls << "reloadAllData";
        co_return;
    }
    QCoro::Task<void> mergeHistoryData() override
    {
        calls << "mergeHistoryData";
        co_return;
    }
};

class ZoltbakServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first, because the hooks and the configuration set below would otherwise be mixed
        // with what an earlier test left in the singletons.
        base::resetAllForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        client = std::make_shared<FakeClient>();
        ZoltbakServiceImpl::setClientFactory(
            [this](SpaceConfig) -> QCoro::Task<std::shared_ptr<backup::ZoltbakClientService>> {
                // Counted before the gate, so a test can tell that a build has begun while it is
                // still held up.
                ++factoryCalls;
                if (buildGate)
                    co_await *buildGate;
                // A null client is how the factory reports that none could be built. Otherwise
                // every build returns the same fake, and its records add up over the whole test.
                co_return failClient ? nullptr : client;
            });
        // Nothing goes over the network: each hand-over becomes one text of space and ids, such as
        // "sp:n1".
        LanSyncService::instance().setSender(
            [this](const QString &space, const ZoltbakSyncMessage &m) -> QCoro::Task<void> {
                lan << space + ":" + m.dataUuids.value_or(QStringList()).join(',');
                co_return;
            });
    }
    // The factory and the LAN sender hold the fixture's address, so the reset has to run while its
    // members still exist.
    void TearDown() override { base::resetAllForTesting(); }
    // With a server the space counts as synced; without one it is local only. The address is never
    // contacted, since the client comes from the factory.
    void addSpace(bool withServer)
    {
        SpaceConfig s;
        s.uuid = "sp";
        s.storagePath = home.file("space");
        if (withServer) {
            s.serverType = "webdav";
            s.serverConfig = R"({"url":"http://127.0.0.1:1"})";
        }
        wait(SpaceConfigService::instance().addConfig(s));
    }
    // Looks the bridge up at each call instead of keeping a reference, because one test drops it
    // midway.
    ZoltbakServiceImpl &bridge() { return ZoltbakServiceImpl::getInstance("sp"); }

    base::test::TempHome home;
    std::shared_ptr<FakeClient> client;
    bool failClient = false;
    std::optional<QFuture<void>> buildGate; // holds the client's build until it finishes
    int factoryCalls = 0;
    QStringList lan;
};

} // namespace

TEST_F(ZoltbakServiceTest, SendDataOrderLanBlocksThenMessage)
{
    addSpace(true);
    EXPECT_THROW(ZoltbakServiceImpl::getInstance(""), base::InvalidArgumentError);
    // Sending no rows is answered with false, and the LAN hears nothing of it.
    EXPECT_FALSE(wait(bridge().sendData({}, ZoltbakDataType::note, "sp")));
    EXPECT_TRUE(lan.isEmpty());

    ASSERT_TRUE(wait(bridge().sendData({base::Json{{"uuid", "n1"}, {"title", "t"}}}, ZoltbakDataType::note, "sp")));
    EXPECT_EQ(lan, QStringList{"sp:n1"});
    // The first send also starts the client, hence the timer and the device info ahead of the
    // data. The message to the other devices goes last, after the rows were handed over, uploaded
    // and merged.
    EXPECT_EQ(client->calls, (QStringList{"startMessageTimer", "uploadDeviceInfo", "addBackupDataList",
                                          "uploadAllData:1", "mergeHistoryData", "sendMessage"}));
    ASSERT_EQ(client->lines.size(), 1);
    const base::Json line = base::parseJson(client->lines[0].line);
    // The row is stored as JSON text inside the line's JSON, so reading its fields takes a second
    // parse.
    EXPECT_EQ(line["type"], "note");
    EXPECT_EQ(base::Json::parse(line["content"].get<std::string>())["uuid"], "n1");
    const base::Json message = base::parseJson(*client->messages[0].content);
    EXPECT_EQ(message["type"], "dataUpdate");
    EXPECT_EQ(message["dataUuids"][0], "n1");

    client->calls.clear();
    // A row without a uuid cannot be named to other devices. It is still backed up, and the send
    // still counts as successful.
    ASSERT_TRUE(wait(bridge().sendData({base::Json{{"title", "no id"}}}, ZoltbakDataType::note, "sp")));
    EXPECT_EQ(lan.size(), 1); // no LAN hand-over, no message for rows without ids
    EXPECT_FALSE(client->calls.contains("sendMessage"));
    EXPECT_TRUE(client->calls.contains("addBackupDataList"));
}

// The rows are in the change log, but the other devices were not told: the
// log says so instead of reading as a success.
TEST_F(ZoltbakServiceTest, ASendWhoseMessageFailsIsNotLoggedAsASuccess)
{
    addSpace(true);
    client->messageFails = true;
    QStringList lines;
    // The sink writes to a local list, so it has to be taken out again before the test returns.
    base::setConsoleSinkForTesting([&](const QString &line) { lines << line; });
    wait(bridge().sendData({base::Json{{"uuid", "n1"}, {"title", "t"}}}, ZoltbakDataType::note, "sp"));
    base::setConsoleSinkForTesting({});
    EXPECT_TRUE(lines.filter(QStringLiteral("数据到 zoltbak 成功")).isEmpty()) << lines.join('\n').toStdString();
    // The line gives the number of rows, their kind and the reason, so the log alone tells what
    // was left undone.
    const QStringList told = lines.filter(QStringLiteral("发送 1 条 note 数据到 zoltbak 未完成: "));
    ASSERT_EQ(told.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("存储拒绝了消息")));
}

TEST_F(ZoltbakServiceTest, LocalOnlySpaceStillTellsTheLanAndRetriesInitialisation)
{
    addSpace(false);
    failClient = true;
    // The two routes are independent: the send returns false for want of a server, yet the LAN has
    // been told.
    EXPECT_FALSE(wait(bridge().sendData({base::Json{{"uuid", "n1"}}}, ZoltbakDataType::task, "sp")));
    EXPECT_EQ(lan, QStringList{"sp:n1"});
    EXPECT_FALSE(wait(bridge().initializeClient()));
    EXPECT_FALSE(wait(bridge().initializeClient()));
    // Two initialisations make two factory calls, so the send above, in a space without a server,
    // did not ask for a client.
    EXPECT_EQ(factoryCalls, 2); // a failed start is tried again
    failClient = false;
    EXPECT_TRUE(wait(bridge().initializeClient()));
    // Once a client exists, a further initialisation returns true without building another, so the
    // count stays at 3.
    EXPECT_TRUE(wait(bridge().initializeClient()));
    EXPECT_EQ(factoryCalls, 3);
    EXPECT_TRUE(wait(bridge().downloadFiles({})).isEmpty());
    // A static call that reaches the clients already running; here the 9 arrives as "interval:9".
    ZoltbakServiceImpl::restartAllMessageTimers(9);
    EXPECT_TRUE(client->calls.contains("interval:9"));
}

// A push made while the client is being built (an edit as the space opens)
// waits for that build and goes out through its client, rather than failing
// and staying owed until the next start.
TEST_F(ZoltbakServiceTest, APushMadeWhileTheClientIsBuiltGoesOutThroughIt)
{
    addSpace(true);
    // Holds the build open. The promise must be started, and the factory waits on its future until
    // finish is called.
    QPromise<void> gate;
    gate.start();
    buildGate = gate.future();
    QCoro::Task<bool> starting = bridge().initializeClient();
    // Only once the factory has been entered are the next two calls certain to meet a build in
    // progress.
    ASSERT_TRUE(test::waitUntil([&] { return factoryCalls > 0; }, 60000));
    ASSERT_EQ(factoryCalls, 1);
    // Neither task is waited for yet: both must join the running build, and waiting before the
    // gate opens would never end.
    QCoro::Task<bool> again = bridge().initializeClient();
    QCoro::Task<bool> pushing = bridge().sendData({base::Json{{"uuid", "n1"}, {"title", "t"}}}, ZoltbakDataType::note,
                                                  "sp");
    EXPECT_FALSE(again.isReady()) << "answered before the client was built";
    // Lets the one build complete, after which all three tasks are answered from it; a count of 1
    // proves that nobody built a second client.
    gate.finish();
    EXPECT_TRUE(wait(std::move(starting)));
    EXPECT_TRUE(wait(std::move(again)));
    EXPECT_TRUE(wait(std::move(pushing)));
    EXPECT_EQ(factoryCalls, 1);
    EXPECT_TRUE(client->calls.contains("addBackupDataList")) << client->calls.join(u',').toStdString();
    EXPECT_TRUE(client->calls.contains("sendMessage"));
}

// Records arrive from other devices with any path: only the space's own
// assets leave, the editors' and those a server import fetched into the
// engine's folder, never another file of the space or of the user.
TEST_F(ZoltbakServiceTest, OnlyFilesInsideTheSpaceAssetsAreUploaded)
{
    addSpace(true);
    const QString inside = home.file("space/assets/a1/a1.png");
    const QString fetched = home.file("space/public/assets/f1.png");
    // This one lies within the space but outside its asset folders, so a check for the space
    // folder alone would let it through.
    const QString database = home.file("space/tavrio_local.db-copy");
    const QString outside = home.file("private/secret.txt");
    for (const QString &p : {inside, fetched, database, outside}) {
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The bridge finds a file by its id in the space's database, so each path, forbidden ones too,
    // is entered there as a record.
    auto &files = local_store::LocalZoltFileInfoService::getInstance(wait(SpaceUtil::getDatabasePath("sp")));
    for (const auto &[uuid, path] :
         {std::pair<QString, QString>{"a1", inside}, {"f1", fetched}, {"db", database}, {"evil", outside}}) {
        local_store::ZoltFileInfo info;
        info.uuid = uuid;
        info.name = uuid;
        info.path = path;
        wait(files.createFileInfo(info));
    }
    // "missing" has no record at all and must pass quietly, just as the two forbidden paths do: no
    // exception and no upload.
    for (const char *uuid : {"evil", "db", "a1", "f1", "missing"})
        wait(bridge().uploadFile(uuid));
    EXPECT_EQ(client->uploaded, (QStringList{inside, fetched}));
    client->uploaded.clear();
    wait(bridge().uploadFiles());
    // The order in which the records are visited is not part of the rule, so both sides are sorted
    // before comparing.
    client->uploaded.sort();
    QStringList expected{inside, fetched};
    expected.sort();
    EXPECT_EQ(client->uploaded, expected);
}

// An upload of every file sends only what the storage does not hold whole
// (the object and its digest, ".enc" in an encrypted space), tells how far it
// got, and fails after the others when one of them failed.
TEST_F(ZoltbakServiceTest, UploadingEveryFileSendsOnlyWhatTheStorageLacks)
{
    addSpace(true);
    auto &files = local_store::LocalZoltFileInfoService::getInstance(wait(SpaceUtil::getDatabasePath("sp")));
    // Four files whose ids tell their state in the storage: complete, without a digest, absent,
    // and absent with a failing upload.
    for (const char *id : {"held", "halfway", "new", "refused"}) {
        const QString path = home.file(QString("space/assets/%1/%1.png").arg(id));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(id);
        local_store::ZoltFileInfo info;
        info.uuid = id;
        info.name = QString("%1.png").arg(id);
        info.path = path;
        wait(files.createFileInfo(info));
    }
    client->secret = true;
    // In an encrypted space "held" is whole because both its .enc object and the digest are
    // listed. "halfway" lacks the digest and is sent again; the plain "held.png" changes nothing.
    // That leaves three of the four to send.
    client->stored = QStringList{"held.png.enc", "held.png.enc.sha256", "halfway.png.enc", "held.png"};
    client->failing = QStringList{"refused.png"};
    QStringList told;
    // The total counts only the files to be sent, 3 and not 4. The refused one moves the count on
    // as well, so the progress still reaches 3/3.
    ZoltbakServiceImpl::FileProgress progress = [&told](int done, int total) -> QCoro::Task<void> {
        told << QString("%1/%2").arg(done).arg(total);
        co_return;
    };
    try {
        wait(bridge().uploadFiles(progress));
        ADD_FAILURE() << "a failed upload read as done";
    } catch (const base::Error &e) {
        // The failure names the file and carries the storage's own reason; it is raised only after
        // the remaining files have had their turn.
        EXPECT_TRUE(e.message().startsWith("文件 refused.png 未能上传：存储拒绝了 refused.png"))
            << e.message().toStdString();
    }
    QStringList sent;
    for (const QString &p : client->uploaded)
        sent << QFileInfo(p).fileName();
    sent.sort();
    EXPECT_EQ(sent, (QStringList{"halfway.png", "new.png"}));
    EXPECT_EQ(told, (QStringList{"1/3", "2/3", "3/3"}));

    // A client that cannot list sends them all.
    client->uploaded.clear();
    client->failing.clear();
    // Without a list nothing can be ruled out, so "held" goes along too and all four are sent.
    client->stored.reset();
    wait(bridge().uploadFiles());
    EXPECT_EQ(client->uploaded.size(), 4);
}

// A picture fetched with nobody waiting (a page, the rounds) while the
// space's client cannot be built reads failed saying so and naming it, so
// the rounds and 重试 fetch it again; it read as nothing before. A pasted
// picture's upload fails the same, and goes once the client is built.
TEST_F(ZoltbakServiceTest, AFileSentOrFetchedWithoutAClientFailsSayingWhy)
{
    addSpace(true);
    failClient = true;
    const QString path = home.file("space/assets/p1/p1.png");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("p");
    // Closed here so that the byte is on disk before the service reads the file by its path.
    f.close();
    local_store::ZoltFileInfo info;
    info.uuid = "p1";
    info.name = "p1.png";
    info.path = path;
    wait(local_store::LocalZoltFileInfoService::getInstance(wait(SpaceUtil::getDatabasePath("sp")))
             .createFileInfo(info));
    const QString why = "无法连接存储服务: " + ZoltbakServiceImpl::kNoClient;
    // A fetch does not throw but returns its failures, each made of the file's name and the reason
    // the client was not there.
    EXPECT_EQ(wait(bridge().fetchFiles({"p1"})).failures, QStringList{"文件 p1.png 未能下载：" + why});
    // The caller gets no exception here; the failure is kept as a failed task that names the file,
    // which is what a later retry works from.
    wait(ZoltFileServiceImpl::getInstance("sp").sendNewFile("p1"));
    const auto failed = wait(SyncServiceImpl::getInstance("sp").getFailedTasks());
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().targetUuids, QStringList{"p1"});
    EXPECT_EQ(failed.first().errorMessage.value_or(QString()), "文件 p1.png 未能上传：" + why);
    failClient = false;
    // The same call with a client available uploads the file and also clears the failed task, so
    // nothing stays on the list.
    wait(ZoltFileServiceImpl::getInstance("sp").sendNewFile("p1"));
    EXPECT_EQ(client->uploaded, QStringList{path});
    EXPECT_TRUE(wait(SyncServiceImpl::getInstance("sp").getFailedTasks()).isEmpty());
}

namespace {

// A file that cannot be opened gives a marker instead of empty bytes, so a missing file is not
// mistaken for an empty one.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// A failed ASSERT leaves only this helper and not the test that called it. The file is closed, and
// so flushed, when the function returns.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Every pusher of file rows, the importers and the packed cache as well as
// the content services, hands them in through the bridge: none leaves with a
// path of this device, and other kinds keep their fields.
TEST_F(ZoltbakServiceTest, NoFileRowLeavesWithThisDevicesPath)
{
    addSpace(true);
    const std::string here = home.file("space/assets/f1/f1.png").toStdString();
    const base::Json file{{"uuid", "f1"}, {"name", "f1.png"}, {"path", here}};
    ASSERT_TRUE(wait(bridge().sendData({file}, ZoltbakDataType::file, "sp")));
    // Goes past sendData straight to the block hand-over, with a file row as a single object, file
    // rows as an array, and a task whose path is ordinary data.
    ASSERT_TRUE(wait(bridge().addBackupDataList({{"file", base::jsonToString(file)},
                                                 {"file", base::jsonToString(base::Json::array({file, file}))},
                                                 {"task", R"({"uuid":"t1","path":"kept"})"}})));
    QStringList texts;
    for (const auto &line : client->lines)
        texts << line.line;
    // The messages are searched as well, since a path could leave through them just as through the
    // blocks.
    for (const auto &message : client->messages)
        texts << message.content.value_or(QString());
    // One line from sendData and three from the direct hand-over: an array stays a single line.
    // Only sendData tells the others, so there is one message and one LAN entry.
    ASSERT_EQ(client->lines.size(), 4);
    ASSERT_EQ(client->messages.size(), 1);
    EXPECT_EQ(lan, QStringList{"sp:f1"});
    for (const QString &text : texts)
        EXPECT_FALSE(text.contains(home.file("space"))) << text.toStdString();
    // The task came last and still has its path, which shows that the field is removed by kind and
    // not wherever it occurs.
    const base::Json taskLine = base::parseJson(client->lines[3].line);
    EXPECT_EQ(base::Json::parse(taskLine["content"].get<std::string>())["path"], "kept");
}

// A download goes in by one replace: the file already at the asset's place
// stays whole until the new one is there, also when the move fails.
TEST_F(ZoltbakServiceTest, ADownloadReplacesTheFileThereOnlyOnceItIsInPlace)
{
    addSpace(true);
    const QString target = home.file("space/assets/f1/f1.png");
    auto &files = local_store::LocalZoltFileInfoService::getInstance(wait(SpaceUtil::getDatabasePath("sp")));
    local_store::ZoltFileInfo info;
    info.uuid = "f1";
    info.name = "f1.png";
    info.path = target;
    wait(files.createFileInfo(info));
    ASSERT_TRUE(wait(bridge().initializeClient()));

    const struct
    {
        const char *name;
        bool arrived;
        QByteArray expected;
    } cases[] = {
        {"the download's file is gone before the move", false, "old"},
        {"the download is there", true, "new"},
    };
    for (const auto &c : cases) {
        // Both rounds start from the old content, so the second does not depend on how the first
        // ended.
        writeBytes(target, "old");
        // The flag prints as 0 or 1, giving each round its own source path. In the first round the
        // client names a file that was never written.
        const QString downloaded = home.file(QString("client/assets/%1.png").arg(c.arrived));
        if (c.arrived)
            writeBytes(downloaded, "new");
        client->downloadedTo = downloaded;
        const auto updated = wait(bridge().downloadFiles({"f1"}));
        // Only a file that really got into place is reported as updated.
        EXPECT_EQ(updated.size(), c.arrived ? 1 : 0) << c.name;
        EXPECT_EQ(bytesOf(target), c.expected) << c.name;
        // Nothing else may remain in the folder, such as a temporary copy from the replacement,
        // whether it worked or not.
        EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files), QStringList{"f1.png"}) << c.name;
    }
}

namespace {

// Every file under a folder, gunzipped where it is gzip, joined.
QByteArray everything(const QString &folder)
{
    QByteArray all;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = f.readAll();
        // 1f 8b are the two bytes every gzip stream begins with. If unpacking fails, for instance
        // on a file still being written, the raw bytes are kept and the search goes on.
        if (bytes.startsWith("\x1f\x8b")) {
            try {
                bytes = backup::GZipUtil::decompressBytes(bytes);
            } catch (...) {
            }
        }
        // The line break keeps the end of one file from running into the start of the next and
        // forming a match that is in neither.
        all += bytes + '\n';
    }
    return all;
}

} // namespace

TEST_F(ZoltbakServiceTest, RealEngineOverALocalFolderWritesTheBlockLineAndTheMessage)
{
    addSpace(true);
    const QString remote = home.file("remote");
    QDir().mkpath(remote);
    // Replaces the recording client's factory. This has to happen before the first send, because
    // the bridge keeps the client it has once built.
    ZoltbakServiceImpl::setClientFactory(
        [remote](SpaceConfig space) -> QCoro::Task<std::shared_ptr<backup::ZoltbakClientService>> {
            backup::ZoltbakConfig config;
            // The engine's own folder and the storage are two separate places, which lets the test
            // tell what stays local from what was uploaded.
            config.id = *space.uuid;
            config.localRoot = *space.storagePath;
            config.storage = std::make_shared<backup::FileStorageClient>(remote);
            co_return std::make_shared<backup::ZoltbakClientServiceImpl>(std::move(config));
        });
    ASSERT_TRUE(
        wait(bridge().sendData({base::Json{{"uuid", "note-42"}, {"title", "标题"}}}, ZoltbakDataType::note, "sp")));
    EXPECT_EQ(lan, QStringList{"sp:note-42"});

    // The current hour's block stays local until its hour has ended.
    const QByteArray local = everything(home.file("space"));
    // Built with the shared helper from the same kind and row, so the whole line must match, not
    // just the id.
    const QString expectedLine = makeBlockLine(ZoltbakDataType::note,
                                               base::Json{{"uuid", "note-42"}, {"title", "标题"}});
    EXPECT_TRUE(local.contains(expectedLine.toUtf8())) << local.left(400).toStdString();

    // The sync message reaches this device's message file in the storage.
    QElapsedTimer waited;
    waited.start();
    // The message is uploaded in the background, so the storage is polled for up to ten seconds;
    // if the time runs out, the checks below fail and show what was there.
    while (!everything(remote).contains("note-42") && waited.elapsed() < 10000) {
        // Runs the event loop for 200 ms instead of sleeping, since timers and replies on this
        // thread would stand still during a sleep.
        QEventLoop loop;
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const QByteArray stored = everything(remote);
    EXPECT_TRUE(stored.contains("dataUpdate")) << stored.left(400).toStdString();
    EXPECT_TRUE(stored.contains("note-42"));
}

TEST_F(ZoltbakServiceTest, ADroppedBridgeFinishesWhatRunsAndHearsNoMoreMessages)
{
    addSpace(true);
    ASSERT_TRUE(wait(bridge().initializeClient()));
    ASSERT_TRUE(client->receiver);
    // Switched on only after the client is up, so the pause falls into the hand-over of the rows.
    client->slow = true;
    // The task is kept and not waited for, which leaves the send suspended inside the fake when
    // the bridge is dropped.
    auto running = bridge().sendData({base::Json{{"uuid", "n1"}}}, ZoltbakDataType::note, "sp");
    ZoltbakServiceImpl::resetForTesting(); // the bridge goes while its hand-over waits
    int completed = 0;
    // Set after the drop, so the counter sees only what the late message would set off.
    ZoltbakServiceImpl::setCompletedHook([&](const QString &) { ++completed; });
    EXPECT_TRUE(wait(std::move(running)));
    // The line arrived although its bridge was gone: the running send keeps what it needs until it
    // is done.
    EXPECT_EQ(client->lines.size(), 1);

    backup::ZoltbakMessage message;
    message.uuid = "m1";
    message.content = "not a sync message";
    // The client still holds the receiver it was given, so a late message can come in and has to
    // end there without an error.
    wait((*client->receiver)(message));
    EXPECT_EQ(completed, 0); // nobody left to tell
}

TEST_F(ZoltbakServiceTest, AHugeNonSyncMessageIsPrintedAsAShortPrefix)
{
    addSpace(true);
    // Starting the client is what registers the receiver used below.
    ASSERT_TRUE(wait(bridge().initializeClient()));
    ASSERT_TRUE(client->receiver);
    QStringList lines;
    base::setConsoleSinkForTesting([&](const QString &line) { lines << line; });
    backup::ZoltbakMessage message;
    message.uuid = "m-big";
    // 1 << 20 is 1,048,576 characters, the count the shortened line must give at its end.
    message.content = QString(1 << 20, u'x');
    wait((*client->receiver)(message));
    message.uuid = "m-small";
    message.content = "短消息";
    wait((*client->receiver)(message));
    base::setConsoleSinkForTesting({});
    const auto printed = lines.filter(QStringLiteral("消息内容（非同步消息）: "));
    ASSERT_EQ(printed.size(), 2);
    // The limit covers the whole printed line, with its heading and the closing count.
    EXPECT_LT(printed[0].size(), 600);
    EXPECT_TRUE(printed[0].endsWith(QStringLiteral("…（共 1048576 字符）")));
    // A short text is printed in full and gets no count, so the shortening applies to long
    // messages only.
    EXPECT_EQ(printed[1], QStringLiteral("消息内容（非同步消息）: 短消息"));
}
