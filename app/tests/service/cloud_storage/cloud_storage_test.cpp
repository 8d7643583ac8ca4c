/*
 * Runs the cloud storage classes against a fake server and compares the requests, waits, stored
 * bytes and error texts they produce. The fixture connects the server's storage endpoints to an
 * ObjectStore, which logs uploads and plays back scripted statuses, and swaps in timers that
 * record delays instead of spending them. Tests script the answers first, run an operation through
 * `wait`, then inspect the logs. Lower-level tests build an uploader from `config()`, while tests
 * of the whole storage class sign in against the server.
 */
#include "app/service/cloud_storage/cloud_storage_deployment.h"
#include "app/service/cloud_storage/resumable_file_uploader.h"
#include "app/service/cloud_storage/tavrio_chunk_uploader.h"
#include "app/service/cloud_storage/tavrio_storage.h"
#include "app/service/cloud_storage/upload_state_cache.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/sync/sync_timers.h"
#include "app/service/user/cloud_config_store.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "backup/src/service/storage/storage_http_pool.h"
#include "backup/src/utils/backup_error.h"
#include "base/console.h"
#include "base/error.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "cloud_client/src/client.h"
#include "cloud_client/src/cloud_session.h"
#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"
#include "cloud_client/tests/fakes/fake_cloud_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <deque>

using namespace tavrio;
using base::test::wait;
using cloud_client::test::FakeCloudServer;

namespace {

constexpr qint64 kMiB = 1048576;

// Waits are recorded and end on the next turn of the event loop.
class RecordingTimers final : public SyncTimers
{
public:
    // `fn` is never run inside this call, so the caller holds the returned id before its callback
    // fires, as with a real timer.
    int startSingleShot(qint64 delayMs, std::function<void()> fn) override
    {
        delays << delayMs;
        QTimer::singleShot(0, std::move(fn));
        return ++_next;
    }
    // Periodic work gets an id but its callback is discarded, so it cannot add requests to a
    // test's log.
    int startPeriodic(qint64, std::function<void()>) override { return ++_next; }
    // Has no effect on a single shot already started: its callback still runs.
    void cancel(int) override {}
    bool isActive(int) const override { return false; }
    QList<qint64> delays;

private:
    int _next = 0;
};

// Objects of the fake server's backup storage, with scripted upload answers.
struct ObjectStore
{
    // Keyed by the decoded remote path.
    QHash<QString, QByteArray> objects;
    // Consumed one per upload request; empty means 200. 0 drops the connection.
    std::deque<int> uploadAnswers;
    // Includes refused and dropped requests, since a call is logged before its scripted answer is
    // looked up. The size therefore counts attempts, not successes.
    QList<FakeCloudServer::Call> uploads;

    // The handlers capture `this`, so the store must stay at its address while the server can call
    // them. A later `on` for the same route and method takes the place of the handler set here,
    // which some tests use to script other answers.
    void install(FakeCloudServer &server)
    {
        server.on("zoltbakStorage", "deleteFile", [this](const FakeCloudServer::Call &call) {
            // Removing a path that is not there does nothing and still answers 200, so a delete
            // before a first write succeeds.
            objects.remove(QString::fromStdString(call.body.value("remotePath", "")));
            return FakeCloudServer::json({{"code", 200}});
        });
        server.on("zoltbakStorage", "readFile", [this](const FakeCloudServer::Call &call) {
            const QString path = call.query.queryItemValue("remotePath", QUrl::FullyDecoded);
            FakeCloudServer::Answer answer;
            if (!objects.contains(path)) {
                answer.status = 404;
                answer.body = "missing";
                return answer;
            }
            answer.body = objects.value(path);
            return answer;
        });
        server.on(CloudStorageDeployment::kStorageRoute, "uploadToStorage", [this](const FakeCloudServer::Call &call) {
            uploads << call;
            FakeCloudServer::Answer answer;
            if (!uploadAnswers.empty()) {
                const int status = uploadAnswers.front();
                uploadAnswers.pop_front();
                // Dropped and refused requests return before `objects` is touched, so a failed
                // attempt leaves the stored bytes as they were.
                if (status == 0) {
                    answer.drop = true;
                    return answer;
                }
                answer.status = status;
                if (status != 200)
                    return answer;
            }
            const QString path = call.query.queryItemValue("path", QUrl::FullyDecoded);
            // The subscript creates the entry when it is missing, so even an upload with an empty
            // body leaves an object behind.
            QByteArray &object = objects[path];
            const QString start = call.query.queryItemValue("startPos");
            // A `startPos` key without a value reads as empty and marks a whole-object upload,
            // which replaces the old content. With a number, the body is written at that offset.
            if (start.isEmpty()) {
                object = call.rawBody;
            } else {
                const qint64 at = start.toLongLong();
                // Grows the object but never shrinks it. One byte at startPos 1048576 extends a
                // 1048576-byte object to 1048577; overwriting a longer object by chunks would
                // leave its old tail.
                if (object.size() < at + call.rawBody.size())
                    object.resize(at + call.rawBody.size());
                object.replace(at, call.rawBody.size(), call.rawBody);
            }
            return answer;
        });
    }
};

QByteArray pattern(qint64 size, char seed = 'a')
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The 23-byte period does not divide a chunk: 1048576 % 23 is 6, so with the default seed the
    // first chunk starts with 'a' and the second with 'g'. Chunks stored at the wrong offset
    // therefore change the content.
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 23);
    return bytes;
}

