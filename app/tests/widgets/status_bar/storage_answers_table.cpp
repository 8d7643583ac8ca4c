#include "app/tests/widgets/status_bar/storage_answers.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/utils/space_util.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "app/widgets/status_bar/global_status_bar_controller.h"
#include "app/widgets/status_bar/sync_list_popup.h"
#include "app/widgets/status_bar/sync_service_task_queue.h"
#include "backup/src/utils/gzip_util.h"
#include "backup/src/utils/zoltbak_crypt_util.h"
#include "base/testing/wait.h"
#include "local_store/src/services/instance_map.h"
#include "ui_kit/tests/gallery.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <QVBoxLayout>

#include <cstdio>
namespace tavrio::test {

using backup::StorageStep;
using backup::StoredKind;
using base::test::wait;

namespace {

using Request = backup::test::ScriptedHttpServer::Request;
using Reply = backup::test::ScriptedHttpServer::Reply;
using A = StorageAnswer;

const QString &kKeyId = kAnswersKeyId;
const QString &kSecret = kAnswersSecret;

bool isDownloadStep(StorageStep step)
{
    return step == StorageStep::messageRead || step == StorageStep::blockDownload;
}

bool isSidecar(StoredKind kind)
{
    return kind == StoredKind::messageSidecar || kind == StoredKind::blockSidecar || kind == StoredKind::assetSidecar;
}

// Content that came whole but is not what was stored.
bool isContent(StorageAnswer answer)
{
    return answer == A::empty || answer == A::truncated || answer == A::randomBytes || answer == A::checksumMismatch
           || answer == A::garbledLines;
}

enum class Expect {
    // Reads failed saying what happened to which object; nothing of it read.
    failed,
    // Nothing there the reader could know of: it reads as done, and gets
    // the data once the storage gives it.
    nothingYet,
    // The read that met the answer hid nothing: a listing that answers 404
    // where nothing could be known, a clean-up's listing, a checksum the
    // restore writes again anyway.
    unaffected,
};

Expect expectOf(const AnswerCell &cell)
{
    const bool webDav = QByteArray(cell.storage) == "webdav";
    const StorageStep step = cell.row.step;
    const StoredKind kind = cell.row.kind;
    if (step == StorageStep::messageSend)
        return Expect::unaffected;
    if (step == StorageStep::restore && (cell.answer == A::notFound || isContent(cell.answer)))
        return Expect::unaffected;
    // Without the listing each file asks for its own checksum, and goes up
    // when the storage has it not.
    if (kind == StoredKind::assetsFolder)
        return Expect::unaffected;
    // S3 lists nothing where WebDAV answers 404; S3's 404 is a missing bucket.
    if (webDav && cell.answer == A::notFound) {
        if (step == StorageStep::keyCheck && kind == StoredKind::messagesFolder)
            return Expect::unaffected;
        if (step == StorageStep::keyCheck && kind == StoredKind::indexesFolder)
            return Expect::nothingYet;
    }
    return Expect::failed;
}

// Part of the reason the person reads, per answer: what happened.
QString causeOf(const AnswerCell &cell)
{
    // Compaction knows each input's checksum from its own index.
    if (cell.row.step == StorageStep::compaction && isContent(cell.answer))
        return QStringLiteral("不符");
    // A cut encrypted file fails where its records are read.
    if (cell.row.step == StorageStep::keyCheck && cell.answer == A::truncated
        && (cell.row.kind == StoredKind::message || cell.row.kind == StoredKind::block))
        return QStringLiteral("无法解密");
    switch (cell.answer) {
    case A::notFound: return QStringLiteral("不存在（404");
    case A::serverError: return QStringLiteral("存储服务出错（500");
    case A::forbidden: return QStringLiteral("无权访问（403");
    case A::empty: return QStringLiteral("为空");
    case A::truncated: return QStringLiteral("不完整");
    case A::randomBytes: return QStringLiteral("已损坏");
    case A::checksumMismatch: return QStringLiteral("不符");
    case A::garbledLines: return QStringLiteral("无法读取");
    case A::cutConnection: return QStringLiteral("连接中断");
    case A::rowsRefused: return QStringLiteral("其中的数据未能写入本机（note）");
    }
    return {};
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

// `plain` as the space's key writes a file: framed records.
QByteArray sealedBytes(const QByteArray &plain)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("plain"));
    const QString out = dir.filePath(QStringLiteral("sealed"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(plain);
    file.close();
    backup::ZoltbakCryptUtil(kKeyId, kSecret).encryptFile(in, out);
    QFile sealed(out);
    return sealed.open(QIODevice::ReadOnly) ? sealed.readAll() : QByteArray();
}

// The object a request asks for, without its bucket or folder.
QString keyOf(const Request &request)
{
    const QByteArray path = request.target.left(request.target.indexOf('?') < 0 ? request.target.size()
                                                                                : request.target.indexOf('?'));
    const QString decoded = QUrl::fromPercentEncoding(path);
    const qsizetype second = decoded.indexOf(u'/', 1);
    QString key = second < 0 ? QString() : decoded.mid(second + 1);
    if (key.endsWith(u'/'))
        key.chop(1);
    return key;
}

// Whether the request lists the folder: WebDAV's PROPFIND of depth 1, S3's
// listing of the folder's prefix.
bool lists(const Request &request, const QString &folder)
{
    if (request.method == "PROPFIND")
        return request.headers.value("depth") == "1" && keyOf(request) == folder;
    if (request.method != "GET")
        return false;
    const qsizetype query = request.target.indexOf('?');
    if (query < 0)
        return false;
    const QUrlQuery items(QString::fromLatin1(request.target.mid(query + 1)));
    return items.hasQueryItem(QStringLiteral("prefix"))
           && items.queryItemValue(QStringLiteral("prefix"), QUrl::FullyDecoded) == QString(folder + u'/');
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
    // The folder whose listings the cell answers, and how (from the real answer).
    QString folder;
    std::function<Reply(const Reply &real)> listing;
};

// The storage's answer for a listing, made from its real one.
std::function<Reply(const Reply &)> listingAnswer(bool s3, StorageAnswer answer)
{
    const int status = answer == A::notFound ? 404 : answer == A::forbidden ? 403 : 500;
    switch (answer) {
    case A::notFound:
    case A::serverError:
    case A::forbidden: return [s3, status](const Reply &) { return statusReply(s3, status, s3Code(status, true)); };
    case A::cutConnection: return [](const Reply &) { return backup::test::FaultyProxy::dropped(); };
    case A::empty: return [](const Reply &real) { return Reply{real.status, {}, {}}; };
    case A::truncated:
        return [](const Reply &real) { return Reply{real.status, real.body.left(real.body.size() / 2), {}}; };
    case A::randomBytes:
        return [](const Reply &real) { return Reply{real.status, randomBytes(real.body.size(), 162), {}}; };
    case A::checksumMismatch:
    case A::garbledLines: break;
    }
    return {};
}

} // namespace

namespace {

// A task's end, or a send's: how it ended and why.
struct Outcome
{
    SyncTaskStatus status = SyncTaskStatus::pending;
    QString reason;
};

Outcome outcomeOf(const SyncTask &task)
{
    return {task.status, task.errorMessage.value_or(QString())};
}

} // namespace

// The cell's reader reads what A stored while the storage answers one kind
// so: the read fails saying what happened to which object (on the reader's
// status bar too) and nothing of it reads as read, or it reads as what the
// answer is where that hid nothing; once the storage answers properly the
// next read brings it and settles the failure.
TEST_P(StorageAnswersTest, EachAnswerReadsAsWhatItIsAndWhatItHidIsReadOnceMended)
{
    const AnswerCell cell = GetParam();
    const bool s3 = QByteArray(cell.storage) == "s3";
    if (!useStorage(s3))
        GTEST_SKIP() << (s3 ? "moto_server is not installed: no S3 server to test against"
                            : "rclone is not installed: no WebDAV server to test against");
    const QString upstream = s3 ? s3Endpoint() : webDavServer();
    const StorageStep step = cell.row.step;
    const StoredKind kind = cell.row.kind;
    const bool encrypted = step == StorageStep::keyCheck;
    const QString root = encrypted ? QString(QStringLiteral("tavrio/private/") + kKeyId)
                                   : QStringLiteral("tavrio/public");
    const QString messages = QString(root + QStringLiteral("/messages/") + a);
    const QString indexKey = QString(root + QStringLiteral("/indexes/data/") + a);
    // A lock missing beside files its writer's run would have followed with
    // it long ago: B reads three hours after A wrote.
    const bool oldMessages = kind == StoredKind::lock && cell.answer == A::notFound;
    if (step == StorageStep::compaction || oldMessages) {
        // A writes a day before it merges.
        moveClock(step == StorageStep::compaction ? 14 : 15, 10, 0);
    }
    addHomes(serverType, server);
    if (encrypted) {
        encrypt(a);
        encrypt(b);
    }
    // B's client is up before anything is damaged, but where its join is what reads.
    if (!encrypted)
        ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);
    // B's own index is on the storage: a listing without it lost it.
    if (step == StorageStep::blockDownload && kind == StoredKind::indexesFolder) {
        createNote(b, QStringLiteral("B 的笔记"));
        wait(ZoltbakServiceImpl::getInstance(b).uploadAllData(false));
    }

