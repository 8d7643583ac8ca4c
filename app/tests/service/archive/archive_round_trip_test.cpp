#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/link/zolt_link_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/project/project_service.h"
#include "app/service/sync/data_kind_registry.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/service/archive/archive_test_support.h"
#include "app/tests/support/stored_document.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace tavrio::test {

using base::test::wait;

namespace {

using T = ZoltbakDataType;

// One stored kind: how a row of it is made in the current space, with what it
// belongs to, and the stored rows that must come back whole.
struct KindCase
{
    T type;
    std::function<void(const QString &spaceId, const QString &folder)> make;
    QString rows;
};

QString task(const QString &spaceId)
{
    cloud_client::ZoltTask made;
    made.name = QStringLiteral("搬家");
    made.description = QStringLiteral("先打包书");
    made.difficulty = 3;
    wait(TaskServiceImpl::getInstance(spaceId).createTask(made));
    return made.uuid.toString();
}

// A task with one item; gives the item's uuid and, in `taskId`, the task's.
QString item(const QString &spaceId, QString *taskId = nullptr)
{
    cloud_client::ZoltTaskNode node;
    node.taskId = task(spaceId);
    node.name = QStringLiteral("装箱");
    node.description = QStringLiteral("易碎品单放");
    node.estimatedTime = 5400000;
    wait(TaskServiceImpl::getInstance(spaceId).createTaskNode(node));
    if (taskId)
        *taskId = *node.taskId;
    return node.uuid.toString();
}

QString file(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name;
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
}

std::vector<KindCase> kindCases()
{
    const auto doc = [](const QString &spaceId, const QString &) {
        makeStoredDocument(spaceId, QStringLiteral("手册"));
    };
    const auto project = [](const QString &spaceId) {
        ZoltProject made;
        made.title = QStringLiteral("新家");
        made.description = QStringLiteral("三月搬");
        made.workPath = QStringLiteral("projects/home");
        wait(ProjectService::forSpace(spaceId).mergeRows({made.toJson()}));
        return made.uuid;
    };
    return {
        {T::note,
         [](const QString &spaceId, const QString &) {
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("清单");
        note.noteType = QStringLiteral("richtext");
        note.noteContent = QStringLiteral(R"([{"type":"paragraph","text":"牙刷"}])");
        note.textContent = QStringLiteral("牙刷");
        wait(NoteServiceImpl::getInstance(spaceId).createNote(note));
         },
         QStringLiteral("SELECT * FROM zolt_note WHERE deleted = 0")},
        {T::docRepository, doc, QStringLiteral("SELECT * FROM zolt_doc_repository WHERE deleted = 0")},
        {T::docGroup, doc, QStringLiteral("SELECT * FROM zolt_doc_group WHERE deleted = 0")},
        {T::docNode, doc, QStringLiteral("SELECT * FROM zolt_doc_node WHERE deleted = 0")},
        {T::docNodeContent, doc, QStringLiteral("SELECT * FROM zolt_doc_node_content WHERE deleted = 0")},
        {T::task, [](const QString &spaceId, const QString &) { task(spaceId); },
         QStringLiteral("SELECT * FROM zolt_task WHERE deleted = 0")},
        {T::taskNode, [](const QString &spaceId, const QString &) { item(spaceId); },
         QStringLiteral("SELECT * FROM zolt_task_node WHERE deleted = 0")},
        // Two lines typed in the item's 笔记 tab and saved: the item shows the body its note names.
        {T::taskNodeNote,
         [](const QString &spaceId, const QString &) {
        const QString note = QStringLiteral(R"([{"type":"paragraph","text":"第一行"},)"
                                            R"({"type":"paragraph","text":"第二行"}])");
        ASSERT_TRUE(wait(TaskServiceImpl::getInstance(spaceId).updateTaskNodeNote(item(spaceId), note)));
         },
         QStringLiteral("SELECT n.taskNodeId AS item, r.* FROM zolt_task_node_note n JOIN zolt_task_node_note_record "
                        "r ON r.uuid = n.recordId AND r.deleted = 0 WHERE n.deleted = 0")},
        {T::taskNodeFile,
         [](const QString &spaceId, const QString &) {
        cloud_client::ZoltTaskNodeFile attached;
        attached.taskNodeId = item(spaceId);
        attached.fileId = newUuid();
        attached.fileName = QStringLiteral("合同.pdf");
        attached.fileUrl = QStringLiteral("assets/contract.pdf");
        wait(TaskServiceImpl::getInstance(spaceId).createTaskFile(attached));
         },
         QStringLiteral("SELECT * FROM zolt_task_node_file WHERE deleted = 0")},
        {T::taskNodeIssue,
         [](const QString &spaceId, const QString &) {
        cloud_client::ZoltTaskNodeIssue issue;
        issue.taskNodeId = item(spaceId);
        issue.title = QStringLiteral("钥匙给谁");
        issue.answer = QStringLiteral("物业");
        wait(TaskServiceImpl::getInstance(spaceId).createTaskIssue(issue));
         },
         QStringLiteral("SELECT * FROM zolt_task_node_issue WHERE deleted = 0")},
        {T::taskNodeLink,
         [](const QString &spaceId, const QString &) {
        cloud_client::ZoltTaskNodeLink link;
        link.taskNodeId = item(spaceId);
        link.title = QStringLiteral("搬家公司");
        link.link = QStringLiteral("https://example.org/movers");
        wait(TaskServiceImpl::getInstance(spaceId).createTaskLink(link));
         },
         QStringLiteral("SELECT * FROM zolt_task_node_link WHERE deleted = 0")},
        {T::taskNodeRecord,
         [](const QString &spaceId, const QString &) {
        cloud_client::ZoltTaskNodeRecord record;
        QString taskId;
        record.taskNodeId = item(spaceId, &taskId);
        record.taskId = taskId;
        record.eventType = QStringLiteral("progress");
        record.eventData = QStringLiteral(R"({"progress":40})");
        record.eventTime = base::DateTime::fromMs(1700000100000);
        record.actualTime = 1800000;
        wait(TaskServiceImpl::getInstance(spaceId).createTaskNodeRecord(record));
         },
         QStringLiteral("SELECT * FROM zolt_task_node_record WHERE deleted = 0")},
        {T::project, [project](const QString &spaceId, const QString &) { project(spaceId); },
         QStringLiteral("SELECT * FROM zolt_project WHERE deleted = 0")},
        {T::projectModule,
         [project](const QString &spaceId, const QString &) {
        ZoltProjectModule module;
        module.projectUuid = project(spaceId);
        module.title = QStringLiteral("打包");
        module.sortOrder = 2;
        wait(ProjectService::forSpace(spaceId).createModule(module));
         },
         QStringLiteral("SELECT * FROM zolt_project_module WHERE deleted = 0")},
        {T::projectSkill,
         [project](const QString &spaceId, const QString &) {
        ZoltProjectSkill skill;
        skill.projectUuid = project(spaceId);
        skill.title = QStringLiteral("比价");
        skill.mcpConfig = QStringLiteral(R"({"server":"prices"})");
        wait(ProjectService::forSpace(spaceId).createSkill(skill));
         },
         QStringLiteral("SELECT * FROM zolt_project_skill WHERE deleted = 0")},
        {T::projectIssue,
         [project](const QString &spaceId, const QString &) {
        ZoltProjectIssue issue;
        issue.projectUuid = project(spaceId);
        issue.title = QStringLiteral("冰箱太宽");
        issue.priority = QStringLiteral("high");
        wait(ProjectService::forSpace(spaceId).createIssue(issue));
         },
         QStringLiteral("SELECT * FROM zolt_project_issue WHERE deleted = 0")},
        {T::projectPermission,
         [project](const QString &spaceId, const QString &) {
        ZoltProjectPermission permission;
        permission.projectUuid = project(spaceId);
        permission.permissionType = QStringLiteral("file");
        permission.permissionConfig = QStringLiteral(R"({"read":true})");
        wait(ProjectService::forSpace(spaceId).updatePermission(permission));
         },
         QStringLiteral("SELECT * FROM zolt_project_permission WHERE deleted = 0")},
        {T::link,
         [](const QString &spaceId, const QString &) {
        auto &links = ZoltLinkServiceImpl::getInstance(spaceId);
        cloud_client::ZoltLinkSet set;
        set.title = QStringLiteral("资料");
        const auto made = wait(links.createLinkSet(set));
        ASSERT_TRUE(made);
        cloud_client::ZoltLink link;
        link.linkSetId = made->uuid.toString();
        link.title = QStringLiteral("租约");
        link.type = QStringLiteral("url");
        link.description = QStringLiteral("第二页要签字");
        ASSERT_TRUE(wait(links.createLink(link)));
         },
         QStringLiteral("SELECT * FROM zolt_link WHERE deleted = 0")},
        {T::linkSet,
         [](const QString &spaceId, const QString &) {
        cloud_client::ZoltLinkSet set;
        set.title = QStringLiteral("收藏");
        set.description = QStringLiteral("装修参考");
        ASSERT_TRUE(wait(ZoltLinkServiceImpl::getInstance(spaceId).createLinkSet(set)));
         },
         QStringLiteral("SELECT * FROM zolt_link_set WHERE deleted = 0")},
        {T::file,
         [](const QString &spaceId, const QString &folder) {
        const QByteArray bytes("平面图的字节\n");
        local_store::ZoltFileInfo info;
        info.uuid = newUuid();
        info.name = QStringLiteral("平面图.txt");
        info.path = file(folder + u'/' + info.uuid, *info.name, bytes);
        info.size = bytes.size();
        info.mimeType = QStringLiteral("text/plain");
        info.hash = sha256sum(*info.path);
        info.storageType = QStringLiteral("local");
        info.createdOn = info.modifiedOn = 1700000000000;
        wait(ZoltFileServiceImpl::getInstance(spaceId).createFile(info));
         },
         QStringLiteral("SELECT * FROM zolt_file_info WHERE deleted = 0")},
        {T::tag,
         [](const QString &spaceId, const QString &) {
        local_store::ZoltTag tag = local_store::ZoltTag::withName(QStringLiteral("紧急"));
        tag.color = QStringLiteral("#d33");
        tag.description = QStringLiteral("这周内");
        wait(TagServiceImpl::getInstance(spaceId).saveTag(tag));
         },
         QStringLiteral("SELECT * FROM zolt_tag WHERE deleted = 0")},
        };
}

// The rows a query gives, sorted, as JSON objects. A row's id belongs to its
// database, and where a file lies to its device: the id is left out, and a
// path is read as the bytes of the file it names.
QStringList storedRows(const QString &database, const QString &query)
{
    const ProgramRun run = runProgram(QStringLiteral("sqlite3"), {QStringLiteral("-json"), database, query});
    EXPECT_EQ(run.code, 0) << run.out.toStdString();
    if (run.out.trimmed().isEmpty())
        return {};
    QStringList out;
    for (base::Json row : base::parseJson(run.out)) {
        row.erase("id");
        if (const auto it = row.find("path"); it != row.end() && it->is_string()) {
            const QString path = QString::fromStdString(it->get<std::string>());
            *it = QFileInfo(path).isFile() ? sha256sum(path).toStdString() : std::string("missing");
        }
        out << QString::fromStdString(row.dump());
    }
    out.sort();
    return out;
}

} // namespace