// Fixture that gives each test a temporary home, a fake server with one account and fresh
// application singletons.
class CloudStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Singletons outlive a test, so this comes first, before the config service, timers and
        // sink are set up for the new one.
        test::resetAppSingletonsForTesting();
        // Must precede any config write, because the config service drops writes made before it is
        // open.
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        cloud_client::UserServiceImpl::instance().setConfigStore(&CloudConfigStore::instance());
        SyncTimers::setCurrentForTesting(&timers);
        base::setConsoleSinkForTesting([this](const QString &line) { printed << line; });
        server.addAccount("a@example.com", "pw", 7);
        store.install(server);
    }
    void TearDown() override
    {
        // The sink captures the fixture and the timer override points at a member, so both are
        // detached before the fixture is destroyed.
        base::setConsoleSinkForTesting({});
        SyncTimers::setCurrentForTesting(nullptr);
        test::resetAppSingletonsForTesting();
    }

    QString writeLocal(const QString &name, const QByteArray &bytes)
    {
        const QString path = home.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Settings for tests that use an uploader directly, without signing in. `baseUrl()` ends with
    // a slash, so the route is appended as it is. The chunk size stays at its default, which the
    // chunk tests expect to be 1 MiB.
    ResumableUploadConfig config() const
    {
        ResumableUploadConfig c;
        c.uploadUrl = server.baseUrl() + CloudStorageDeployment::kStorageRoute;
        c.authorization = "Basic a2V5";
        return c;
    }

    // Returns a storage signed in to the fake server. The address is passed without its trailing
    // slash, so these tests also depend on the storage adding it back.
    std::unique_ptr<TavrioStorage> signedIn()
    {
        auto storage = std::make_unique<TavrioStorage>();
        EXPECT_TRUE(wait(storage->initPrivateClient(server.baseUrl().chopped(1), "a@example.com", "pw")));
        // Keeps upload state in the test's own folder, where the uploader tests keep theirs too.
        storage->setUploadStateFolder(home.file("states"));
        return storage;
    }

    base::test::TempHome home;
    RecordingTimers timers;
    FakeCloudServer server;
    ObjectStore store;
    QStringList printed;
};

