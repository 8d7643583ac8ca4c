#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/import/import_kinds.h"
#include "app/service/import/space_data_importer.h"
#include "app/service/link/zolt_link_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/data_kind_registry.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/service/import/import_test_support.h"
#include "app/tests/support/stored_document.h"
#include "app/utils/space_util.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>

namespace tavrio::test {
namespace {

using base::test::wait;
using T = ZoltbakDataType;

// One kind a space pushes: how a row of it is made through its service, with
// what it belongs to, and the stored rows that must arrive whole.
struct KindCase
{
    T type;
    std::function<void(const QString &spaceId)> make;
    QString rows;
};

QString task(const QString &spaceId)
{
    cloud_client::ZoltTask made;
    made.name = QStringLiteral("搬家");
    made.description = QStringLiteral("先打包书");
    wait(TaskServiceImpl::getInstance(spaceId).createTask(made));
    return made.uuid.toString();
}

QString item(const QString &spaceId, QString *taskId = nullptr)
{
    cloud_client::ZoltTaskNode node;
    node.taskId = task(spaceId);
    node.name = QStringLiteral("装箱");
    node.description = QStringLiteral("易碎品单放");
    wait(TaskServiceImpl::getInstance(spaceId).createTaskNode(node));
    if (taskId)
        *taskId = *node.taskId;
    return node.uuid.toString();
}

QString live(const char *table)
{
    return QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table) + QStringLiteral(" WHERE deleted = 0");
}

std::vector<KindCase> kindCases()
{
    const auto doc = [](const QString &spaceId) { makeStoredDocument(spaceId, QStringLiteral("手册")); };
    return {
        {T::note,
         [](const QString &spaceId) {
             cloud_client::ZoltNote note;
             note.title = QStringLiteral("清单");
             note.noteType = QStringLiteral("rich");
             note.noteContent = QStringLiteral(R"([{"type":"text","level":0,"text":"牙刷"}])");
             note.textContent = QStringLiteral("牙刷");
             note.tags = QStringLiteral("紧急");
             ASSERT_TRUE(wait(NoteServiceImpl::getInstance(spaceId).createNote(note)));
         },
         live("zolt_note")},
        {T::docRepository, doc, live("zolt_doc_repository")},
        {T::docGroup, doc, live("zolt_doc_group")},
        {T::docNode, doc, live("zolt_doc_node")},
        {T::docNodeContent, doc, live("zolt_doc_node_content")},
        {T::task, [](const QString &spaceId) { task(spaceId); }, live("zolt_task")},
        {T::taskNode, [](const QString &spaceId) { item(spaceId); }, live("zolt_task_node")},
        // Two lines typed in the item's 笔记 tab: the item shows the body its note names.
        {T::taskNodeNote,
         [](const QString &spaceId) {
             const QString note = QStringLiteral(R"([{"type":"text","level":0,"text":"第一行"},)"
                                                 R"({"type":"text","level":0,"text":"第二行"}])");
             ASSERT_TRUE(wait(TaskServiceImpl::getInstance(spaceId).updateTaskNodeNote(item(spaceId), note)));
         },
         QStringLiteral("SELECT n.taskNodeId AS item, r.* FROM zolt_task_node_note n JOIN "
                        "zolt_task_node_note_record r ON r.uuid = n.recordId AND r.deleted = 0 WHERE n.deleted = 0")},
        {T::taskNodeFile,
         [](const QString &spaceId) {
             cloud_client::ZoltTaskNodeFile attached;
             attached.taskNodeId = item(spaceId);
             attached.fileId = newUuid();
             attached.fileName = QStringLiteral("合同.pdf");
             attached.fileUrl = QStringLiteral("assets/contract.pdf");
             wait(TaskServiceImpl::getInstance(spaceId).createTaskFile(attached));
         },
         live("zolt_task_node_file")},
        {T::taskNodeIssue,
         [](const QString &spaceId) {
             cloud_client::ZoltTaskNodeIssue issue;
             issue.taskNodeId = item(spaceId);
             issue.title = QStringLiteral("钥匙给谁");
             issue.answer = QStringLiteral("物业");
             wait(TaskServiceImpl::getInstance(spaceId).createTaskIssue(issue));
         },
         live("zolt_task_node_issue")},
        {T::taskNodeLink,
         [](const QString &spaceId) {
             cloud_client::ZoltTaskNodeLink link;
             link.taskNodeId = item(spaceId);
             link.title = QStringLiteral("搬家公司");
             link.link = QStringLiteral("https://example.org/movers");
             wait(TaskServiceImpl::getInstance(spaceId).createTaskLink(link));
         },
         live("zolt_task_node_link")},
        {T::taskNodeRecord,
         [](const QString &spaceId) {
             cloud_client::ZoltTaskNodeRecord record;
             QString taskId;
             record.taskNodeId = item(spaceId, &taskId);
             record.taskId = taskId;
             record.eventType = QStringLiteral("progress");
             record.eventData = QStringLiteral(R"({"progress":40})");
             record.eventTime = base::DateTime::fromMs(1700000100000);
             wait(TaskServiceImpl::getInstance(spaceId).createTaskNodeRecord(record));
         },
         live("zolt_task_node_record")},
        {T::link,
         [](const QString &spaceId) {
             auto &links = ZoltLinkServiceImpl::getInstance(spaceId);
             cloud_client::ZoltLinkSet set;
             set.title = QStringLiteral("资料");
             const auto made = wait(links.createLinkSet(set));
             ASSERT_TRUE(made);
             cloud_client::ZoltLink link;
             link.linkSetId = made->uuid.toString();
             link.title = QStringLiteral("租约");
             link.type = QStringLiteral("url");
             ASSERT_TRUE(wait(links.createLink(link)));
         },
         live("zolt_link")},
        {T::linkSet,
         [](const QString &spaceId) {
             cloud_client::ZoltLinkSet set;
             set.title = QStringLiteral("收藏");
             set.description = QStringLiteral("装修参考");
             ASSERT_TRUE(wait(ZoltLinkServiceImpl::getInstance(spaceId).createLinkSet(set)));
         },
         live("zolt_link_set")},
        // A picture among the space's own assets.
        {T::file,
         [](const QString &spaceId) {
             local_store::ZoltFileInfo info;
             info.uuid = newUuid();
             info.name = QStringLiteral("平面图.png");
             info.path = wait(ZoltWebAssetsFileManager(spaceId).getAssetFilePath(info.uuid, *info.name));
             QFile out(*info.path);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             out.write("平面图的字节\n");
             out.close();
             info.size = QFileInfo(*info.path).size();
             info.hash = sha256sum(*info.path);
             info.storageType = QStringLiteral("local");
             info.createdOn = info.modifiedOn = 1700000000000;
             wait(ZoltFileServiceImpl::getInstance(spaceId).createFile(info));
         },
         live("zolt_file_info")},
        {T::tag,
         [](const QString &spaceId) {
             local_store::ZoltTag tag = local_store::ZoltTag::withName(QStringLiteral("紧急"));
             tag.color = QStringLiteral("#d33");
             tag.description = QStringLiteral("这周内");
             wait(TagServiceImpl::getInstance(spaceId).saveTag(tag));
         },
         live("zolt_tag")},
    };
}

// The rows a query gives, sorted, as JSON objects. A row's id belongs to its
// database, and where a file lies to its space: the id is left out, and a
// path is read as the bytes of the file it names.
QStringList storedRows(const QString &database, const QString &query)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-json"), database, query});
    EXPECT_TRUE(sqlite.waitForFinished(30000));
    const QByteArray out = sqlite.readAllStandardOutput();
    if (out.trimmed().isEmpty())
        return {};
    QStringList rows;
    for (base::Json row : base::parseJson(QString::fromUtf8(out))) {
        row.erase("id");
        if (const auto it = row.find("path"); it != row.end() && it->is_string()) {
            const QString path = QString::fromStdString(it->get<std::string>());
            *it = QFileInfo(path).isFile() ? sha256sum(path).toStdString() : std::string("missing");
        }
        rows << QString::fromStdString(row.dump());
    }
    rows.sort();
    return rows;
}

