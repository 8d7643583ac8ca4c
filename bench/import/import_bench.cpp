// Imports another space of 20,000 notes and 5,000 task items
// (IMPORT_BENCH_NOTES, IMPORT_BENCH_TASK_ITEMS) into the current space through
// the other-space importer: read-only source, conversion, merge by newest
// time, hand-over to the backup bridge. The baseline, in the same run, stores
// the same records straight through the note and task repositories of a third
// space, one batch (one transaction) per kind.

#include "app/service/config/config_service_impl.h"
#include "app/service/import/space_data_importer.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/space_receivers.h"
#include "app/utils/space_util.h"
#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/services/local_zolt_note_service.h"
#include "local_store/src/services/local_zolt_task_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>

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

double perSecond(qint64 rows, qint64 ms)
{
    return ms > 0 ? rows * 1000.0 / ms : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    base::setConsoleSinkForTesting([](const QString &) {});
    base::test::TempHome home;
    wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
    SpaceReceivers::install();
    const int noteCount = envCount("IMPORT_BENCH_NOTES", 20000);
    const int itemCount = envCount("IMPORT_BENCH_TASK_ITEMS", 5000);
    const QString source = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
    const QString target = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");
    const QString bare = QStringLiteral("cccccccc-0000-4000-8000-00000000000c");
    addSpace(source, home.file(QStringLiteral("source")));
    addSpace(target, home.file(QStringLiteral("target")));
    addSpace(bare, home.file(QStringLiteral("bare")));
    wait(SpaceConfigService::instance().updateCurrentSpace(target));

    const auto notes = makeNotes(noteCount);
    const auto items = makeTaskItems(itemCount, uuid());
    const QString sourcePath = wait(SpaceUtil::getDatabasePath(source));
    wait(local_store::LocalZoltNoteService::getInstance(sourcePath).batchInsertNotes(notes));
    wait(local_store::LocalZoltTaskService::getInstance(sourcePath).batchInsertTaskNodes(items));
    // The importer reads the file with its own handle: the writer's is closed first.
    wait(local_store::LocalDatabase::close());
    const qint64 rows = noteCount + itemCount;

    QElapsedTimer timer;
    timer.start();
    SpaceDataImporter importer(SpaceImportSource(source, QStringLiteral("source"), QString(),
                                                 DataStats{noteCount, itemCount, 0, 0, 0}, std::nullopt));
    wait(importer.prepare());
    const ImportResult result = wait(importer.import());
    const qint64 importMs = timer.elapsed();

    const QString barePath = wait(SpaceUtil::getDatabasePath(bare));
    timer.restart();
    wait(local_store::LocalZoltNoteService::getInstance(barePath).batchInsertNotes(notes));
    wait(local_store::LocalZoltTaskService::getInstance(barePath).batchInsertTaskNodes(items));
    const qint64 baselineMs = timer.elapsed();

    const double importRate = perSecond(rows, importMs);
    const double baselineRate = perSecond(rows, baselineMs);
    std::printf("import of another space: %d notes + %d task items, %s (imported %lld, failed %lld)\n", noteCount,
                itemCount, result.success ? "success" : "FAILED", result.imported, result.failed);
    std::printf("  importer              %8lld ms  %10.0f rows/s\n", importMs, importRate);
    std::printf("  repositories baseline %8lld ms  %10.0f rows/s\n", baselineMs, baselineRate);
    std::printf("  importer / baseline time: %.2fx (goal: within 3x)\n", baselineMs > 0 ? double(importMs) / baselineMs : 0);
    return result.success && result.imported == rows ? 0 : 1;
}
