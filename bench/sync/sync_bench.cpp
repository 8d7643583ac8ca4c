// Creates 10,000 notes (SYNC_BENCH_NOTES) on device A through the note
// service, so each one is stored, handed to the backup bridge and announced;
// uploads A's blocks into a local storage folder and lets device B, new to the
// space, download and merge them; then A downloads again, its own blocks
// among them. The baseline, in the same run, stores the same notes straight
// through the note repository of a third, unsynchronised space. Peak memory
// is the process's: run one size per process.
//
// SYNC_BENCH_REMOTE_CACHE=<folder> keeps A's uploaded blocks there, one
// sub-folder per size; a later run of that size copies them back and starts
// at B's join, which is what a change to the join needs measured again.

#include "app/service/config/config_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/space_receivers.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/utils/space_util.h"
#include "backup/src/config/zoltbak_config.h"
#include "backup/src/service/backup/zoltbak_client_service_impl.h"
#include "backup/src/service/storage/file_storage_client.h"
#include "base/console.h"
#include "base/date_time.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/local_zolt_note_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace tavrio;

namespace {

// Far beyond any phase at 100,000 notes on a slow machine; a hang still ends.
constexpr std::chrono::minutes kPhaseDeadline{30};

template<typename T>
T wait(QCoro::Task<T> task)
{
    return base::test::wait(std::move(task), kPhaseDeadline);
}

} // namespace

namespace {

const int noteCount = qEnvironmentVariableIntValue("SYNC_BENCH_NOTES") > 0 ? qEnvironmentVariableIntValue("SYNC_BENCH_NOTES") : 10000;

cloud_client::ZoltNote makeNote(QRandomGenerator &random, int n)
{
    static const char *words[] = {"会议", "记录", "project", "deadline", "设计", "review", "文档", "sync",
                                  "任务", "release", "测试", "notes", "客户", "budget", "计划", "draft"};
    QString content;
    while (content.size() < 600) {
        content += QString::fromUtf8(words[random.bounded(16)]);
        content += u' ';
    }
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("笔记 %1").arg(n);
    note.noteType = QStringLiteral("richtext");
    note.textContent = content;
    note.noteContent = QString(QStringLiteral(R"([{"type":"paragraph","text":")") + content + QStringLiteral("\"}]"));
    return note;
}

void addSpace(const QString &id, const QString &path, bool synchronised)
{
    SpaceConfig space;
    space.uuid = id;
    space.storagePath = path;
    if (synchronised) {
        space.serverType = QStringLiteral("webdav");
        space.serverConfig = QStringLiteral(R"({"url":"http://127.0.0.1:1"})");
    }
    wait(SpaceConfigService::instance().addConfig(space));
}

qint64 countRows(const QString &space, const QString &table)
{
    const QString path = wait(SpaceUtil::getDatabasePath(space));
    const auto rows = wait(local_store::queryRows(path, QStringLiteral("SELECT count(*) AS n FROM ") + table, {}));
    return std::get<qint64>(rows[0].value(QStringLiteral("n")));
}

double fileMb(const QString &space)
{
    const QString path = wait(SpaceUtil::getDatabasePath(space));
    qint64 bytes = 0;
    for (const QString &suffix : {QString(), QStringLiteral("-wal")})
        bytes += QFileInfo(path + suffix).size();
    return bytes / 1048576.0;
}

// The process's high-water mark of resident memory (VmHWM), 0 where unknown.
long peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    }
    return 0;
}

// Resident memory now (VmRSS), and what malloc holds: in use and free.
struct MemoryNow
{
    long rssMb = 0;
    long anonMb = 0;
    long fileMb = 0;
    double inUseMb = 0;
    double freeMb = 0;
};

MemoryNow memoryNow()
{
    MemoryNow now;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                now.rssMb = line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
            else if (line.startsWith("RssAnon:"))
                now.anonMb = line.mid(8).trimmed().split(' ').value(0).toLong() / 1024;
            else if (line.startsWith("RssFile:"))
                now.fileMb = line.mid(8).trimmed().split(' ').value(0).toLong() / 1024;
        }
    }
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    now.inUseMb = double(info.uordblks + info.hblkhd) / 1048576.0;
    now.freeMb = double(info.fordblks) / 1048576.0;
#endif
    return now;
}

