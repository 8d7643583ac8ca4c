// Exports a space of 20,000 notes, 2,000 task items and 40 MB of attachments
// (ARCHIVE_BENCH_NOTES, ARCHIVE_BENCH_TASK_ITEMS, ARCHIVE_BENCH_MB) to a space
// archive and imports it into an empty space. The baseline, in the same run:
// `unzip -q` of the archive plus the same rows stored through the note and
// task repositories of a third space, one batch (one transaction) per kind.
// Peak memory is the process's maximum resident size (getrusage).

#include "app/service/archive/zip_export_service.h"
#include "app/service/archive/zip_import_service.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/space_receivers.h"
#include "app/utils/space_util.h"
#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/database/database_handle.h"
#include "local_store/src/services/local_zolt_note_service.h"
#include "local_store/src/services/local_zolt_task_service.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QUuid>

#include <sys/resource.h>

#include <cstdio>

using namespace tavrio;

namespace {

constexpr std::chrono::minutes kDeadline{30};

template<typename T>
T wait(QCoro::Task<T> task)
{
    return base::test::wait(std::move(task), kDeadline);
}

int envCount(const char *name, int fallback)
{
    const int n = qEnvironmentVariableIntValue(name);
    return n > 0 ? n : fallback;
}

QString uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

qint64 peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void addSpace(const QString &id, const QString &path)
{
    SpaceConfig space;
    space.uuid = id;
    space.name = id;
    space.storagePath = path;
    wait(SpaceConfigService::instance().addConfig(space));
}

QList<cloud_client::ZoltNote> makeNotes(int count)
{
    QList<cloud_client::ZoltNote> notes;
    const base::DateTime at = base::DateTime::fromMs(1'700'000'000'000);
    for (int i = 0; i < count; ++i) {
        cloud_client::ZoltNote note;
        note.uuid = cloud_client::UuidValue(uuid());
        note.userId = 1;
        note.title = QStringLiteral("会议记录 %1").arg(i);
        note.noteType = QStringLiteral("richtext");
        note.textContent = QStringLiteral("设计 review 文档 sync 任务 release 测试 notes 客户 budget 计划 draft %1").arg(i);
        note.noteContent = QStringLiteral(R"([{"type":"paragraph","text":"%1"}])").arg(*note.textContent);
        note.createTime = at;
        note.updateTime = at;
        notes.append(note);
    }
    return notes;
}

QList<cloud_client::ZoltTaskNode> makeTaskItems(int count, const QString &taskId)
{
    QList<cloud_client::ZoltTaskNode> nodes;
    const base::DateTime at = base::DateTime::fromMs(1'700'000'000'000);
    for (int i = 0; i < count; ++i) {
        cloud_client::ZoltTaskNode node;
        node.uuid = cloud_client::UuidValue(uuid());
        node.userId = 1;
        node.taskId = taskId;
        node.name = QStringLiteral("任务项 %1").arg(i);
        node.orderIndex = i;
        node.createTime = at;
        node.updateTime = at;
        nodes.append(node);
    }
    return nodes;
}

// Attachments of 1 MiB of random bytes each, with their file records.
void addAttachments(const QString &databasePath, const QString &folder, int megabytes)
{
    QDir().mkpath(folder);
    QList<QPair<QString, QString>> files;
    for (int i = 0; i < megabytes; ++i) {
        QByteArray bytes(1 << 20, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        const QString path = folder + QStringLiteral("/a%1.bin").arg(i);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            std::abort();
        files.append({uuid(), path});
    }
    auto db = wait(local_store::LocalDatabase::getInstance(databasePath));
    auto job = [files](SQLite::Database &database) {
        SQLite::Transaction tx(database);
        SQLite::Statement st(database, "INSERT INTO zolt_file_info (uuid, userId, name, path, size, storageType, "
                                       "deleted, createdOn, modifiedOn) VALUES (?, 1, ?, ?, 1048576, 'local', 0, "
                                       "1700000000000, 1700000000000)");
        for (const auto &[id, path] : files) {
            st.bind(1, id.toStdString());
            st.bind(2, QFileInfo(path).fileName().toStdString());
            st.bind(3, path.toStdString());
            st.exec();
            st.reset();
        }
        tx.commit();
        return 0;
    };
    wait(db->run(std::move(job)));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    base::setConsoleSinkForTesting([](const QString &) {});
    base::test::TempHome home;
    wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
    SpaceReceivers::install();
    const int noteCount = envCount("ARCHIVE_BENCH_NOTES", 20000);
    const int itemCount = envCount("ARCHIVE_BENCH_TASK_ITEMS", 2000);
    const int megabytes = envCount("ARCHIVE_BENCH_MB", 40);
    const QString source = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
    const QString target = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");
    const QString bare = QStringLiteral("cccccccc-0000-4000-8000-00000000000c");
    addSpace(source, home.file(QStringLiteral("source")));
    addSpace(target, home.file(QStringLiteral("target")));
    addSpace(bare, home.file(QStringLiteral("bare")));
    wait(SpaceConfigService::instance().updateCurrentSpace(source));

    const QString sourcePath = wait(SpaceUtil::getDatabasePath(source));
    {
        const auto notes = makeNotes(noteCount);
        const auto items = makeTaskItems(itemCount, uuid());
        wait(local_store::LocalZoltNoteService::getInstance(sourcePath).batchInsertNotes(notes));
        wait(local_store::LocalZoltTaskService::getInstance(sourcePath).batchInsertTaskNodes(items));
    }
    addAttachments(sourcePath, home.file(QStringLiteral("source/files")), megabytes);
    const qint64 startMb = peakMb();

    const QString zip = home.file(QStringLiteral("out/space.zip"));
    QElapsedTimer timer;
    timer.start();
    ZipExportConfig exportConfig;
    exportConfig.onProgress = [](double, const QString &) {};
    const ZipExportResult exported = wait(ZipExportService::instance().exportToZip(zip, exportConfig));
    const qint64 exportMs = timer.elapsed();
    const qint64 exportPeakMb = peakMb();

    wait(SpaceConfigService::instance().updateCurrentSpace(target));
    timer.restart();
    ZipImportConfig importConfig;
    importConfig.onProgress = [](double, const QString &) {};
    const ZipImportResult imported = wait(ZipImportService::instance().importFromZip(zip, importConfig));
    const qint64 importMs = timer.elapsed();
    const qint64 importPeakMb = peakMb();

    // Baseline: unzip of the same archive, and the same rows in one transaction per kind.
    const QString unpacked = home.file(QStringLiteral("unpacked"));
    QDir().mkpath(unpacked);
    timer.restart();
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), zip, QStringLiteral("-d"), unpacked});
    unzip.waitForFinished(600000);
    const qint64 unzipMs = timer.elapsed();
    const QString barePath = wait(SpaceUtil::getDatabasePath(bare));
    const auto notes = makeNotes(noteCount);
    const auto items = makeTaskItems(itemCount, uuid());
    timer.restart();
    wait(local_store::LocalZoltNoteService::getInstance(barePath).batchInsertNotes(notes));
    wait(local_store::LocalZoltTaskService::getInstance(barePath).batchInsertTaskNodes(items));
    const qint64 insertMs = timer.elapsed();
    const qint64 baselineMs = unzipMs + insertMs;

    const bool ok = exported.isSuccess && imported.isSuccess && imported.stats == exported.stats;
    std::printf("space archive: %d notes + %d task items + %d MiB of attachments, archive %.1f MB, %s\n", noteCount,
                itemCount, megabytes, QFileInfo(zip).size() / 1e6, ok ? "round trip equal" : "FAILED");
    std::printf("  export                %8lld ms\n", exportMs);
    std::printf("  import                %8lld ms  (%s)\n", importMs, qPrintable(imported.stats.toString()));
    std::printf("  unzip -q              %8lld ms\n", unzipMs);
    std::printf("  repositories insert   %8lld ms\n", insertMs);
    std::printf("  import / (unzip + insert): %.2fx, export + import / baseline: %.2fx (goal: within 5x)\n",
                baselineMs > 0 ? double(importMs) / baselineMs : 0,
                baselineMs > 0 ? double(exportMs + importMs) / baselineMs : 0);
    std::printf("  peak RSS: %lld MB before, %lld MB after export, %lld MB after import; growth %lld MB (goal: under 150 MB)\n",
                startMb, exportPeakMb, importPeakMb, importPeakMb - startMb);
    return ok ? 0 : 1;
}