TEST_F(CloudStorageTest, ChunkUploaderRetriesOnlyWhatMayPass)
{
    struct Case
    {
        const char *name;
        std::deque<int> answers;
        bool result;
        int requests;
        // Expected delays between attempts, hence one fewer than the requests: the wait doubles
        // from 1000 to 2000 ms, and none follows the last attempt.
        QList<qint64> waits;
    };
    // A 403 is final, while a 503 or a lost connection is tried up to three times. The last case
    // scripts nothing, which the store answers with 200.
    const QList<Case> cases = {
        {"403 at once", {403}, false, 1, {}},
        {"503 three times", {503, 503, 503}, false, 3, {1000, 2000}},
        {"connection lost twice then 200", {0, 0, 200}, true, 3, {1000, 2000}},
        {"200", {}, true, 1, {}},
    };
    for (const Case &c : cases) {
        // A kept-alive connection that closes unanswered is retried by the
        // HTTP layer itself; each case starts on a new one.
        backup::StorageHttpPool::clear();
        store.uploads.clear();
        store.uploadAnswers = c.answers;
        timers.delays.clear();
        TavrioChunkUploader uploader{QUrl(config().uploadUrl), "Basic a2V5", "tavrio/x.gz", 0, 2, 3};
        EXPECT_EQ(wait(uploader.uploadByteData("abc")), c.result) << c.name;
        EXPECT_EQ(store.uploads.size(), c.requests) << c.name;
        EXPECT_EQ(timers.delays, c.waits) << c.name;
    }
}

TEST_F(CloudStorageTest, ChunksCoverTheFileAndTheWireFormIsExact)
{
    struct Case
    {
        qint64 size;
        // Start and end offsets, both inclusive. A file of 1048577 bytes gives 0..1048575 and then
        // 1048576..1048576, a chunk of a single byte, which is why the body size below is end -
        // start + 1.
        QList<QPair<qint64, qint64>> ranges;
    };
    const QList<Case> cases = {
        {kMiB, {{0, kMiB - 1}}},
        {kMiB + 1, {{0, kMiB - 1}, {kMiB, kMiB}}},
    };
    for (const Case &c : cases) {
        store.uploads.clear();
        const QByteArray bytes = pattern(c.size);
        const QString local = writeLocal("f.bin", bytes);
        ResumableFileUploader uploader(config(), UploadStateCache(home.file("states")));
        wait(uploader.uploadFile(local, "tavrio/public/f.bin"));
        // Must be an assertion that stops the test, since the loop below indexes the uploads by
        // position.
        ASSERT_EQ(store.uploads.size(), c.ranges.size());
        for (int i = 0; i < c.ranges.size(); ++i) {
            const auto &call = store.uploads[i];
            EXPECT_EQ(call.query.queryItemValue("startPos").toLongLong(), c.ranges[i].first);
            EXPECT_EQ(call.query.queryItemValue("endPos").toLongLong(), c.ranges[i].second);
            EXPECT_EQ(call.query.queryItemValue("maxSize").toLongLong(), c.size);
            EXPECT_EQ(call.rawBody.size(), c.ranges[i].second - c.ranges[i].first + 1);
        }
        EXPECT_EQ(store.objects.value("tavrio/public/f.bin"), bytes);
    }
    const auto &call = store.uploads.last();
    EXPECT_EQ(call.verb, "POST");
    EXPECT_EQ(call.contentType, "application/octet-stream");
    EXPECT_EQ(call.authorization, "Basic a2V5");
    // Compares the first two parameters as raw text, because a decoded value would not show that
    // the slashes in the path are sent as %2F.
    EXPECT_EQ(call.rawQuery.section('&', 0, 1), "method=uploadToStorage&path=tavrio%2Fpublic%2Ff.bin");
}