    // A writes; what the reader is to read and where it lies.
    Plan plan;
    const QString title = QStringLiteral("存储回答测试");
    const bool assetRow = kind == StoredKind::asset || kind == StoredKind::assetSidecar;
    const bool sending = step == StorageStep::messageSend;
    if (assetRow || kind == StoredKind::assetsFolder) {
        plan.fileBytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(1200, 'a');
        const auto made = wait(ZoltWebAssetsFileManager(a).createFile(QStringLiteral("答案图片.png"), plan.fileBytes));
        ASSERT_TRUE(made);
        plan.fileId = made->uuid;
        ASSERT_TRUE(driveUntil([&] { return wait(SyncServiceImpl::getInstance(a).getPendingTasks()).isEmpty(); }));
        // A file the storage does not hold is missing only once its sender
        // said it stored it: B reads A's record naming where, sent after
        // the upload (its message may wait for the one before).
        if (cell.answer == A::notFound || kind == StoredKind::assetsFolder)
            ASSERT_TRUE(driveUntil([&] { return !messagesPending(a); }));
        ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);
        const auto record = wait(ZoltFileServiceImpl::getInstance(b).queryFile(plan.fileId));
        ASSERT_TRUE(record);
        if (cell.answer == A::notFound && assetRow)
            ASSERT_FALSE(record->url.value_or(QString()).isEmpty()) << "B never read where A stored the file";
        // The name the sync list gives the file.
        plan.objectMark = record->name.value_or(QString());
    } else if (!sending) {
        plan.note = createNote(a, title);
        ASSERT_FALSE(plan.note.isEmpty());
    }
    // The note only in A's blocks: they are uploaded, its messages gone.
    const bool inBlocks =
        step == StorageStep::blockDownload || step == StorageStep::compaction || step == StorageStep::restore
        || (encrypted && (kind == StoredKind::indexesFolder || kind == StoredKind::index || kind == StoredKind::block));
    if (inBlocks) {
        wait(ZoltbakServiceImpl::getInstance(a).uploadAllData(false));
        ASSERT_TRUE(driveUntil([&] { return !messagesPending(a); }));
        for (const QString &key : keysUnder(*storage, messages, QString()))
            if (key.contains(QStringLiteral(".msg-")))
                wait(storage->deleteFile(key));
    }
    if (oldMessages) {
        ASSERT_TRUE(driveUntil([&] { return !messagesPending(a); }));
        clock.setLocal(15, 13, 30);
    }
    QStringList blocks = keysUnder(*storage, root + QStringLiteral("/data"), QStringLiteral(".gz"));
    if (step == StorageStep::compaction) {
        // A day later, on a device whose copies of its blocks are gone: it
        // merges them from the storage.
        clock.setLocal(15, 10, 30);
        for (QDirIterator it(home.file(a), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = it.next();
            if (QFileInfo(file).dir().dirName() == u"download")
                QFile::remove(file);
        }
    }
    if (step == StorageStep::restore) {
        // The storage loses the space's folder; A's next sync finds that out.
        wait(storage->deleteFolder(QStringLiteral("tavrio")));
        ASSERT_EQ(runTask(a, SyncOperation::sync).status, SyncTaskStatus::failed);
    }

    // The objects whose answers change, with what they hold now.
    QStringList keys;
    switch (kind) {
    case StoredKind::lock: keys = {QString(messages + QStringLiteral("/msg.lock"))}; break;
    case StoredKind::message:
    case StoredKind::messageSidecar:
        keys = keysUnder(*storage, messages, encrypted ? QStringLiteral(".gz.enc") : QStringLiteral(".gz"));
        break;
    case StoredKind::index:
    case StoredKind::ownIndex: keys = {indexKey}; break;
    case StoredKind::block:
    case StoredKind::blockSidecar: keys = blocks; break;
    case StoredKind::asset:
    case StoredKind::assetSidecar:
        keys = keysUnder(*storage, root + QStringLiteral("/assets"), QString());
        keys.removeIf([](const QString &key) { return key.endsWith(QStringLiteral(".sha256")); });
        break;
    case StoredKind::devicesFolder: plan.folder = root + QStringLiteral("/devices"); break;
    case StoredKind::messagesFolder: plan.folder = root + QStringLiteral("/messages"); break;
    case StoredKind::messageFolder:
    case StoredKind::ownMessageFolder: plan.folder = messages; break;
    case StoredKind::indexesFolder: plan.folder = root + QStringLiteral("/indexes/data"); break;
    case StoredKind::assetsFolder: plan.folder = root + QStringLiteral("/assets"); break;
    default: FAIL() << "no plan for a read of " << backup::storedKindName(kind);
    }
    if (!listsFolder(kind))
        ASSERT_FALSE(keys.isEmpty()) << "A stored nothing the cell is about";
    const QString device = QString(QStringLiteral("设备 ") + a.left(8));
    switch (kind) {
    case StoredKind::message:
    case StoredKind::messageSidecar:
    case StoredKind::block:
    case StoredKind::blockSidecar:
        plan.objectMark = keys.first().section(u'/', -1).remove(QStringLiteral(".enc"));
        break;
    // A checksum of the index that disagrees is told of its block.
    case StoredKind::index:
    case StoredKind::ownIndex:
        plan.objectMark = cell.answer == A::checksumMismatch ? QStringLiteral("设备索引")
                                                             : QString(device + QStringLiteral(" 的索引"));
        break;
    case StoredKind::lock: plan.objectMark = QStringLiteral("msg.lock"); break;
    case StoredKind::devicesFolder: plan.objectMark = QStringLiteral("设备列表"); break;
    case StoredKind::messagesFolder: plan.objectMark = QStringLiteral("消息文件夹列表"); break;
    case StoredKind::messageFolder:
    case StoredKind::ownMessageFolder: plan.objectMark = QString(device + QStringLiteral(" 的消息文件夹")); break;
    case StoredKind::indexesFolder: plan.objectMark = QStringLiteral("索引列表"); break;
    case StoredKind::assetsFolder: plan.objectMark = QStringLiteral("文件列表"); break;
    default: break;
    }

    const auto stored = [&](const QString &key) { return wait(storage->readFile(key)).value_or(QByteArray()); };
    // The blocks' sidecars before the restore: the storage has none of them now.
    QHash<QString, QByteArray> sidecarsBefore;
    // An index of A naming `digest` for every block, or each block's own when none.
    const auto indexNaming = [&](const std::optional<QByteArray> &digest) {
        QByteArrayList lines = backup::GZipUtil::decompressBytes(stored(indexKey)).split('\n');
        for (QByteArray &line : lines) {
            if (line.size() > 65 && digest)
                line = *digest + line.mid(64);
        }
        return backup::GZipUtil::compressBytes(lines.join('\n'));
    };
    const auto answer = [&](const QString &key, Reply reply) { plan.answers.insert(key, std::move(reply)); };
    const int status = cell.answer == A::notFound ? 404 : cell.answer == A::forbidden ? 403 : 500;
    const bool gzipObject = kind == StoredKind::message || kind == StoredKind::block;
    const bool sealed = encrypted && gzipObject;
    for (const QString &objectKey : keys) {
        const QString key = isSidecar(kind) ? QString(objectKey + QStringLiteral(".sha256")) : objectKey;
        const QByteArray real = step == StorageStep::restore ? QByteArray(64, '0') : stored(key);
        switch (cell.answer) {
        case A::notFound:
        case A::serverError:
        case A::forbidden: answer(key, statusReply(s3, status, s3Code(status, false))); break;
        case A::cutConnection: answer(key, backup::test::FaultyProxy::dropped()); break;
        case A::empty: answer(key, Reply{200, {}, {}}); break;
        case A::truncated:
        case A::randomBytes:
        case A::garbledLines: {
            QByteArray damaged;
            if (cell.answer == A::truncated)
                damaged = real.left(real.size() / 2);
            else if (cell.answer == A::randomBytes)
                damaged = randomBytes(real.size(), 162);
            else if (kind == StoredKind::index || kind == StoredKind::ownIndex)
                damaged = backup::GZipUtil::compressBytes("this is not the index you want {{{\n");
            else
                damaged = backup::GZipUtil::compressBytes("this is not the json you want {{{");
            if (cell.answer == A::garbledLines && sealed)
                damaged = sealedBytes(damaged);
            answer(key, Reply{200, damaged, {}});
            // Its checksums name the damaged bytes, as a writer that stored
            // them would have written: the object's own format must tell.
            if (gzipObject) {
                answer(QString(key + QStringLiteral(".sha256")), Reply{200, digestOf(damaged), {}});
                if (kind == StoredKind::block)
                    answer(indexKey, Reply{200, indexNaming(digestOf(damaged)), {}});
            }
            break;
        }
        case A::rowsRefused: break;
        case A::checksumMismatch: {
            const QByteArray other = digestOf("另一个文件");
            if (isSidecar(kind))
                answer(key, Reply{200, other, {}});
            else if (kind == StoredKind::index || kind == StoredKind::ownIndex)
                answer(key, Reply{200, indexNaming(other), {}});
            else
                answer(key, Reply{200, backup::GZipUtil::compressBytes("{\"uuid\":\"x\"}\n"), {}});
            break;
        }
        }
    }
    if (listsFolder(kind))
        plan.listing = listingAnswer(s3, cell.answer);
    proxy->setFault([plan, upstream](const Request &request) -> std::optional<Reply> {
        if (plan.listing && lists(request, plan.folder))
            return plan.listing(backup::test::forwardRequest(upstream, request));
        if (request.method != "GET")
            return std::nullopt;
        const auto it = plan.answers.constFind(keyOf(request));
        if (it == plan.answers.constEnd())
            return std::nullopt;
        return *it;
    });

    // Who reads, on its status bar, over its real queue.
    const bool aReads = step == StorageStep::compaction || step == StorageStep::restore || sending
                        || kind == StoredKind::ownIndex || kind == StoredKind::assetsFolder;
    const QString reader = aReads ? a : b;
    StatusBarWindow shown(reader);
    GlobalStatusBar *bar = shown.bar;
    QWidget &window = shown.window;

    const auto arrived = [&] {
        if (assetRow || kind == StoredKind::assetsFolder) {
            const auto record = wait(ZoltFileServiceImpl::getInstance(b).queryFile(plan.fileId));
            const QString path = record ? record->path.value_or(QString()) : QString();
            QFile file(path);
            return !path.isEmpty() && file.open(QIODevice::ReadOnly) && file.readAll() == plan.fileBytes;
        }
        // What was lost is on the storage again.
        if (step == StorageStep::restore)
            return keysUnder(*storage, root + QStringLiteral("/data"), QStringLiteral(".gz")) == blocks;
        // A's own index hides nothing from A.
        if (kind == StoredKind::ownIndex)
            return true;
        return noteTitle(b, plan.note) == title;
    };
    QString fileTask;
    const auto fileDownload = [&] {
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
        return outcomeOf(done.value_or(SyncTask{}));
    };
    // A's newest failed row, as the outcome of what it sent.
    const auto sentOutcome = [&] {
        for (const SyncTask &task : tasks(a)) {
            if (task.status == SyncTaskStatus::failed)
                return outcomeOf(task);
        }
        return Outcome{SyncTaskStatus::completed, {}};
    };
    bool sentOnce = false;
    const auto read = [&]() -> Outcome {
        if (assetRow)
            return fileDownload();
        // A full sync's upload of every file lists what the storage holds.
        if (kind == StoredKind::assetsFolder) {
            runTask(a, SyncOperation::sync);
            for (const SyncTask &task : tasks(a)) {
                if (task.type == SyncTaskType::file && task.targetUuids.isEmpty())
                    return outcomeOf(task);
            }
            return Outcome{};
        }
        if (step == StorageStep::messageSend) {
            if (!sentOnce) {
                sentOnce = true;
                plan.note = createNote(a, title);
                EXPECT_TRUE(driveUntil([&] { return !messagesPending(a); }));
                return sentOutcome();
            }
            return outcomeOf(runTask(b, SyncOperation::download));
        }
        if (step == StorageStep::compaction)
            return outcomeOf(runTask(a, SyncOperation::upload));
        if (step == StorageStep::restore)
            return outcomeOf(runTask(a, SyncOperation::sync));
        return outcomeOf(runTask(reader, SyncOperation::download));
    };

    // The reader's store refuses notes while the cell lasts.
    const bool refusing = cell.answer == A::rowsRefused;
    const auto refuseNotes = [&](bool refuse) {
        const QString path = wait(SpaceUtil::getDatabasePath(reader));
        for (const char *verb : {"INSERT", "UPDATE"}) {
            const QString name = QStringLiteral("refuse_notes_") + QLatin1String(verb);
            wait(local_store::executeSql(
                path,
                refuse ? QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON zolt_note BEGIN SELECT RAISE(ABORT, "
                                        "'database or disk is full'); END")
                             .arg(name, QLatin1String(verb))
                       : QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name),
                {}));
        }
    };
    if (refusing)
        refuseNotes(true);