// Each kind this app stores is made through its service, exported, imported
// into a space that never held it and read back from its database: every
// column of every row, what a file holds, and the body an item's note shows.
TEST_F(ArchiveTest, EveryStoredKindComesBackWholeThroughTheArchive)
{
    const std::vector<KindCase> cases = kindCases();
    const auto caseOf = [&cases](T type) -> const KindCase * {
        for (const KindCase &c : cases)
            if (c.type == type)
                return &c;
        return nullptr;
    };
    for (const DataKind *kind : DataKindRegistry::instance().kinds())
        EXPECT_TRUE(caseOf(kind->type)) << "no case for the stored kind " << kind->wireName.toStdString();

    wait(local_store::LocalDatabase::getInstance(databasePath()));
    for (const KindCase &c : cases)
        c.make(spaceId, spacePath + QStringLiteral("/made"));
    QMap<T, QStringList> made;
    for (const KindCase &c : cases) {
        made[c.type] = storedRows(databasePath(), c.rows);
        EXPECT_FALSE(made[c.type].isEmpty()) << "made nothing of " << zoltbakDataTypeName(c.type).toStdString();
    }

    const QString zip = home.file(QStringLiteral("whole.zip"));
    const ZipExportResult exported = exportTo(zip);
    ASSERT_TRUE(exported.isSuccess) << exported.errorMessage.value_or(QString()).toStdString();
    EXPECT_TRUE(exported.skipped.isEmpty()) << exported.skipped.join(u'\n').toStdString();
    const QString target = switchToEmptySpace(QStringLiteral("fresh"));
    const ZipImportResult imported = importFrom(zip);
    ASSERT_TRUE(imported.isSuccess) << imported.errorMessage.value_or(QString()).toStdString();
    EXPECT_TRUE(imported.skipped.isEmpty());
    EXPECT_EQ(imported.stats, exported.stats);

    for (const KindCase &c : cases)
        EXPECT_EQ(storedRows(target, c.rows).join(u'\n'), made[c.type].join(u'\n'))
            << zoltbakDataTypeName(c.type).toStdString();
}