TEST_F(CloudStorageTest, AFailedThirdChunkIsAllThatGoesAgain)
{
    // 2102152 bytes make three chunks, starting at 0, 1048576 and 2097152; the last holds 5000
    // bytes.
    const QByteArray bytes = pattern(2 * kMiB + 5000);
    const QString local = writeLocal("big.bin", bytes);
    const QString remote = "tavrio/public/big.bin";
    UploadStateCache cache(home.file("states"));
    const QString stateFile = cache.stateFilePath(local, remote);
    EXPECT_EQ(QFileInfo(stateFile).fileName(),
              QCryptographicHash::hash((local + remote).toUtf8(), QCryptographicHash::Md5).toHex()
                  + ".upload_state.json");

    // The refusal has to be a status that is not retried. After a 503 the retry would find the
    // script used up, get 200, and the upload would succeed.
    store.uploadAnswers = {200, 200, 403};
    try {
        ResumableFileUploader uploader(config(), cache);
        wait(uploader.uploadFile(local, remote));
        ADD_FAILURE() << "the third chunk was refused";
    } catch (const base::Error &e) {
        // The chunk number counts from zero, so the third chunk is 2 and starts at 2 * 1048576 =
        // 2097152.
        EXPECT_EQ(e.message(), "分块上传失败: Chunk 2 (startPos: 2097152)");
    }
    ASSERT_TRUE(QFile::exists(stateFile));
    const auto state = wait(cache.loadState(local, remote));
    ASSERT_TRUE(state);
    // Completed chunks are recorded by their start offset, not by their index.
    EXPECT_EQ(state->completedChunks, (QList<qint64>{0, kMiB}));
    EXPECT_EQ(state->currentPos, 2 * kMiB);

    store.uploads.clear();
    // A new uploader shares only the cache with the failed one, so what it skips must come from
    // the saved state. The script is empty by now, so the remaining chunk gets 200.
    ResumableFileUploader again(config(), cache);
    wait(again.uploadFile(local, remote));
    ASSERT_EQ(store.uploads.size(), 1);
    EXPECT_EQ(store.uploads[0].query.queryItemValue("startPos").toLongLong(), 2 * kMiB);
    // Success removes the state; a leftover file would make a later upload of the same pair look
    // partly done.
    EXPECT_FALSE(QFile::exists(stateFile));
    EXPECT_EQ(store.objects.value(remote), bytes);

    // A recorded upload of a file that has grown since starts over.
    store.uploadAnswers = {200, 403};
    // Leaves a state with the first chunk done and the second refused, recorded for the old file
    // size.
    EXPECT_THROW(wait(ResumableFileUploader(config(), cache).uploadFile(local, remote)), base::Error);
    writeLocal("big.bin", bytes + "more");
    store.uploads.clear();
    wait(ResumableFileUploader(config(), cache).uploadFile(local, remote));
    // All three chunks are sent. Trusting the old state would have skipped the first and given two
    // requests.
    EXPECT_EQ(store.uploads.size(), 3);
    EXPECT_EQ(store.objects.value(remote), bytes + "more");

    // A missing local file raises its own error type, distinct from the one for a refused chunk.
    EXPECT_THROW(wait(ResumableFileUploader(config(), cache).uploadFile(home.file("gone"), remote)),
                 base::InvalidArgumentError);
}

TEST_F(CloudStorageTest, StateFileNameAndJson)
{
    const QString key = UploadState::stateKey("/a/b", "c/d");
    // The key hashes the two paths joined without a separator, so "/a/b" and "c/d" are hashed as
    // "/a/bc/d".
    EXPECT_EQ(key, QCryptographicHash::hash("/a/bc/d", QCryptographicHash::Md5).toHex());
    UploadStateCache cache;
    // A cache built without a folder falls back to one below the home directory, which the fixture
    // has redirected.
    EXPECT_EQ(cache.stateFilePath("/a/b", "c/d"),
              home.path() + "/Documents/.upload_cache/" + key + ".upload_state.json");

    UploadState state;
    state.localPath = "/a/b";
    state.remotePath = "c/d";
    state.fileSize = 3 * kMiB;
    state.completedChunks = {0, kMiB};
    state.currentPos = 2 * kMiB;
    const UploadState back = UploadState::fromJson(state.toJson());
    // Compared as JSON, which covers all serialized fields at once.
    EXPECT_EQ(back.toJson(), state.toJson());
    const UploadState minimal = UploadState::fromJson(base::Json::parse(R"({"localPath":"l","remotePath":"r","fileSize":1})"));
    // Progress fields may be absent and then start from zero, whereas a missing path is rejected.
    EXPECT_EQ(minimal.currentPos, 0);
    EXPECT_THROW(UploadState::fromJson(base::Json::parse(R"({"localPath":"l","fileSize":1})")), std::invalid_argument);
}

