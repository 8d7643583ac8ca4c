#include "app/tests/service/content/file/file_test_support.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "base/testing/wait.h"

#include <QProcess>
#include <QStandardPaths>

namespace tavrio::test {

using base::test::wait;
using cloud_client::UuidValue;

QString fileUuid(int n)
{
    return QString(QStringLiteral("00000000-0000-4000-8000-") + QString::number(n).rightJustified(12, u'0'));
}

void FileAreaTest::SetUp()
{
    base::Clock::setCurrentForTesting(&clock);
    ContentTest::SetUp();
}

void FileAreaTest::TearDown()
{
    ContentTest::TearDown();
    base::Clock::setCurrentForTesting(nullptr);
}

local_store::ZoltFileInfo FileAreaTest::createFile(const QString &uuid, qint64 size, std::optional<QString> path)
{
    local_store::ZoltFileInfo info;
    info.uuid = uuid;
    info.name = QString(uuid + QStringLiteral(".png"));
    info.path = std::move(path);
    info.size = size;
    info.storageType = QStringLiteral("local");
    return wait(ZoltFileServiceImpl::getInstance(spaceId).createFile(info));
}

void FileAreaTest::createNote(const QString &uuid, const QString &title, const QString &content, const QString &type)
{
    cloud_client::ZoltNote note;
    note.uuid = UuidValue(uuid);
    note.title = title;
    note.noteType = type;
    note.noteContent = content;
    ASSERT_TRUE(wait(NoteServiceImpl::getInstance(spaceId).createNote(note)));
}

void FileAreaTest::updateNoteContent(const QString &uuid, const QString &content)
{
    auto &notes = NoteServiceImpl::getInstance(spaceId);
    auto note = wait(notes.queryNoteByUuid(uuid));
    ASSERT_TRUE(note);
    note->noteContent = content;
    wait(notes.updateNote(*note));
}

void FileAreaTest::createDocument(const QString &nodeUuid, const QString &title, const QString &content)
{
    auto &docs = DocServiceImpl::getInstance(spaceId);
    if (!_repoMade) {
        DocService::Repo repo;
        repo.uuid = UuidValue(QStringLiteral("r1"));
        repo.title = QStringLiteral("仓库");
        wait(docs.createDocRepository(repo));
        _repoMade = true;
    }
    DocService::Node node;
    node.uuid = UuidValue(nodeUuid);
    node.docRepoId = QStringLiteral("r1");
    node.docGroupId = QStringLiteral("g1");
    node.title = title;
    wait(docs.createDocNode(node));
    DocService::Content text;
    text.uuid = UuidValue(QString(QStringLiteral("c-") + nodeUuid));
    text.docNodeId = nodeUuid;
    text.docRepoId = QStringLiteral("r1");
    text.docGroupId = QStringLiteral("g1");
    text.title = title;
    text.docNodeType = QStringLiteral("richtext");
    text.docNodeContent = content;
    wait(docs.updateDocNodeContent(text));
}

QString FileAreaTest::createTaskItem(const QString &taskUuid, const QString &itemUuid, const QString &name)
{
    auto &tasks = TaskServiceImpl::getInstance(spaceId);
    if (!wait(tasks.queryTask(taskUuid))) {
        cloud_client::ZoltTask task;
        task.uuid = UuidValue(taskUuid);
        task.name = QString(QStringLiteral("任务 ") + taskUuid);
        wait(tasks.createTask(task));
    }
    cloud_client::ZoltTaskNode item;
    item.uuid = UuidValue(itemUuid);
    item.taskId = taskUuid;
    item.name = name;
    item.isCompleted = false;
    wait(tasks.createTaskNode(item));
    return itemUuid;
}

void FileAreaTest::attachTaskFile(const QString &itemUuid, const QString &fileUuid)
{
    cloud_client::ZoltTaskNodeFile file;
    file.taskNodeId = itemUuid;
    file.fileId = fileUuid;
    file.fileName = QString(fileUuid + QStringLiteral(".png"));
    wait(TaskServiceImpl::getInstance(spaceId).createTaskFile(file));
}

void FileAreaTest::writeTaskNote(const QString &itemUuid, const QString &content)
{
    ASSERT_TRUE(wait(TaskServiceImpl::getInstance(spaceId).createTaskNodeNote(itemUuid, content)));
}

bool FileAreaTest::haveSqliteShell()
{
    return !QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty();
}

bool FileAreaTest::sqlite(const QString &statements)
{
    if (!haveSqliteShell())
        return false;
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {databasePath()});
    if (!shell.waitForStarted(10000))
        return false;
    // The service's own connection may hold the file for a moment.
    shell.write(QString(QStringLiteral(".timeout 5000\n") + statements + u'\n').toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(20000)) {
        shell.kill();
        shell.waitForFinished(2000);
        ADD_FAILURE() << "sqlite3 did not finish";
        return false;
    }
    const QByteArray errors = shell.readAllStandardError();
    EXPECT_TRUE(errors.isEmpty()) << errors.constData();
    return shell.exitCode() == 0 && errors.isEmpty();
}

QString FileAreaTest::imagesContent(const QStringList &uuids)
{
    base::Json list = base::Json::array();
    list.push_back(base::Json{{"type", "text"}, {"level", 0}, {"text", "配图如下"}});
    for (const QString &uuid : uuids)
        list.push_back(base::Json{{"type", "image"}, {"level", 0}, {"file", base::toStd(uuid)}, {"width", 10}});
    return base::jsonToString(list);
}

} // namespace tavrio::test
