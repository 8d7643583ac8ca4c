#include "app/tests/service/archive/archive_test_support.h"

#include "app/service/space/space_config_service_impl.h"
#include "app/utils/space_util.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace tavrio::test {

using base::test::wait;

ProgramRun runProgram(const QString &program, const QStringList &args, const QString &folder)
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // A bound against a hang only: the helpers run in a second or two.
    const bool done = process.waitForFinished(120000);
    EXPECT_TRUE(done) << program.toStdString();
    if (!done) {
        process.kill();
        process.waitForFinished();
    }
    return {done ? process.exitCode() : -1, QString::fromUtf8(process.readAll())};
}

qsizetype HandOverLog::rowsOf(const QString &type) const
{
    qsizetype n = 0;
    for (const auto &[t, rows] : lists)
        n += t == type ? rows : 0;
    return n;
}

void ArchiveTest::SetUp()
{
    ImportTest::SetUp();
    ZipImportService::setHandOverForTesting([this](QString, QList<BackupDataRow> rows) -> QCoro::Task<void> {
        handOvers.lists.append({rows.isEmpty() ? QString() : rows.first().type, rows.size()});
        co_return;
    });
}

void ArchiveTest::TearDown()
{
    ZipImportService::setHandOverForTesting({});
    ImportTest::TearDown();
}

void ArchiveTest::seedSpace(int notes, int tasks)
{
    wait(local_store::LocalDatabase::getInstance(databasePath()));
    QString sql = QStringLiteral("BEGIN;\n");
    for (int i = 0; i < notes; ++i)
        sql += noteRow(newUuid(), 1, QStringLiteral("笔记 %1").arg(i), false, QStringLiteral("正文"));
    sql += noteRow(newUuid(), 1, QStringLiteral("已删除"), true);
    for (int i = 0; i < tasks; ++i) {
        const QString task = newUuid();
        sql += taskRow(task, 1, QStringLiteral("任务 %1").arg(i));
        for (int k = 0; k < 3; ++k)
            sql += QStringLiteral("INSERT INTO zolt_task_node (uuid, userId, taskId, name, createTime, updateTime) "
                                  "VALUES ('%1', 1, '%2', '节点', 1700000000000, 1700000000000);\n")
                       .arg(newUuid(), task);
    }
    // One document with its repository, group and node, and a link in the set.
    const QString repo = newUuid(), group = newUuid(), node = newUuid(), set = newUuid();
    const QString times = QStringLiteral("1700000000000, 1700000000000");
    sql += QStringLiteral("INSERT INTO zolt_doc_repository (uuid, userId, title, createTime, updateTime) VALUES ('%1', 1, '仓库', %2);\n"
                          "INSERT INTO zolt_doc_group (uuid, userId, title, docRepoId, createTime, updateTime) VALUES ('%3', 1, '组', '%1', %2);\n"
                          "INSERT INTO zolt_doc_node (uuid, userId, docRepoId, docGroupId, createTime, updateTime) VALUES ('%4', 1, '%1', '%3', %2);\n"
                          "INSERT INTO zolt_doc_node_content (uuid, userId, docNodeId, docRepoId, docGroupId, createTime, updateTime) "
                          "VALUES ('%5', 1, '%4', '%1', '%3', %2);\n")
               .arg(repo, times, group, node, newUuid());
    sql += QStringLiteral("INSERT INTO zolt_link_set (uuid, userId, title, createTime, updateTime) VALUES ('%1', 1, '集合', %2);\n"
                          "INSERT INTO zolt_link (uuid, userId, linkSetId, title, createTime, updateTime) VALUES ('%3', 1, '%1', '链接', %2);\n")
               .arg(set, times, newUuid());
    const QString assets = spacePath + QStringLiteral("/seed");
    QDir().mkpath(assets);
    for (int i = 0; i < 2; ++i) {
        const QString uuid = newUuid();
        const QString path = assets + QStringLiteral("/f%1.txt").arg(i);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("附件内容 ") + QByteArray::number(i));
        file.close();
        sql += QStringLiteral("INSERT INTO zolt_file_info (uuid, userId, name, path, size, hash, storageType, deleted, "
                              "createdOn, modifiedOn) VALUES ('%1', 1, 'f%2.txt', '%3', 14, 'claimed', 'local', 0, "
                              "1700000000000, 1700000000000);\n")
                   .arg(uuid)
                   .arg(i)
                   .arg(path);
    }
    sql += QStringLiteral("INSERT INTO zolt_tag (uuid, name, createTime, updateTime) VALUES ('%1', '标签', "
                          "1700000000000, 1700000000000);\nCOMMIT;\n")
               .arg(newUuid());
    runSql(databasePath(), sql);
}

QString ArchiveTest::tableCounts(const QString &path) const
{
    QStringList parts;
    for (const char *table : {"zolt_note", "zolt_task", "zolt_task_node", "zolt_link_set", "zolt_link", "zolt_doc_repository",
                              "zolt_doc_group", "zolt_doc_node", "zolt_doc_node_content", "zolt_file_info", "zolt_tag"})
        parts << QString::fromLatin1(table) + u'=' + sqlValue(path, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE deleted = 0;").arg(QString::fromLatin1(table)));
    return parts.join(u' ');
}

ZipExportResult ArchiveTest::exportTo(const QString &path, ZipExportConfig config)
{
    progress.clear();
    config.onProgress = [this](double f, const QString &text) { progress.append({f, text}); };
    return wait(ZipExportService::instance().exportToZip(path, config));
}

ZipImportResult ArchiveTest::importFrom(const QString &path, ZipImportConfig config)
{
    progress.clear();
    config.onProgress = [this](double f, const QString &text) { progress.append({f, text}); };
    return wait(ZipImportService::instance().importFromZip(path, config));
}

QString ArchiveTest::switchToEmptySpace(const QString &id)
{
    const QString db = addSpace(id, id);
    wait(SpaceConfigService::instance().updateCurrentSpace(id));
    wait(SpaceUtil::getDatabasePath(id));
    return wait(SpaceUtil::getDatabasePath(id));
}

} // namespace tavrio::test