TEST_F(CloudStorageTest, AnEmptyFileStillCreatesItsObject)
{
    auto storage = signedIn();
    // Existing content makes both failures visible: skipping the upload after the delete would
    // leave no object, and skipping both would leave the old text.
    store.objects["tavrio/public/empty.txt"] = "old content";
    const QString local = writeLocal("empty.txt", {});
    wait(storage->uploadFile("tavrio/public/empty.txt", local));
    // Zero bytes contain no chunk range, yet one request must go out, because that request is what
    // creates the object.
    ASSERT_EQ(store.uploads.size(), 1);
    EXPECT_TRUE(store.uploads[0].rawBody.isEmpty());
    ASSERT_TRUE(store.objects.contains("tavrio/public/empty.txt")) << "the deleted object came back, empty";
    EXPECT_TRUE(store.objects.value("tavrio/public/empty.txt").isEmpty());
}

TEST_F(CloudStorageTest, WritesOfOnePathQueueUpAndTheLatestWins)
{
    auto storage = signedIn();
    const QString path = "tavrio/public/devices/d1/index.json";
    // Both writes are started before either is awaited, so the second arrives while the first is
    // still in progress. The order of these calls decides which content remains.
    auto first = storage->writeFile(path, "version 1");
    auto second = storage->writeFile(path, "version 2");
    wait(std::move(first));
    wait(std::move(second));
    ASSERT_EQ(store.uploads.size(), 2) << "the second write was not dropped";
    EXPECT_EQ(store.objects.value(path), "version 2");
    // A whole-content write sends the three range keys without values, which the fake store takes
    // as "replace the object".
    EXPECT_EQ(store.uploads[1].rawQuery,
              "method=uploadToStorage&path=tavrio%2Fpublic%2Fdevices%2Fd1%2Findex.json&startPos&endPos&maxSize");
    QStringList order;
    for (const auto &call : server.calls)
        if (call.method == "deleteFile" || call.method == "uploadToStorage")
            order << call.method;
    // The delete and upload of one write stay together. Interleaved writes would show two deletes
    // in a row, and the final content would depend on timing.
    EXPECT_EQ(order, (QStringList{"deleteFile", "uploadToStorage", "deleteFile", "uploadToStorage"}));

    const QString local = writeLocal("msg.json", "line 1");
    // An upload from a file and a direct write to the same path must also wait for each other,
    // although they enter through different methods.
    auto upload = storage->uploadFile("tavrio/public/m.json", local);
    auto write = storage->writeFile("tavrio/public/m.json", "line 1\nline 2");
    wait(std::move(upload));
    wait(std::move(write));
    EXPECT_EQ(store.objects.value("tavrio/public/m.json"), "line 1\nline 2");
}

TEST_F(CloudStorageTest, EndpointAnswersBecomeTheirChineseErrors)
{
    auto storage = signedIn();
    struct Case
    {
        const char *body;
        QString message;
    };
    // The text is taken from "error" first, then "message", then a fixed fallback; the code in the
    // body is appended in each case.
    const QList<Case> cases = {
        {R"({"code":500,"error":"disk full","message":"m"})", "删除文件失败: disk full (code: 500)"},
        {R"({"code":500,"message":"only message"})", "删除文件失败: only message (code: 500)"},
        {R"({"code":500})", "删除文件失败: 未知错误 (code: 500)"},
    };
    for (const Case &c : cases) {
        server.on("zoltbakStorage", "deleteFile", [&](const auto &) { return FakeCloudServer::json(base::Json::parse(c.body)); });
        try {
            wait(storage->deleteFile("a"));
            ADD_FAILURE() << c.body;
        } catch (const backup::BackupError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // A successful answer without a "files" entry counts as an empty folder, not as an error.
    server.on("zoltbakStorage", "listFiles", [](const auto &) { return FakeCloudServer::json({{"code", 200}, {"data", base::Json::object()}}); });
    EXPECT_TRUE(wait(storage->listFiles("tavrio")).isEmpty());
    server.on("zoltbakStorage", "listFiles", [](const auto &) {
        return FakeCloudServer::json(base::Json::parse(R"({"code":200,"data":{"files":[{"path":"tavrio/a","isDir":true}]}})"));
    });
    const auto files = wait(storage->listFiles("tavrio"));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].isDir, true);

    // A storage that was never initialised reports the missing client as an empty response for
    // folder calls, and throws for uploads too.
    TavrioStorage blank;
    try {
        wait(blank.createFolder("x"));
        ADD_FAILURE();
    } catch (const backup::BackupError &e) {
        EXPECT_EQ(e.message(), "创建文件夹失败: 响应为空");
    }
    const QString local = writeLocal("l.txt", "x");
    EXPECT_THROW(wait(blank.uploadFile("x", local)), backup::BackupError);
}