    const Outcome first = read();
    const Expect expect = expectOf(cell);
    // The reason each answer gives, for whoever reads the run.
    std::printf("storage answer %s/%s: %s\n", cell.storage, answerCellName({cell, 0}).c_str(),
                first.reason.isEmpty() ? "(none)" : qPrintable(first.reason));
    if (!refusing)
        EXPECT_GT(proxy->faults(), 0) << "nobody asked for what the cell answers";
    if (expect == Expect::failed) {
        EXPECT_EQ(first.status, SyncTaskStatus::failed);
        EXPECT_TRUE(first.reason.contains(causeOf(cell))) << first.reason.toStdString();
        EXPECT_TRUE(first.reason.contains(plan.objectMark))
            << "names no " << plan.objectMark.toStdString() << ": " << first.reason.toStdString();
        // The storage was reached: a key check that could not read says what,
        // and a content it could not take is the read's after it.
        const bool refused = cell.answer == A::notFound || cell.answer == A::serverError || cell.answer == A::forbidden
                             || cell.answer == A::cutConnection;
        if (step == StorageStep::keyCheck) {
            EXPECT_FALSE(first.reason.contains(QStringLiteral("无法连接存储服务"))) << first.reason.toStdString();
            if (refused || listsFolder(kind))
                EXPECT_TRUE(first.reason.startsWith(QStringLiteral("无法核对空间密钥：")))
                    << first.reason.toStdString();
        }
        // What the person reads is that reason.
        EXPECT_TRUE(driveUntil([&] { return bar->controller()->failureReason() == first.reason; }))
            << bar->controller()->failureReason().toStdString();
        EXPECT_TRUE(bar->syncButton()->toolTip().contains(GlobalStatusBar::kFailureReasonPrefix + first.reason))
            << bar->syncButton()->toolTip().toStdString();
        if (kind == StoredKind::messageSidecar && cell.answer == A::notFound) {
            QTest::mouseClick(bar->syncButton(), Qt::LeftButton);
            SyncListPopupView *popup = nullptr;
            EXPECT_TRUE(driveUntil([&] {
                const auto views = window.findChildren<SyncListPopupView *>();
                popup = views.isEmpty() ? nullptr : views.first();
                return popup && !popup->items().isEmpty();
            }));
            if (popup) {
                const QString listed = listedFailures(window);
                EXPECT_TRUE(listed.contains(causeOf(cell))) << listed.toStdString();
                ui_kit::test::saveGallery(&window, QStringLiteral("storage_answer_failed_") + cell.storage);
            }
        }
    } else {
        EXPECT_EQ(first.status, SyncTaskStatus::completed) << first.reason.toStdString();
    }
    // The reads that met the answer carried the data: nothing of it is taken.
    if (expect != Expect::unaffected && (isDownloadStep(step) || step == StorageStep::keyCheck || assetRow)
        && kind != StoredKind::ownIndex)
        EXPECT_FALSE(arrived()) << "read while the storage did not give it";

    proxy->setFault({});
    if (refusing)
        refuseNotes(false);
    const Outcome mended = read();
    EXPECT_EQ(mended.status, SyncTaskStatus::completed) << mended.reason.toStdString();
    if (step == StorageStep::compaction) {
        ASSERT_TRUE(driveUntil([&] { return !messagesPending(a); }));
        EXPECT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);
    }
    if (kind == StoredKind::assetsFolder)
        EXPECT_EQ(fileDownload().status, SyncTaskStatus::completed);
    EXPECT_TRUE(arrived()) << "not read once the storage gave it";
    for (const SyncTask &task : tasks(reader))
        EXPECT_EQ(task.status, SyncTaskStatus::completed) << "not settled: " << task.toString().toStdString();
    EXPECT_TRUE(driveUntil([&] { return bar->controller()->failureReason().isEmpty(); }))
        << bar->controller()->failureReason().toStdString();
}

} // namespace tavrio::test
