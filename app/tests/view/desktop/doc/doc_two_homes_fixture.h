/*
 * Drives one document through two spaces, a and b, so that a test can write on one side,
 * synchronise, and watch the other. The usual path is makeDocOnA, then showPageOnB for b's routed
 * page or openOnA for a separate editor on a, then typeInto and saveWithButton. The lookups on b's
 * side start again from the router's current page at each call and give null while a link of the
 * chain is absent, which lets them be polled inside waitUntil. Stored state is read through the
 * services or by SQL, apart from what the widgets show. The router and the workspace caches are
 * shared by the process, so they are cleared between tests.
 */
#pragma once

#include "app/tests/view/desktop/doc/doc_pages_fixture.h"
#include "app/tests/view/desktop/note/two_homes_fixture.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/doc/doc_sidebar_header.h"
#include "app/view/desktop/doc/doc_tab_title.h"
#include "app/view/desktop/doc/doc_versions_controller.h"
#include "app/view/desktop/doc/doc_versions_dialog.h"
#include "app/view/desktop/doc/duvu_zir_content_layout_view.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"
#include "app/view/desktop/note/duvu_zir_note_provider.h"
#include "app/view/desktop/note/note_metadata_row.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/note/tag_popup_widget.h"
#include "app/view/mobile/doc/mobile_doc_controller.h"
#include "app/view/mobile/doc/mobile_doc_page.h"
#include "app/view/mobile/main/mobile_main_controller.h"
#include "app/view/mobile/main/mobile_main_page.h"
#include "app/view/mobile/main/mobile_main_pages.h"
#include "app/view/mobile/main/mobile_tabs.h"
#include "app/view/mobile/widgets/mobile_drawer/mobile_drawer.h"
#include "app/view/mobile/widgets/mobile_drawer/mobile_tag_chip.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/pending_work.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/local_duvu_zir_content_service.h"

#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace tavrio::test {

// One document on two devices over one WebDAV folder on loopback: B shows the document
// page through the app's router, A writes through its services or an editor of its own.
class DocTwoHomesTest : public TwoHomesTest
{
protected:
    void SetUp() override
    {
        TwoHomesTest::SetUp();
        clearDocWorkspaceCaches();
    }
    void TearDown() override
    {
        // Null when a test opened no window for B, or has already dropped it itself.
        if (window)
            window->hide();
        // showRouterOnB puts the router's view into this window's layout, which makes the view a
        // child that is deleted with the window. The router is reset only after that, and the base
        // class tears down last.
        window.reset();
        Routes::resetForTesting();
        clearDocWorkspaceCaches();
        TwoHomesTest::TearDown();
    }

    DocServiceImpl &docsOf(const QString &space) { return DocServiceImpl::getInstance(space); }

    // "周报" made on A, with a first body when one is given, and received on B.
    cloud_client::DuvuZirNode makeDocOnA(const QString &body = {})
    {
        const QString id = createDocument(a).uuid.toString();
        // Dereferenced without a check, so the node has to be readable on A as soon as
        // createDocument returns. The repository and group ids for everything below come from this
        // row.
        auto node = *base::test::wait(docsOf(a).queryNode(id));
        // With an empty body no content is written here, and the wait below then asks only for the
        // node, its repository and its group.
        if (!body.isEmpty()) {
            cloud_client::DuvuZirNodeContent c;
            c.docNodeId = id;
            c.docRepoId = node.docRepoId;
            c.docGroupId = node.docGroupId;
            c.title = node.title;
            // The same words are given twice: as a one-paragraph document for the editor, and
            // below as plain text.
            c.docNodeContent = doc({para(body)});
            c.textContent = body;
            base::test::wait(docsOf(a).updateDocNodeContent(c));
        }
        // Rows of each kind may arrive apart: the page needs the repository and group too.
        EXPECT_TRUE(syncUntil(a, b, [&] {
            // The body is matched with contains because the stored value is a whole document, not
            // just its words. A timeout is recorded as a failure, but the node is still returned
            // and the test goes on.
            return base::test::wait(docsOf(b).queryNode(id)).has_value()
                   && base::test::wait(docsOf(b).queryDocRepo(node.docRepoId.value_or(QString()))).has_value()
                   && base::test::wait(docsOf(b).queryDocGroup(node.docGroupId.value_or(QString()))).has_value()
                   && (body.isEmpty() || storedBody(b, id).contains(body));
        }));
        return node;
    }
    // Gives an empty string both for a missing row and for a row without a body, so a poll with
    // contains just stays false until the text arrives. It reads the store, not what an open
    // editor shows.
    QString storedBody(const QString &space, const QString &node)
    {
        const auto stored = base::test::wait(docsOf(space).queryNodeContent(node));
        return stored ? stored->docNodeContent.value_or(QString()) : QString();
    }

