/*
 * Runs the document pages through the app's router in a real window, and offers helpers to
 * navigate, type and read what is on screen. SetUp prepares the workspace, the theme and then the
 * router, and TearDown undoes them in reverse. The page helpers ask the router for its current
 * page on every call, so they follow a navigation and give null or an empty result on another kind
 * of page. A test usually adds rows, calls go(), waits with waitForTabs() and only then types,
 * because pages load after go() has returned.
 */
#pragma once

#include "app/route/app_router.h"
#include "app/service/content/content_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/tests/view/desktop/doc/doc_workspace_fixture.h"
#include "app/view/desktop/doc/desktop_workspace_entry_page.h"
#include "app/view/desktop/doc/doc_group_tree_item.h"
#include "app/view/desktop/doc/duvu_zir_content_layout_controller.h"
#include "app/view/desktop/doc/duvu_zir_doc_tab_content.h"
#include "app/view/desktop/doc/duvu_zir_group_page.h"
#include "app/view/desktop/doc/duvu_zir_node_tree_node_widget.h"
#include "app/view/desktop/doc/duvu_zir_page_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/status_bar/breadcrumb_trail.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/tab/reorderable_tab_controller.h"

#include <QApplication>
#include <QCursor>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

namespace tavrio::test {

// The tab titles of a pane, in order.
inline QString tabIds(const ui_kit::ReorderableTabController *tabs)
{
    // Titles are joined by single spaces, so two tabs read "文档乙 文档甲" and an empty pane reads "". A
    // title with a space in it would blur where one tab ends. The controller must not be null.
    QStringList list;
    for (const auto &tab : tabs->tabs)
        list << tab->title;
    return list.join(u' ');
}

// The document pages through the app's router in a window of their own.
// The titles of the group and node rows a document page's tree shows, sorted.
inline QStringList treeRowsOf(const QWidget *page)
{
    // Only visible rows count, so rows hidden by a collapsed group are left out. Sorting makes the
    // result independent of widget order, which also means that it says nothing about order or
    // nesting in the tree.
    QStringList rows;
    if (!page)
        return rows;
    for (auto *group : page->findChildren<DocGroupTreeItem *>())
        if (group->isVisible())
            rows << group->group().title.value_or(QString());
    for (auto *row : page->findChildren<DuvuZirNodeTreeNodeWidget *>())
        if (row->isVisible() && row->node())
            rows << row->node()->docNode->title.value_or(QString());
    rows.sort();
    return rows;
}

class DocPagesBase : public test::DocWorkspaceTest
{
protected:
    // Read from SetUp, not from a constructor, so that a derived class's override takes effect.
    virtual bool darkTheme() const { return false; }
    void SetUp() override
    {
        DocWorkspaceTest::SetUp();
        test::useTheme(darkTheme());
        startRouter();
    }
    void TearDown() override
    {
        stopRouter();
        test::useTheme(false);
        DocWorkspaceTest::TearDown();
    }
    // A fresh router in a fresh window, as after a restart of the app.
    void startRouter()
    {
        // The router and the route history are shared by the whole process, so what an earlier
        // test left in them is cleared before they are initialised again.
        Routes::resetForTesting();
        GlobalRouteHistoryService::resetForTesting();
        NavigationHelper::initialize();
        GlobalRouteHistoryService::instance().initializeWithRoute(QStringLiteral("/doc"));
        // The provider captures this and reads spaceId when it is called, so it may only be used
        // while the fixture lives. TearDown resets the routes before that ends.
        Routes::webRouter().setSpaceProvider([this] { return spaceId; });
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the router's view to the layout makes it a child of the window, so it is
        // destroyed together with the window.
        layout->addWidget(Routes::webRouter().view());
        window->show();
    }
    void stopRouter()
    {
        if (window)
            window->hide();
        // The window and its pages go first, then the routes. Saves started by closing editors may
        // still be running, so they are awaited before the workspace is torn down or its caches
        // are cleared.
        window.reset();
        Routes::resetForTesting();
        // The editors save as they go.
        waitUntil([] { return content::runningDetached() == 0; }, 5000);
        settle(30);
    }
    void restart()
    {
        // The caches are cleared between the two routers, after the old pages have gone and before
        // new ones can read them.
        stopRouter();
        clearDocWorkspaceCaches();
        startRouter();
    }
    QWidget *current() const { return Routes::webRouter().currentPage(); }
    // Null when the current page is of another type, which lets callers use it as a test for being
    // on a document page.
    DuvuZirGroupPage *docPage() const { return qobject_cast<DuvuZirGroupPage *>(current()); }
    DesktopWorkspaceEntryPage *entryPage() const { return qobject_cast<DesktopWorkspaceEntryPage *>(current()); }
    // Belongs to the current page, so the pointer should be fetched again after a navigation and
    // not kept.
    DuvuZirContentLayoutController *layout() const
    {
        return docPage() ? docPage()->controller()->pageController()->layoutController() : nullptr;
    }
    void go(const QString &location, const QVariantMap &extra = {})
    {
        Routes::webRouter().go(location, extra);
        // Handles the events pending right after the route change. It does not wait for the page
        // to load.
        QCoreApplication::processEvents();
    }
    bool waitForTabs(const QString &left, const QString &right)
    {
        // Everything is looked up again on each poll, and the order of the conditions keeps a
        // missing page from being dereferenced. Both panes must match exactly, so one extra tab
        // makes the wait fail.
        return waitUntil([&] {
            return layout() && layout()->restored() && tabIds(layout()->primaryTabs()) == left
                   && tabIds(layout()->secondaryTabs()) == right;
        });
    }
    QStringList trail() const
    {
        auto *frame = docPage() ? docPage()->frame() : nullptr;
        return frame && frame->statusBar() ? frame->statusBar()->breadcrumbs()->trail() : QStringList();
    }