class EveryKindImportTest : public ImportTest
{
};

// Each kind a space pushes is made through its service in one space, the
// space is imported into one that never held it through the import of
// another space, and every column of every row comes back, with what a file
// holds and the body an item's note shows.
TEST_F(EveryKindImportTest, EveryPushedKindComesBackWholeFromAnotherSpace)
{
    const std::vector<KindCase> cases = kindCases();
    const auto caseOf = [&cases](T type) -> const KindCase * {
        for (const KindCase &c : cases)
            if (c.type == type)
                return &c;
        return nullptr;
    };
    for (const DataKind *kind : DataKindRegistry::instance().kinds()) {
        // The project tables stay on this device: nothing pushes them.
        if (!kind->record)
            continue;
        EXPECT_TRUE(caseOf(kind->type)) << "no case for the pushed kind " << kind->wireName.toStdString();
        const auto &kinds = importKinds();
        EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [&](const ImportKind &k) { return k.type == kind->type; }))
            << "the import leaves out " << kind->wireName.toStdString();
    }

    const QString source = databasePath();
    wait(local_store::LocalDatabase::getInstance(source));
    for (const KindCase &c : cases)
        c.make(spaceId);
    QMap<T, QStringList> made;
    for (const KindCase &c : cases) {
        made[c.type] = storedRows(source, c.rows);
        EXPECT_FALSE(made[c.type].isEmpty()) << "made nothing of " << zoltbakDataTypeName(c.type).toStdString();
    }

    addSpace(QStringLiteral("fresh"), QStringLiteral("新空间"));
    wait(SpaceConfigService::instance().updateCurrentSpace(QStringLiteral("fresh")));
    const QString target = wait(SpaceUtil::getDatabasePath(QStringLiteral("fresh")));
    SpaceDataImporter importer(SpaceImportSource(spaceId, QStringLiteral("来源"), QString(), {}, std::nullopt));
    QStringList problems;
    importer.onLog = [&problems](ImportLogLevel level, const QString &line) {
        if (level == ImportLogLevel::warning || level == ImportLogLevel::error)
            problems << line;
    };
    wait(importer.prepare());
    const ImportResult result = wait(importer.import());
    ASSERT_TRUE(result.success) << result.toString().toStdString();
    EXPECT_EQ(result.failed, 0) << problems.join(u'\n').toStdString();
    settle();

    for (const KindCase &c : cases)
        EXPECT_EQ(storedRows(target, c.rows).join(u'\n'), made[c.type].join(u'\n'))
            << zoltbakDataTypeName(c.type).toStdString();
}

} // namespace
} // namespace tavrio::test
