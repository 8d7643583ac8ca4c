/*
 * Seeds a space through the note, document and task services and gives the search tests two ways
 * to search it: on a bare controller, or through a view that is really shown. The add helpers wait
 * for the service call to finish, so a search started after them runs against completed writes.
 * SetUp creates the repository "r1" before any test body, since addDoc files its nodes under that
 * id. The services are all fetched with the inherited spaceId, so the seeded records share one
 * space.
 */
#pragma once

#include "app/service/doc/doc_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/search/search_result.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/view/desktop/search/global_search_controller.h"
#include "app/view/desktop/search/global_search_view.h"

#include <QApplication>

#include <memory>

namespace tavrio::test {

// A current space seeded through the real note, document and task services.
class GlobalSearchTest : public NotePageTest
{
protected:
    void SetUp() override
    {
        NotePageTest::SetUp();
        cloud_client::DuvuZirRepository repo;
        repo.uuid = cloud_client::UuidValue(QStringLiteral("r1"));
        repo.title = QStringLiteral("仓库");
        base::test::wait(DocServiceImpl::getInstance(spaceId).createDocRepository(repo));
    }
    void TearDown() override
    {
        settle();
        NotePageTest::TearDown();
    }

    // Returns the note the service hands back rather than the local one, so callers can take its
    // uuid for routes and comparisons. The text is also the preview.
    cloud_client::ZoltNote addNote(const QString &title, const QString &text, const QString &tags = {},
                                   std::optional<QDateTime> created = std::nullopt,
                                   const QString &type = QStringLiteral("richtext"))
    {
        cloud_client::ZoltNote note;
        note.title = title;
        note.noteType = type;
        note.textContent = text;
        note.previewContent = text;
        // Without tags the field stays unset instead of becoming an empty string. Several tags go
        // into one string, as in "工作,周报".
        if (!tags.isEmpty())
            note.tags = tags;
        if (created)
            note.createTime = base::DateTime::fromMs(created->toMSecsSinceEpoch());
        return *base::test::wait(NoteServiceImpl::getInstance(spaceId).createNote(note));
    }
    // Works in two steps: the node is created first, then its content is written with node.uuid as
    // the link between them.
    void addDoc(const QString &title, const QString &text)
    {
        cloud_client::DuvuZirNode node;
        node.docRepoId = QStringLiteral("r1");
        node.docGroupId = QStringLiteral("g1");
        node.title = title;
        base::test::wait(DocServiceImpl::getInstance(spaceId).createDocNode(node));
        cloud_client::DuvuZirNodeContent content;
        content.docNodeId = node.uuid.toString();
        content.docRepoId = node.docRepoId;
        content.docGroupId = node.docGroupId;
        content.title = title;
        content.textContent = text;
        content.previewContent = text;
        base::test::wait(DocServiceImpl::getInstance(spaceId).updateDocNodeContent(content));
    }
    // The description repeats the name, so a keyword from the name occurs in both fields.
    QString addTask(const QString &name, const QString &tags = {}, bool done = false)
    {
        cloud_client::ZoltTask task;
        task.name = name;
        task.description = name + QStringLiteral(" 的说明");
        if (!tags.isEmpty())
            task.tags = tags;
        task.isCompleted = done;
        base::test::wait(TaskServiceImpl::getInstance(spaceId).createTask(task));
        return task.uuid.toString();
    }
    void addItem(const QString &taskId, const QString &name)
    {
        cloud_client::ZoltTaskNode node;
        node.taskId = taskId;
        node.name = name;
        node.isCompleted = false;
        base::test::wait(TaskServiceImpl::getInstance(spaceId).createTaskNode(node));
    }

    static QStringList names(const GlobalSearchController &c)
    {
        QStringList out;
        for (const auto &hit : c.results)
            out << hit->name;
        return out;
    }
    static void search(GlobalSearchController &c) { finishWithin(c.performSearch()); }
    // A controller that has not searched yet is not settled, even when idle. The count does not
    // tell which search has ended, so tests that change the query check the results as well.
    static bool settled(const GlobalSearchController &c) { return c.searchCount() > 0 && !c.isLoading(); }

    // The dialog's view on its own, as the host shows it.
    std::unique_ptr<GlobalSearchView> makeView(GlobalSearchController *controller,
                                               GlobalSearchView::HitCallback onHit = {})
    {
        auto view = std::make_unique<GlobalSearchView>(controller, [] {}, std::move(onHit));
        view->resize(900, 700);
        view->show();
        waitUntil([&] { return settled(*controller); });
        return view;
    }

    // Looks through all widgets of the application, so dialogs with a window of their own are
    // found too. Gives null when none is visible; with several visible ones, which comes first is
    // not defined.
    template<typename T>
    static T *visible()
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *found = qobject_cast<T *>(w); found && found->isVisible())
                return found;
        return nullptr;
    }
};

} // namespace tavrio::test
