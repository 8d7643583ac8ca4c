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
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

#include <cstdio>

namespace tavrio::test {

using base::test::wait;

namespace {

using Request = backup::test::ScriptedHttpServer::Request;
using Reply = backup::test::ScriptedHttpServer::Reply;
using O = StoredObject;
using A = StorageAnswer;

const char *objectName(StoredObject object)
{
    switch (object) {
    case O::message: return "Message";
    case O::messageSidecar: return "MessageChecksum";
    case O::block: return "Block";
    case O::blockSidecar: return "BlockChecksum";
    case O::index: return "Index";
    case O::lock: return "Lock";
    case O::devices: return "DeviceList";
    case O::asset: return "Asset";
    case O::assetSidecar: return "AssetChecksum";
    }
    return "";
}

const char *answerName(StorageAnswer answer)
{
    switch (answer) {
    case A::notFound: return "NotFound404";
    case A::serverError: return "ServerError500";
    case A::forbidden: return "Forbidden403";
    case A::empty: return "Empty";
    case A::truncated: return "Truncated";
    case A::randomBytes: return "RandomBytes";
    case A::checksumMismatch: return "ChecksumMismatch";
    case A::cutConnection: return "CutConnection";
    }
    return "";
}

// Part of the reason the person reads, per answer: what happened.
QString causeOf(StorageAnswer answer)
{
    switch (answer) {
    case A::notFound: return QStringLiteral("不存在（404");
    case A::serverError: return QStringLiteral("存储服务出错（500");
    case A::forbidden: return QStringLiteral("无权访问（403");
    case A::empty: return QStringLiteral("为空");
    case A::truncated: return QStringLiteral("不完整");
    case A::randomBytes: return QStringLiteral("已损坏");
    case A::checksumMismatch: return QStringLiteral("不符");
    case A::cutConnection: return QStringLiteral("连接中断");
    }
    return {};
}

// A lock missing where message files lie, and a devices folder missing where
// B wrote its own record, are no "nothing yet": no cell of this table means that.
bool meansNothingYet(const AnswerCell &)
{
    return false;
}

bool isSidecar(StoredObject object)
{
    return object == O::messageSidecar || object == O::blockSidecar || object == O::assetSidecar;
}

QByteArray digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out)
        c = char(random.bounded(256));
    // Not by chance a gzip stream.
    if (!out.isEmpty())
        out[0] = 'x';
    return out;
}

// The object a request asks for, without its bucket or folder.
QString keyOf(const Request &request)
{
    const QByteArray path = request.target.left(request.target.indexOf('?') < 0 ? request.target.size()
                                                                                : request.target.indexOf('?'));
    const QString decoded = QUrl::fromPercentEncoding(path);
    const qsizetype second = decoded.indexOf(u'/', 1);
    return second < 0 ? QString() : decoded.mid(second + 1);
}

bool listsDevices(const Request &request)
{
    if (request.method == "PROPFIND")
        return keyOf(request).startsWith(QStringLiteral("tavrio/public/devices"));
    return request.method == "GET"
           && QUrl::fromPercentEncoding(request.target).contains(QStringLiteral("prefix=tavrio/public/devices/"));
}

// What A stored that the cell is about, and the answers the proxy gives for it.
struct Plan
{
    QString note;
    QString fileId;
    QByteArray fileBytes;
    // In the reason: which object it names.
    QString objectMark;
    QHash<QString, Reply> answers;
    // Answers the listing of the devices (from the real answer, for those made of it).
    std::function<Reply(const Request &, const Reply &real)> listing;
};

} // namespace

Reply statusReply(bool s3, int status, const char *code)
{
    if (!s3)
        return Reply{status, "<html><body>" + QByteArray::number(status) + "</body></html>", {}};
    return Reply{status,
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>") + code
                     + "</Code><Message>answered by the test</Message></Error>",
                 {{"Content-Type", "application/xml"}}};
}

const char *s3Code(int status, bool listing)
{
    if (status == 404)
        return listing ? "NoSuchBucket" : "NoSuchKey";
    if (status == 507)
        return "XMinioStorageFull";
    return status == 403 ? "AccessDenied" : "InternalError";
}