TEST_F(CloudStorageTest, PrivateReadsGoThroughTheEndpointWithTheKey)
{
    auto storage = signedIn();
    store.objects["tavrio/public/a b.json"] = "{}";
    EXPECT_EQ(wait(storage->readFile("tavrio/public/a b.json")), QByteArray("{}"));
    const auto &call = server.calls.last();
    EXPECT_EQ(call.verb, "GET");
    EXPECT_EQ(call.group, "zoltbakStorage");
    // The space must travel as %20 and the slashes as %2F; the object is stored under the decoded
    // name.
    EXPECT_EQ(call.rawQuery, "method=readFile&remotePath=tavrio%2Fpublic%2Fa%20b.json");
    EXPECT_TRUE(call.authorization.startsWith("Basic "));
    // The store answers 404 here, which becomes an empty optional. Other failures, such as the 500
    // further down, throw.
    EXPECT_FALSE(wait(storage->readFile("tavrio/none"))) << "a missing object reads as none";

    // The target's parent folders do not exist yet, so the download has to create them.
    wait(storage->downloadFile("tavrio/public/a b.json", home.file("deep/dir/a.json")));
    QFile got(home.file("deep/dir/a.json"));
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), "{}");

    server.on("zoltbakStorage", "readFile", [](const auto &) { return FakeCloudServer::json("broken", 500); });
    try {
        wait(storage->readFile("x"));
        ADD_FAILURE();
    } catch (const backup::HttpStatusError &e) {
        EXPECT_TRUE(e.message().startsWith("读取文件失败, statusCode: 500, message: ")) << e.message().toStdString();
    }
}

TEST_F(CloudStorageTest, ServerAddressAndSessionKeyNeverReachMessagesOrTheConsole)
{
    // A separate server, so that it can be destroyed in mid-session while the fixture's own keeps
    // running.
    auto doomed = std::make_unique<FakeCloudServer>();
    doomed->addAccount("a@example.com", "pw", 7);
    TavrioStorage storage;
    ASSERT_TRUE(wait(storage.initPrivateClient(doomed->baseUrl(), "a@example.com", "pw")));
    const QString key = storage.uploadConfig()->authorization;
    ASSERT_TRUE(key.startsWith("Basic "));
    const QString address = "127.0.0.1:" + doomed->baseUrl().section(':', 2).chopped(1);
    // The same session against a server that has gone away.
    doomed.reset();
    QStringList messages;
    // Awaits a task that has to fail and keeps its message for the search at the end; a success is
    // reported as a failure of the test.
    auto collect = [&](QCoro::Task<void> task) {
        try {
            wait(std::move(task));
            ADD_FAILURE() << "a call to a closed server succeeded";
        } catch (const std::exception &e) {
            messages << QString::fromUtf8(e.what());
        }
    };
    collect(storage.createFolder("tavrio"));
    // `readFile` yields a value, so it is wrapped in a coroutine returning void to fit `collect`.
    // The lambda object lives until the end of this statement, by which time `collect` has
    // finished the task.
    collect([&]() -> QCoro::Task<void> { co_await storage.readFile("tavrio/a"); }());
    collect(storage.downloadFile("tavrio/a", home.file("a")));
    collect(storage.writeFile("tavrio/a", "x"));
    TavrioChunkUploader direct;
    direct.url = QUrl(storage.uploadConfig()->uploadUrl);
    direct.authorization = key;
    direct.path = "tavrio/a";
    // The chunk uploader reports failure by its result instead of throwing, so it adds no message:
    // four are expected from five calls, and its output is checked through the console lines.
    EXPECT_FALSE(wait(direct.uploadByteData("x")));
    ASSERT_EQ(messages.size(), 4);
    // Without any console output, the loop below would say nothing about what gets printed.
    ASSERT_FALSE(printed.isEmpty());
    for (const QString &text : messages + printed) {
        EXPECT_FALSE(text.contains(address)) << text.toStdString();
        // Skips the six characters of "Basic ", so the key is also found where it appears without
        // its scheme.
        EXPECT_FALSE(text.contains(key.mid(6))) << text.toStdString();
    }
}