// Copies the files under from into to, keeping their relative paths.
bool copyTree(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = to + QDir(from).relativeFilePath(source).prepend(u'/');
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

double perSecond(qint64 count, qint64 ms)
{
    return ms > 0 ? count * 1000.0 / ms : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A line per note would drown the figures and cost time of its own.
    base::setConsoleSinkForTesting([](const QString &) {});
    base::test::TempHome home;
    wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
    SpaceReceivers::install();
    const QString remote = home.file(QStringLiteral("remote"));
    QDir().mkpath(remote);
    ZoltbakServiceImpl::setClientFactory([remote](SpaceConfig space) -> QCoro::Task<std::shared_ptr<backup::ZoltbakClientService>> {
        backup::ZoltbakConfig config;
        config.id = *space.uuid;
        config.localRoot = *space.storagePath;
        config.storage = std::make_shared<backup::FileStorageClient>(remote);
        co_return std::make_shared<backup::ZoltbakClientServiceImpl>(std::move(config));
    });
    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");
    const QString bare = QStringLiteral("cccccccc-0000-4000-8000-00000000000c");
    const QString bulk = QStringLiteral("dddddddd-0000-4000-8000-00000000000d");
    addSpace(a, home.file(QStringLiteral("a")), true);
    addSpace(b, home.file(QStringLiteral("b")), true);
    addSpace(bare, home.file(QStringLiteral("bare")), false);
    addSpace(bulk, home.file(QStringLiteral("bulk")), false);

    // The same notes for both runs, made as they are stored: a list of them
    // all would weigh on the peak memory this bench reports.
    const MemoryNow atStart = memoryNow();
    QRandomGenerator random(42);
    QElapsedTimer timer;
    auto &repository = local_store::LocalZoltNoteService::getInstance(wait(SpaceUtil::getDatabasePath(bare)));
    // SYNC_BENCH_SKIP_BARE leaves out the slowest baseline, one note at a time.
    const bool skipBare = qEnvironmentVariableIsSet("SYNC_BENCH_SKIP_BARE");
    timer.start();
    for (int i = 0; i < noteCount && !skipBare; ++i)
        wait(repository.createNote(makeNote(random, i)));
    const qint64 bareMs = skipBare ? 0 : timer.elapsed();

    // The same rows in batches of 500, as a join stores them.
    // SYNC_BENCH_JOIN_FIRST runs it after the join instead, to show what the
    // order costs on a busy machine.
    // SYNC_BENCH_SKIP_BULK leaves it out, for a profile of the join alone.
    const bool joinFirst = qEnvironmentVariableIsSet("SYNC_BENCH_JOIN_FIRST");
    const bool skipBulk = qEnvironmentVariableIsSet("SYNC_BENCH_SKIP_BULK");
    auto insertInBulk = [&]() -> qint64 {
        if (skipBulk)
            return 0;
        auto &bulkRepository = local_store::LocalZoltNoteService::getInstance(wait(SpaceUtil::getDatabasePath(bulk)));
        QRandomGenerator rows(42);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < noteCount;) {
            QList<cloud_client::ZoltNote> batch;
            for (; i < noteCount && batch.size() < 500; ++i) {
                cloud_client::ZoltNote note = makeNote(rows, i);
                note.uuid = cloud_client::UuidValue::generate();
                note.createTime = note.updateTime = base::DateTime::fromMs(1700000000000 + i);
                batch.append(std::move(note));
            }
            wait(bulkRepository.batchInsertNotes(std::move(batch)));
        }
        return clock.elapsed();
    };
    qint64 bulkMs = joinFirst ? 0 : insertInBulk();

    const QString cacheRoot = qEnvironmentVariable("SYNC_BENCH_REMOTE_CACHE");
    const QString cached = cacheRoot.isEmpty() ? QString() : cacheRoot + u'/' + QString::number(noteCount);
    const bool fromCache = !cached.isEmpty() && QFileInfo::exists(cached + QStringLiteral("/.complete"));
    auto &bridgeA = ZoltbakServiceImpl::getInstance(a);
    qint64 createdMs = 0;
    qint64 createMs = 0;
    qint64 uploadMs = 0;
    if (fromCache) {
        if (!copyTree(cached, remote)) {
            std::printf("cannot copy the cached blocks from %s\n", qPrintable(cached));
            return 1;
        }
    } else {
        auto &service = NoteServiceImpl::getInstance(a);
        random.seed(42);
        timer.restart();
        for (int i = 0; i < noteCount; ++i)
            wait(service.createNote(makeNote(random, i)));
        createdMs = timer.elapsed();
        // The bridge takes its rows in order: once a last hand-over is through, all are.
        wait(bridgeA.sendData({base::Json{{"uuid", "bench-end"}}}, ZoltbakDataType::project, a));
        createMs = timer.elapsed();

        timer.restart();
        wait(bridgeA.uploadAllData(false));
        uploadMs = timer.elapsed();
        if (!cached.isEmpty() && QDir(cached).removeRecursively() && copyTree(remote, cached)) {
            QFile mark(cached + QStringLiteral("/.complete"));
            mark.open(QIODevice::WriteOnly);
        }
    }

    const long peakBeforeJoin = peakRssMb();
    timer.restart();
    wait(ZoltbakServiceImpl::getInstance(b).downloadAllData());
    const qint64 mergeMs = timer.elapsed();
    const qint64 arrived = countRows(b, QStringLiteral("zolt_note"));
    const long peakAfterJoin = peakRssMb();
    const MemoryNow afterJoin = memoryNow();
    if (joinFirst)
        bulkMs = insertInBulk();

    // A reads the storage again: its own blocks must change nothing.
    const qint64 historyBefore = fromCache ? 0 : countRows(a, QStringLiteral("zolt_note_record"));
    timer.restart();
    if (!fromCache)
        wait(bridgeA.downloadAllData());
    const qint64 ownMs = timer.elapsed();
    const qint64 historyAfter = fromCache ? 0 : countRows(a, QStringLiteral("zolt_note_record"));

    std::printf("sync bench: %d notes, local folder storage%s\n", noteCount,
                fromCache ? ", A's blocks from the cache" : "");
    std::printf("  bare repository insert : %7lld ms  %8.0f notes/s\n", (long long)bareMs,
                perSecond(noteCount, bareMs));
    std::printf("  bulk insert, 500 a batch: %6lld ms  %8.0f notes/s (%s the join)\n", (long long)bulkMs,
                perSecond(noteCount, bulkMs), joinFirst ? "after" : "before");
    std::printf("  create through service : %7lld ms  %8.0f notes/s (calls returned after %lld ms)\n",
                (long long)createMs, perSecond(noteCount, createMs), (long long)createdMs);
    std::printf("  upload of A's blocks   : %7lld ms  %8.0f notes/s\n", (long long)uploadMs,
                perSecond(noteCount, uploadMs));
    std::printf("  B joins: download+merge: %7lld ms  %8.0f notes/s (%lld notes on B)\n", (long long)mergeMs,
                perSecond(noteCount, mergeMs), (long long)arrived);
    std::printf("  A reads its own blocks : %7lld ms  (note history %lld -> %lld rows)\n", (long long)ownMs,
                (long long)historyBefore, (long long)historyAfter);
    std::printf("  database A / B / bare  : %.1f / %.1f / %.1f MB\n", fileMb(a), fileMb(b), fileMb(bare));
    std::printf("  create-with-sync / bare insert: %.2fx (goal: within 3x)\n",
                bareMs > 0 ? double(createMs) / bareMs : 0.0);
    std::printf("  join / bare insert     : %.2fx\n", bareMs > 0 ? double(mergeMs) / bareMs : 0.0);
    std::printf("  join / bulk insert     : %.2fx (goal: within 1.5x)\n", bulkMs > 0 ? double(mergeMs) / bulkMs : 0.0);
    std::printf("  peak resident memory   : %7ld MB before the join, %ld MB after, %ld MB at the end\n", peakBeforeJoin,
                peakAfterJoin, peakRssMb());
    std::printf("  right after the join   : %ld MB resident (%ld anonymous, %ld file pages), malloc %.1f MB in use, "
                "%.1f MB free in its arenas; %ld MB resident before any note\n",
                afterJoin.rssMb, afterJoin.anonMb, afterJoin.fileMb, afterJoin.inUseMb, afterJoin.freeMb,
                atStart.rssMb);
    return arrived == noteCount && historyAfter == historyBefore ? 0 : 1;
}