bool ProxiedWebDavHomesTest::setUpHomes()
{
    if (webDavServer().isEmpty())
        return false;
    proxy = std::make_unique<backup::test::FaultyProxy>(webDavServer());
    if (!useWebDav(proxy->url()))
        return false;
    addHomes(serverType, server);
    return runTask(b, SyncOperation::download).status == SyncTaskStatus::completed;
}

void ProxiedWebDavHomesTest::TearDown()
{
    proxy.reset();
    TwoHomesQueueTest::TearDown();
}

int ProxiedWebDavHomesTest::failedRows(const QString &space)
{
    int count = 0;
    for (const SyncTask &task : tasks(space))
        count += task.status == SyncTaskStatus::failed;
    return count;
}

QString listedFailures(QWidget &window)
{
    QStringList shown;
    for (SyncListPopupView *popup : window.findChildren<SyncListPopupView *>()) {
        for (SyncTaskItem *item : popup->items()) {
            if (item->errorLine())
                shown << item->errorLine()->text();
        }
    }
    return shown.join(u'\n');
}

QStringList keysUnder(backup::ZoltbakStorageClientService &storage, const QString &folder, const QString &suffix)
{
    QStringList out;
    for (const auto &entry : wait(storage.listFiles(folder))) {
        if (!entry.path)
            continue;
        if (entry.isDir.value_or(false))
            out << keysUnder(storage, *entry.path, suffix);
        else if (entry.path->endsWith(suffix))
            out << *entry.path;
    }
    return out;
}

StatusBarWindow::StatusBarWindow(const QString &space) : _queue(std::make_unique<SyncServiceTaskQueue>(space))
{
    wait(SpaceConfigService::instance().updateCurrentSpace(space));
    SyncTaskQueue::setProvider([queue = _queue.get()](const QString &) -> SyncTaskQueue * { return queue; });
    test::useTheme(false);
    window.resize(1100, 720);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    bar = new GlobalStatusBar(new GlobalStatusBarController, {QStringLiteral("笔记")}, &window);
    column->addWidget(bar);
    window.show();
}

StatusBarWindow::~StatusBarWindow()
{
    SyncTaskQueue::setProvider({});
}

std::vector<AnswerCell> answerCells(const char *storage)
{
    std::vector<AnswerCell> cells;
    for (StoredObject object : {O::message, O::messageSidecar, O::block, O::blockSidecar, O::index, O::lock, O::devices,
                                O::asset, O::assetSidecar}) {
        for (StorageAnswer answer : {A::notFound, A::serverError, A::forbidden, A::empty, A::truncated, A::randomBytes,
                                     A::checksumMismatch, A::cutConnection}) {
            // A lock and a listing carry no checksum to disagree with.
            if (answer == A::checksumMismatch && (object == O::lock || object == O::devices))
                continue;
            cells.push_back({storage, object, answer});
        }
    }
    return cells;
}

std::string answerCellName(const ::testing::TestParamInfo<AnswerCell> &info)
{
    return std::string(objectName(info.param.object)) + answerName(info.param.answer);
}

void StorageAnswersTest::TearDown()
{
    SyncTaskQueue::setProvider({});
    TwoHomesQueueTest::TearDown();
}