TEST_F(CloudStorageTest, PrivateInitialisationNormalisesTheAddress)
{
    TavrioStorage withSlash;
    TavrioStorage withoutSlash;
    ASSERT_TRUE(wait(withSlash.initPrivateClient(server.baseUrl(), "a@example.com", "pw")));
    ASSERT_TRUE(wait(withoutSlash.initPrivateClient(server.baseUrl().chopped(1), "a@example.com", "pw")));
    EXPECT_EQ(withSlash.serverUrl(), server.baseUrl());
    EXPECT_EQ(withoutSlash.serverUrl(), server.baseUrl());
    EXPECT_EQ(withSlash.uploadConfig()->uploadUrl, server.baseUrl() + "cloudStorage");
    EXPECT_EQ(withoutSlash.uploadConfig()->uploadUrl, withSlash.uploadConfig()->uploadUrl);
    EXPECT_EQ(withSlash.uploadConfig()->chunkSize, kMiB);
    // Only the official mode has an asset folder; private storage reads through the endpoint.
    EXPECT_FALSE(withSlash.assetsBaseUrl());
    // The second sign-in found the stored session under the same prefix.
    int signIns = 0;
    for (const auto &call : server.calls)
        signIns += call.method == "authenticate" ? 1 : 0;
    EXPECT_EQ(signIns, 1);
    const QString prefix = cloud_client::sessionKeyPrefix(server.baseUrl(), "a@example.com");
    const auto stored = CloudConfigStore::instance().readConfig(prefix + "-tavrio_auth_key_production");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->startsWith("enc:v1:")) << "the session key is kept protected";

    TavrioStorage refused;
    // Rejected credentials come back as false, not as an exception.
    EXPECT_FALSE(wait(refused.initPrivateClient(server.baseUrl(), "nobody@example.com", "pw")));
}

TEST_F(CloudStorageTest, OfficialReadsComeFromTheUsersAssetFolder)
{
    auto &account = cloud_client::UserServiceImpl::instance();
    // Makes the fake server play the official one, so this has to be set before the login below.
    account.setOfficialServerUrl(server.baseUrl());
    ConfigServiceImpl::instance().writeConfig(CloudStorageDeployment::kAssetHostKey, QVariant(QString(server.baseUrl() + "assets")));
    // Clears earlier requests so that the emptiness check covers only the refused initialisation.
    server.calls.clear();
    TavrioStorage stranger;
    EXPECT_FALSE(wait(stranger.initOfficialClient("b@example.com")));
    EXPECT_TRUE(server.calls.isEmpty()) << "another account's e-mail is refused without a request";

    ASSERT_TRUE(wait(account.login("a@example.com", "pw")));
    EXPECT_EQ(account.currentUserEmail(), QString("a@example.com"));
    ASSERT_TRUE(account.getCurrentSessionManager());
    EXPECT_TRUE(account.getCurrentSessionManager()->isSignedIn());
    ASSERT_TRUE(account.getCurrentClient());
    EXPECT_EQ(account.getCurrentClient()->host(), server.baseUrl());
    TavrioStorage official;
    ASSERT_TRUE(wait(official.initOfficialClient("a@example.com")));
    EXPECT_TRUE(account.getCurrentClient()) << "the account keeps its client";
    // The asset host was configured without a trailing slash; the slash and the folder of the
    // signed-in user are added. The 7 is the id given to the account in SetUp.
    EXPECT_EQ(official.assetsBaseUrl(), server.baseUrl() + "assets/user_7/");
    // Echoes the requested path as the body, so the read below shows which address was fetched.
    server.onUnmatched([](const FakeCloudServer::Call &call) {
        FakeCloudServer::Answer answer;
        answer.body = call.group.toUtf8();
        return answer;
    });
    EXPECT_EQ(wait(official.readFile("tavrio/public/x.json")), QByteArray("assets/user_7/tavrio/public/x.json"));
    EXPECT_TRUE(server.calls.last().authorization.isEmpty()) << "the asset host gets no key";
}

} // namespace