// Archives written before the note body went in hold the item's note row,
// which only names a body they do not carry: it is listed as left out and
// the item keeps the note it has.
TEST_F(ArchiveTest, AnItemNoteWithoutItsBodyLeavesTheStoredNoteAsItIs)
{
    wait(local_store::LocalDatabase::getInstance(databasePath()));
    const QString node = item(spaceId);
    const QString text = QStringLiteral(R"([{"type":"paragraph","text":"留着"}])");
    ASSERT_TRUE(wait(TaskServiceImpl::getInstance(spaceId).updateTaskNodeNote(node, text)));
    const QString zip = home.file(QStringLiteral("older.zip"));
    const ProgramRun made = runProgram(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
                        "z.writestr('tasks/notes/note_%1.json', '{\"uuid\":\"%2\",\"taskNodeId\":\"%1\","
                        "\"recordId\":\"%3\",\"textContent\":null,\"deleted\":false,"
                        "\"updateTime\":\"2099-01-01T00:00:00.000\"}')\n"
                        "z.writestr('manifest.json', '{\"dataStats\":{\"taskCount\":1}}')\nz.close()\n")
             .arg(node, newUuid(), newUuid()),
         zip});
    ASSERT_EQ(made.code, 0) << made.out.toStdString();
    const ZipImportResult result = importFrom(zip);
    ASSERT_TRUE(result.isSuccess) << result.errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(result.stats.taskCount, 0);
    ASSERT_EQ(result.skipped.size(), 1);
    EXPECT_EQ(result.skipped.front().item,
              QStringLiteral("任务节点笔记 tasks/notes/note_") + node + QStringLiteral(".json"));
    EXPECT_EQ(result.skipped.front().reason, QStringLiteral("只有笔记的索引，没有笔记内容（旧版本导出的压缩包）"));
    const auto kept = wait(TaskServiceImpl::getInstance(spaceId).queryTaskNodeNote(node));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->content, text);
    EXPECT_EQ(handOvers.rowsOf(QStringLiteral("taskNodeNote")), 0);
}

} // namespace tavrio::test