// B's download of what A stored while the storage answers one object so:
// the download reads failed saying what happened to which object (on B's
// status bar too), nothing of it reads as read, and once the storage answers
// properly the next download (or 重试 of the file's) brings it and settles
// the failure. Where the answer means nothing is there yet it reads so.
TEST_P(StorageAnswersTest, EachAnswerReadsAsWhatItIsAndWhatItHidIsReadOnceMended)
{
    const AnswerCell cell = GetParam();
    const bool s3 = QByteArray(cell.storage) == "s3";
    if (s3) {
        if (s3Endpoint().isEmpty())
            GTEST_SKIP() << "moto_server is not installed: no S3 server to test against";
        proxy = std::make_unique<backup::test::FaultyProxy>(s3Endpoint());
        ASSERT_TRUE(useS3(proxy->url()));
    } else {
        if (webDavServer().isEmpty())
            GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
        proxy = std::make_unique<backup::test::FaultyProxy>(webDavServer());
        ASSERT_TRUE(useWebDav(proxy->url()));
    }
    const QString upstream = s3 ? s3Endpoint() : webDavServer();
    addHomes(serverType, server);
    // B's client is up before anything is damaged.
    ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);

    // A writes; what B is to read and where it lies.
    Plan plan;
    const StoredObject object = cell.object;
    const bool assetRow = object == O::asset || object == O::assetSidecar;
    const QString title = QStringLiteral("存储回答测试");
    if (assetRow) {
        plan.fileBytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(1200, 'a');
        const auto made = wait(ZoltWebAssetsFileManager(a).createFile(QStringLiteral("答案图片.png"), plan.fileBytes));
        ASSERT_TRUE(made);
        plan.fileId = made->uuid;
        ASSERT_TRUE(driveUntil([&] { return wait(SyncServiceImpl::getInstance(a).getPendingTasks()).isEmpty(); }));
        // A file the storage does not hold is missing only once its sender
        // said it stored it: B reads A's record naming where, sent after
        // the upload (its message may wait for the one before).
        if (cell.answer == A::notFound)
            ASSERT_TRUE(driveUntil([&] { return !messagesPending(a); }));
        ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);
        const auto record = wait(ZoltFileServiceImpl::getInstance(b).queryFile(plan.fileId));
        ASSERT_TRUE(record);
        if (cell.answer == A::notFound)
            ASSERT_FALSE(record->url.value_or(QString()).isEmpty()) << "B never read where A stored the file";
        // The name the sync list gives the file.
        plan.objectMark = record->name.value_or(QString());
    } else {
        plan.note = createNote(a, title);
        ASSERT_FALSE(plan.note.isEmpty());
    }
    if (object == O::block || object == O::blockSidecar || object == O::index) {
        // The note only in A's blocks: they are uploaded, its messages gone.
        wait(ZoltbakServiceImpl::getInstance(a).uploadAllData(false));
        for (const QString &key : keysUnder(*storage, QStringLiteral("tavrio/public/messages/") + a, QString()))
            if (key.contains(QStringLiteral(".msg-")))
                wait(storage->deleteFile(key));
    }

    // The objects whose answers change, with what they hold now.
    QStringList keys;
    switch (object) {
    case O::message:
    case O::messageSidecar:
        keys = keysUnder(*storage, QStringLiteral("tavrio/public/messages/") + a, QStringLiteral(".gz"));
        break;
    case O::block:
    case O::blockSidecar:
        keys = keysUnder(*storage, QStringLiteral("tavrio/public/data"), QStringLiteral(".gz"));
        break;
    case O::index: keys = {QStringLiteral("tavrio/public/indexes/data/") + a}; break;
    case O::lock: keys = {QStringLiteral("tavrio/public/messages/") + a + QStringLiteral("/msg.lock")}; break;
    case O::devices: break;
    case O::asset:
    case O::assetSidecar:
        keys = keysUnder(*storage, QStringLiteral("tavrio/public/assets"), QString());
        keys.removeIf([](const QString &key) { return key.endsWith(QStringLiteral(".sha256")); });
        break;
    }
    if (object != O::devices)
        ASSERT_FALSE(keys.isEmpty()) << "A stored nothing the cell is about";
    switch (object) {
    case O::message:
    case O::messageSidecar:
    case O::block:
    case O::blockSidecar: plan.objectMark = keys.first().section(u'/', -1); break;
    // A checksum of the index that disagrees is told of its block.
    case O::index:
        plan.objectMark = cell.answer == A::checksumMismatch
                              ? QStringLiteral("设备索引")
                              : QString(QStringLiteral("设备 ") + a.left(8) + QStringLiteral(" 的索引"));
        break;
    case O::lock: plan.objectMark = QStringLiteral("msg.lock"); break;
    case O::devices: plan.objectMark = QStringLiteral("设备列表"); break;
    case O::asset:
    case O::assetSidecar: break;
    }

    const QString indexKey = QStringLiteral("tavrio/public/indexes/data/") + a;
    const auto stored = [&](const QString &key) { return wait(storage->readFile(key)).value_or(QByteArray()); };
    // An index of A naming `digest` for every block, or each block's own when none.
    const auto indexNaming = [&](const std::optional<QByteArray> &digest) {
        QByteArray text = backup::GZipUtil::decompressBytes(stored(indexKey));
        QByteArrayList lines = text.split('\n');
        for (QByteArray &line : lines) {
            if (line.size() > 65 && digest)
                line = *digest + line.mid(64);
        }
        return backup::GZipUtil::compressBytes(lines.join('\n'));
    };
    const auto answer = [&](const QString &key, Reply reply) { plan.answers.insert(key, std::move(reply)); };
    const int status = cell.answer == A::notFound ? 404 : cell.answer == A::forbidden ? 403 : 500;
    const bool gzipObject = object == O::message || object == O::block;
    for (const QString &objectKey : keys) {
        const QString key = isSidecar(object) ? QString(objectKey + QStringLiteral(".sha256")) : objectKey;
        const QByteArray real = stored(key);
        switch (cell.answer) {
        case A::notFound:
        case A::serverError:
        case A::forbidden: answer(key, statusReply(s3, status, s3Code(status, false))); break;
        case A::cutConnection: answer(key, backup::test::FaultyProxy::dropped()); break;
        case A::empty: answer(key, Reply{200, {}, {}}); break;
        case A::truncated:
        case A::randomBytes: {
            const QByteArray damaged = cell.answer == A::truncated ? real.left(real.size() / 2)
                                                                   : randomBytes(real.size(), 162);
            answer(key, Reply{200, damaged, {}});
            // Its checksums name the damaged bytes, as a writer that stored
            // them would have written: the object's own format must tell.
            if (gzipObject) {
                answer(QString(key + QStringLiteral(".sha256")), Reply{200, digestOf(damaged), {}});
                if (object == O::block)
                    answer(indexKey, Reply{200, indexNaming(digestOf(damaged)), {}});
            }
            break;
        }
        case A::checksumMismatch: {
            const QByteArray other = digestOf("另一个文件");
            if (isSidecar(object))
                answer(key, Reply{200, other, {}});
            else if (object == O::index)
                answer(key, Reply{200, indexNaming(other), {}});
            else
                answer(key, Reply{200, backup::GZipUtil::compressBytes("{\"uuid\":\"x\"}\n"), {}});
            break;
        }
        }
    }
    if (object == O::devices) {
        switch (cell.answer) {
        case A::notFound:
        case A::serverError:
        case A::forbidden:
            plan.listing = [s3, status](const Request &, const Reply &) {
                return statusReply(s3, status, s3Code(status, true));
            };
            break;
        case A::cutConnection:
            plan.listing = [](const Request &, const Reply &) { return backup::test::FaultyProxy::dropped(); };
            break;
        case A::empty:
            plan.listing = [](const Request &, const Reply &real) { return Reply{real.status, {}, {}}; };
            break;
        case A::truncated:
            plan.listing = [](const Request &, const Reply &real) {
                return Reply{real.status, real.body.left(real.body.size() / 2), {}};
            };
            break;
        case A::randomBytes:
            plan.listing = [](const Request &, const Reply &real) {
                return Reply{real.status, randomBytes(real.body.size(), 162), {}};
            };
            break;
        case A::checksumMismatch: break;
        }
    }
    proxy->setFault([plan, upstream](const Request &request) -> std::optional<Reply> {
        if (plan.listing && listsDevices(request))
            return plan.listing(request, backup::test::forwardRequest(upstream, request));
        if (request.method != "GET")
            return std::nullopt;
        const auto it = plan.answers.constFind(keyOf(request));
        if (it == plan.answers.constEnd())
            return std::nullopt;
        return *it;
    });

    // B's status bar, over its real queue.
    StatusBarWindow shown(b);
    GlobalStatusBar *bar = shown.bar;
    QWidget &window = shown.window;

    const auto arrived = [&] {
        if (!assetRow)
            return noteTitle(b, plan.note) == title;
        const auto record = wait(ZoltFileServiceImpl::getInstance(b).queryFile(plan.fileId));
        const QString path = record ? record->path.value_or(QString()) : QString();
        QFile file(path);
        return !path.isEmpty() && file.open(QIODevice::ReadOnly) && file.readAll() == plan.fileBytes;
    };
    QString fileTask;
    const auto readOnB = [&] {
        if (!assetRow)
            return runTask(b, SyncOperation::download);
        auto &queue = SyncServiceImpl::getInstance(b);
        if (fileTask.isEmpty()) {
            SyncTask task;
            task.taskId = QUuid::createUuid().toString(QUuid::WithoutBraces);
            task.type = SyncTaskType::file;
            task.dataType = DataType::file;
            task.operation = SyncOperation::download;
            task.targetUuids = {plan.fileId};
            fileTask = wait(queue.addTask(task));
        } else {
            // 重试 of the failed one.
            EXPECT_TRUE(wait(queue.retryTask(fileTask)));
        }
        queue.startRunning();
        std::optional<SyncTask> done;
        EXPECT_TRUE(driveUntil([&] {
            done = wait(queue.getTask(fileTask));
            return done && done->isFinished();
        }));
        return done.value_or(SyncTask{});
    };

    const SyncTask first = readOnB();
    const QString reason = first.errorMessage.value_or(QString());
    // The reason each answer gives, for whoever reads the run.
    std::printf("storage answer %s/%s: %s\n", cell.storage, answerCellName({cell, 0}).c_str(),
                reason.isEmpty() ? "(none)" : qPrintable(reason));
    EXPECT_GT(proxy->faults(), 0) << "B never asked for what the cell answers";
    if (meansNothingYet(cell)) {
        EXPECT_EQ(first.status, SyncTaskStatus::completed) << reason.toStdString();
    } else {
        EXPECT_EQ(first.status, SyncTaskStatus::failed);
        EXPECT_TRUE(reason.contains(causeOf(cell.answer))) << reason.toStdString();
        EXPECT_TRUE(reason.contains(plan.objectMark))
            << "names no " << plan.objectMark.toStdString() << ": " << reason.toStdString();
        // What the person reads is that reason.
        EXPECT_TRUE(driveUntil([&] { return bar->controller()->failureReason() == reason; }))
            << bar->controller()->failureReason().toStdString();
        EXPECT_TRUE(bar->syncButton()->toolTip().contains(GlobalStatusBar::kFailureReasonPrefix + reason))
            << bar->syncButton()->toolTip().toStdString();
        if (object == O::messageSidecar && cell.answer == A::notFound) {
            QTest::mouseClick(bar->syncButton(), Qt::LeftButton);
            SyncListPopupView *popup = nullptr;
            EXPECT_TRUE(driveUntil([&] {
                const auto views = window.findChildren<SyncListPopupView *>();
                popup = views.isEmpty() ? nullptr : views.first();
                return popup && !popup->items().isEmpty();
            }));
            if (popup) {
                const QString shown = listedFailures(window);
                EXPECT_TRUE(shown.contains(causeOf(cell.answer))) << shown.toStdString();
                ui_kit::test::saveGallery(&window, QStringLiteral("storage_answer_failed_") + cell.storage);
            }
        }
    }
    EXPECT_FALSE(arrived()) << "read while the storage did not give it";

    proxy->setFault({});
    const SyncTask mended = readOnB();
    EXPECT_EQ(mended.status, SyncTaskStatus::completed) << mended.errorMessage.value_or(QString()).toStdString();
    EXPECT_TRUE(arrived()) << "not read once the storage gave it";
    for (const SyncTask &task : tasks(b))
        EXPECT_EQ(task.status, SyncTaskStatus::completed) << "not settled: " << task.toString().toStdString();
    EXPECT_TRUE(driveUntil([&] { return bar->controller()->failureReason().isEmpty(); }))
        << bar->controller()->failureReason().toStdString();
}

} // namespace tavrio::test