    // B's window shows the document page of the node's repository with the node open, as
    // after a restart of the app on B.
    bool showPageOnB(const cloud_client::DuvuZirNode &node)
    {
        showRouterOnB(QStringLiteral("/doc"));
        // The group and node travel as route parameters beside the repository in the path; this is
        // what makes the page open the node's tab.
        Routes::webRouter().go(QStringLiteral("/doc/repo/") + node.docRepoId.value_or(QString()),
                               {{QStringLiteral("docGroupId"), node.docGroupId.value_or(QString())},
                                {QStringLiteral("docNodeId"), node.uuid.toString()}});
        // The page load, the layout's restore, the tab and the editor are waited for together,
        // within 30 seconds. The tab ids must equal the title, so anything listed besides this tab
        // keeps the wait going.
        const bool shown = waitUntil(
            [&] {
            return docPage() && docPage()->controller()->isLoadFinished() && layout() && layout()->restored()
                   && tabIds(layout()->primaryTabs()) == node.title.value_or(QString()) && editorOnB(node) != nullptr;
            },
            30'000);
        // Prints each link of the chain on a timeout, so the log shows how far the page got: for
        // example, a true "restored" with a false "editor" means that the tab's editor never
        // became ready.
        if (!shown)
            ADD_FAILURE() << "page " << bool(docPage()) << " loaded "
                          << (docPage() && docPage()->controller()->isLoadFinished()) << " restored "
                          << (layout() && layout()->restored()) << " tabs '"
                          << (layout() ? tabIds(layout()->primaryTabs()).toStdString() : std::string()) << "' tab "
                          << bool(tabOnB(node)) << " editor " << bool(editorOnB(node)) << " active "
                          << window->isActiveWindow() << " at " << Routes::currentPath().toStdString() << " shows "
                          << (Routes::webRouter().currentPage()
                                  ? Routes::webRouter().currentPage()->metaObject()->className()
                                  : "nothing");
        return shown;
    }
    // B's window with a fresh router at `route`, as after a restart of the app on B.
    void showRouterOnB(const QString &route)
    {
        // B becomes the current space before any page is built, and both resets come before the
        // router is touched, so the provider and the view below belong to the new router.
        base::test::wait(SpaceConfigService::instance().updateCurrentSpace(b));
        Routes::resetForTesting();
        GlobalRouteHistoryService::resetForTesting();
        NavigationHelper::initialize();
        GlobalRouteHistoryService::instance().initializeWithRoute(route);
        // The lambda keeps a pointer to the fixture, so the router must not be used after the
        // fixture is gone; TearDown resets it in time.
        Routes::webRouter().setSpaceProvider([this] { return b; });
        openWindow();
        window->resize(1280, 800);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(Routes::webRouter().view());
        showWindow();
    }
    DuvuZirGroupPage *docPage() const { return qobject_cast<DuvuZirGroupPage *>(Routes::webRouter().currentPage()); }
    // Looked up afresh through the page at every call. Null until the router shows a document
    // page.
    DuvuZirContentLayoutController *layout() const
    {
        return docPage() ? docPage()->controller()->pageController()->layoutController() : nullptr;
    }
    DuvuZirTreeController *treeOnB() const
    {
        return docPage() ? docPage()->controller()->pageController()->treeController() : nullptr;
    }
    // Tabs are cached under the node's uuid. An id that is not cached, or content of another type,
    // gives null.
    DuvuZirDocTabContent *tabOnB(const cloud_client::DuvuZirNode &node) const
    {
        return layout() ? qobject_cast<DuvuZirDocTabContent *>(
                   layout()->primaryTabs()->contentCache.value(node.uuid.toString()).data())
                        : nullptr;
    }
    // Non-null means ready for keys: the view has its surface and the note's content has loaded.
    // showPageOnB relies on this as its last condition.
    ZoltRichContentView *editorOnB(const cloud_client::DuvuZirNode &node) const
    {
        auto *tab = tabOnB(node);
        auto *view = tab ? qobject_cast<ZoltRichContentView *>(tab->editorView()) : nullptr;
        return view && view->surface() && tab->richController()->noteProvider().hasContent() ? view : nullptr;
    }
    QStringList treeRows() const { return treeRowsOf(docPage()); }

    // A's editor of the node, in a window of its own.
    DuvuZirDocTabContent *openOnA(const cloud_client::DuvuZirNode &node)
    {
        QWidget *w = deviceWindow();
        // Built directly on space a, outside the router, so it does not depend on B's page. The
        // window owns the tab as its Qt parent. Loading may still be going on at return; typeInto
        // waits for it.
        auto *tab = new DuvuZirDocTabContent(node, std::nullopt, a, w);
        tab->resize(900, 640);
        w->show();
        return tab;
    }
    // Unlike editorOnB this does not look at readiness, so the view may have no surface or content
    // yet.
    static ZoltRichContentView *viewOf(DuvuZirDocTabContent *tab)
    {
        return tab ? qobject_cast<ZoltRichContentView *>(tab->editorView()) : nullptr;
    }
    static editor::YsEditController *editorOf(DuvuZirDocTabContent *tab)
    {
        return tab && tab->richController() ? tab->richController()->editController() : nullptr;
    }
    // Types ASCII at the end of the editor's body with key events; true once the keys are in its cache.
    bool typeInto(DuvuZirDocTabContent *tab, const QString &text)
    {
        // Nothing can be typed before the surface exists and the content is loaded, so both are
        // awaited first.
        if (!waitUntil([&] {
                return editorOf(tab) && viewOf(tab) && viewOf(tab)->surface()
                       && tab->richController()->noteProvider().hasContent();
            }))
            return false;
        // Another device's window may take the activation after this one asked for it.
        QWidget *top = tab->window();
        if (!waitUntil(
                [&] {
            if (!top->isActiveWindow())
                QApplication::setActiveWindow(top);
            return top->isActiveWindow();
                },
                5000))
            return false;
        // Focus is set once the window is active, because in an inactive window setFocus takes
        // effect only on activation.
        viewOf(tab)->surface()->setFocus();
        // With the caret at the end, " B draft" typed into "第一行" gives "第一行 B draft", the kind of
        // whole line that the tests compare with.
        putCaretAtEnd(editorOf(tab));
        QTest::keyClicks(viewOf(tab)->surface(), text);
        return waitUntil([&] { return tab->richController()->isCache(); });
    }
    // True means that the text has reached the store of `space`, not just that the button was
    // clicked. The text must not be in the stored body beforehand, or the wait ends at once. The
    // view is dereferenced, so call this after typeInto has returned true.
    bool saveWithButton(DuvuZirDocTabContent *tab, const QString &space, const QString &text)
    {
        QTest::mouseClick(viewOf(tab)->saveButton(), Qt::LeftButton);
        return waitUntil([&] { return storedBody(space, tab->currentNode()->uuid.toString()).contains(text); });
    }
    // Returns the messages in order of arrival, so comparing the whole list also proves that no
    // second message came.
    QStringList messagesFor(const QString &space) const
    {
        QStringList out;
        for (const auto &[where, message] : toasts)
            if (where == space)
                out << message;
        return out;
    }
    // Reads the relation table itself, so it shows real links and not the tags text kept on a node
    // or content row. Links marked deleted are left out. Names come sorted, which lets callers
    // compare whole lists.
    QStringList linkedTags(const QString &space, const QString &node)
    {
        const QString path = base::test::wait(SpaceUtil::getDatabasePath(space));
        QStringList names;
        for (const auto &row : base::test::wait(local_store::queryRows(
                 path,
                 QStringLiteral("SELECT t.name FROM zolt_tag_relation r JOIN zolt_tag t ON t.uuid = r.tagUuid "
                                "WHERE r.targetType = 'doc_node' AND r.targetId = ? AND r.deleted = 0 ORDER BY t.name"),
                 {node})))
            names << row.optText(QStringLiteral("name")).value_or(QString());
        return names;
    }
    // The next save gets a later time than the node's content stored on `space`.
    void afterLastSave(const QString &space, const QString &node)
    {
        // The clock must pass the stored time strictly: with 1000 stored, 1000 is not enough and
        // 1001 is. Without stored content or a time the limit is 0 and the wait ends at once.
        const auto stored = base::test::wait(docsOf(space).queryNodeContent(node));
        const qint64 last = stored && stored->updateTime ? stored->updateTime->ms() : 0;
        waitUntil([&] { return QDateTime::currentMSecsSinceEpoch() > last; });
    }
};

} // namespace tavrio::test