    // The shown menu entry of that text, in the newest menu holding one.
    ui_kit::DropMenuEntryView *menuEntry(const QString &text) const
    {
        // The loop does not stop at the first match, so the last one in child order wins when
        // several open menus hold the same text.
        ui_kit::DropMenuEntryView *found = nullptr;
        for (auto *entry : window->findChildren<ui_kit::DropMenuEntryView *>())
            if (entry->isVisible() && entry->accessibleName() == text)
                found = entry;
        return found;
    }
    // What a failed menu step shows: the entries on screen, where the pointer and the focus are.
    std::string shownMenuState() const
    {
        QStringList shown;
        // A star marks a highlighted entry, so the text may read "entries shown: 详情, 转换*; pointer
        // at 40,12; focus on nothing".
        for (auto *entry : window->findChildren<ui_kit::DropMenuEntryView *>())
            if (entry->isVisible())
                shown << entry->accessibleName() + (entry->isHighlighted() ? QStringLiteral("*") : QString());
        const QWidget *focused = QApplication::focusWidget();
        const QPoint pointer = window->mapFromGlobal(QCursor::pos());
        return QString(QStringLiteral("entries shown: ") + shown.join(QStringLiteral(", "))
                       + QStringLiteral("; pointer at ") + QString::number(pointer.x()) + QLatin1Char(',')
                       + QString::number(pointer.y()) + QStringLiteral("; focus on ")
                       + (focused ? QString::fromLatin1(focused->metaObject()->className()) + QLatin1Char(' ')
                                        + focused->accessibleName()
                                  : QStringLiteral("nothing")))
            .toStdString();
    }
    QRect inWindow(const QWidget *widget) const
    {
        // The widget must lie inside window, as mapTo requires an ancestor.
        return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    }
    // The open document's editor once its content has loaded, with "first line" typed into its body.
    ZoltRichContentView *openWrittenDocument(const QString &title)
    {
        const QString repo = addRepo(QStringLiteral("导出仓库"));
        const QString group = addGroup(repo, QStringLiteral("分组"), 0);
        const auto node = addNode(repo, group, title, 0);
        go(QStringLiteral("/doc/repo/") + repo,
           {{QStringLiteral("docGroupId"), group}, {QStringLiteral("docNodeId"), node.uuid.toString()}});
        if (!waitForTabs(title, QString()))
            return nullptr;
        auto *content = qobject_cast<DuvuZirDocTabContent *>(
            layout()->primaryTabs()->contentCache.value(node.uuid.toString()).data());
        auto *view = content ? qobject_cast<ZoltRichContentView *>(content->editorView()) : nullptr;
        // The surface can exist before the document's content has arrived, so both are awaited
        // before any key is sent.
        if (!view
            || !waitUntil([&] { return view->surface() && content->richController()->noteProvider().hasContent(); }))
            return nullptr;
        // The window is made active first, because setFocus() gives a widget the keyboard only in
        // an active window.
        QApplication::setActiveWindow(window.get());
        view->surface()->setFocus();
        QTest::keyClicks(view->surface(), QStringLiteral("first line"));
        return view;
    }

    // Types text with key events into the open editor of id in that pane; true
    // once the edit is in the cache of unsaved edits.
    bool typeInto(OpenPosition pane, const QString &id, const QString &text)
    {
        // The tab must already be open in that pane: a missing page, tab or editor returns false
        // at once, and only the loading of its content is waited for.
        auto *content = layout()
                            ? qobject_cast<DuvuZirDocTabContent *>(layout()->tabs(pane)->contentCache.value(id).data())
                            : nullptr;
        auto *view = content ? qobject_cast<ZoltRichContentView *>(content->editorView()) : nullptr;
        if (!view
            || !waitUntil([&] { return view->surface() && content->richController()->noteProvider().hasContent(); }))
            return false;
        QApplication::setActiveWindow(window.get());
        view->surface()->setFocus();
        QTest::keyClicks(view->surface(), text);
        // Returning only once the cache holds the text means that a test can delete the document
        // knowing there is an unsaved edit to lose.
        return waitUntil([&] { return config(QStringLiteral("doc.cache.") + id).contains(text); });
    }
    // The titles of the group and node rows the tree shows, sorted.
    QStringList treeRows() const { return treeRowsOf(docPage()); }
    // Null before startRouter() and after stopRouter(). The menu helpers dereference it, so they
    // may be called only in between.
    std::unique_ptr<QWidget> window;
};

// The same in the light and the dark theme.
class DocPagesTest : public DocPagesBase, public ::testing::WithParamInterface<bool>
{
protected:
    bool darkTheme() const override { return GetParam(); }
    // Goes into the picture names, so the light and dark runs do not overwrite each other's
    // pictures.
    QString theme() const { return GetParam() ? QStringLiteral("dark") : QStringLiteral("light"); }
};

} // namespace tavrio::test
