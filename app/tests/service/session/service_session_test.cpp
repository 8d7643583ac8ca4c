#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "base/app_context.h"
#include "base/pending_work.h"
#include "base/testing/wait.h"

#include <QDirIterator>
#include <QUuid>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <memory>

namespace {

using base::test::wait;

QString sessionUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A page disposed with unsaved edits starts its save and holds a ticket for it.
QCoro::Task<void> saveAsADisposedPage(QString spaceId, cloud_client::ZoltNote note)
{
    const auto ticket = std::make_shared<base::PendingWork::Ticket>(base::PendingWork::begin(QStringLiteral("note save")));
    co_await tavrio::NoteServiceImpl::getInstance(spaceId).updateNote(std::move(note));
}

QString storedNoteContent(const QString &databasePath, const QString &uuid)
{
    SQLite::Database db(databasePath.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT noteContent FROM zolt_note WHERE uuid = ?");
    query.bind(1, uuid.toStdString());
    return query.executeStep() ? QString::fromStdString(query.getColumn(0).getString()) : QString();
}

class ServiceSessionTest : public tavrio::test::ContentTest
{
};

// The services' part of a whole run, start to end, as the app's exit runs it:
// the sanitised copy of this binary reports any use after free on the way down.
TEST_F(ServiceSessionTest, ASessionOfEveryKindEndsWithItsLastSaveStored)
{
    cloud_client::ZoltNote draft;
    draft.title = QStringLiteral("会话笔记");
    draft.noteContent = QStringLiteral("[]");
    const auto note = wait(tavrio::NoteServiceImpl::getInstance(spaceId).createNote(draft));
    ASSERT_TRUE(note);

    tavrio::DocService::Repo repo;
    repo.uuid = cloud_client::UuidValue(sessionUuid());
    repo.title = QStringLiteral("仓库");
    wait(tavrio::DocServiceImpl::getInstance(spaceId).createDocRepository(repo));

    cloud_client::ZoltTask task;
    task.name = QStringLiteral("会话任务");
    wait(tavrio::TaskServiceImpl::getInstance(spaceId).createTask(task));

    // The last keystrokes reach the service only as the window goes.
    cloud_client::ZoltNote edited = *note;
    edited.noteContent = QStringLiteral(R"([{"type":"paragraph","text":"退出前最后一句"}])");
    tavrio::content::startDetached(saveAsADisposedPage(spaceId, edited), QStringLiteral("session save"));

    const QStringList left = base::PendingWork::drain(std::chrono::milliseconds(5000));
    EXPECT_TRUE(left.isEmpty()) << qPrintable(base::PendingWork::summary(left));
    base::AppContext::shutdown();
    EXPECT_EQ(base::AppContext::phase(), base::AppContext::Phase::closed);

    EXPECT_EQ(storedNoteContent(databasePath(), note->uuid.toString()), edited.noteContent.value());
    // Nothing opened a file by a default path on the way down.
    QDirIterator files(home.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        EXPECT_FALSE(path.contains(QStringLiteral("/databases/tavrio_local.db"))) << qPrintable(path);
    }

    // The fixture's tear-down looks services up again.
    base::AppContext::resetForTesting();
}

} // namespace
