#include "app/service/nav/navigation_helper.h"
#include "app/service/note/note_tab_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/view/desktop/ai/employee/page/ai_team_page_fixture.h"
#include "app/tests/view/desktop/doc/doc_two_homes_fixture.h"
#include "app/tests/widgets/window_keys.h"
#include "app/view/desktop/ai/employee/employee_list/employee_card.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_panel.h"
#include "app/view/desktop/ai/employee/page/desktop_ai_employee_page.h"
#include "app/view/desktop/ai/employee/session_list/session_list_view.h"
#include "app/view/desktop/ai/employee/session_list/session_preview_tile.h"
#include "app/view/desktop/doc/doc_node_rename_dialog.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_controller.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/note_tab_controller.h"
#include "app/view/desktop/note/note_tab_view.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/view/desktop/task/dialog/task_text_field.h"
#include "app/view/desktop/task/dialog/zolt_task_edit_view.h"
#include "app/view/desktop/task/list/task_controller.h"
#include "app/view/desktop/task/list/task_page.h"
#include "app/view/desktop/task/list/task_table_view.h"
#include "app/widgets/table/zolt_page_table.h"
#include "app/widgets/table/zolt_table_row_cells.h"
#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/drop_menu_panel.h"
#include "ui_kit/popup/popup_window_widget.h"

#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/data_sync_manager.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/session_summary_store.h"
#include "agent/src/service/session_manager.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>

namespace tavrio::test {
namespace {

using base::test::wait;

// What builds a strip or a list again while a person works with it.
enum class Change { rename, newItem, otherDevice };
constexpr Change kChanges[] = {Change::rename, Change::newItem, Change::otherDevice};
constexpr int kRounds = 10;

const char *nameOf(Change change)
{
    switch (change) {
    case Change::rename: return "a rename";
    case Change::newItem: return "a new item";
    case Change::otherDevice: return "a write from another device";
    }
    return "";
}

// A strip or list with a menu on its items, on show with a few of them. Its
// functions find its widgets anew each time: a rebuild replaces them.
struct MenuStrip
{
    // Opens the first item's menu as a person does; false when the item is not on show.
    std::function<bool()> open;
    // Makes the change; true once the strip shows it.
    std::function<bool(Change, int round)> change;
    // Chosen after the strip was built again while the menu was open.
    QString entry;
    // True once the choice did what it says to the item it was made for.
    std::function<bool()> done;
};

// The window's open menu, once it shows.
ui_kit::PopupWindowWidget *shownMenu(QWidget *window)
{
    ui_kit::PopupWindowWidget *found = nullptr;
    waitUntil([&] {
        for (auto *popup : window->findChildren<ui_kit::PopupWindowWidget *>())
            if (popup->isVisible() && !popup->isClosed() && popup->findChild<ui_kit::DropMenuEntryView *>())
                found = popup;
        return found != nullptr;
    });
    return found;
}

ui_kit::DropMenuEntryView *menuEntry(ui_kit::PopupWindowWidget *menu, const QString &text)
{
    for (auto *entry : menu->findChildren<ui_kit::DropMenuEntryView *>())
        if (entry->isVisible() && entry->accessibleName() == text)
            return entry;
    return nullptr;
}

// Acts on the item once it is on show: a reload may be building it again.
bool onceShown(const std::function<QWidget *()> &find, const std::function<void(QWidget *)> &act)
{
    QWidget *found = nullptr;
    if (!waitUntil([&] {
            found = find();
            return found && found->isVisible();
        }))
        return false;
    act(found);
    return true;
}

void rightClick(QWidget *widget, QPoint at = {})
{
    QTest::mouseClick(widget, Qt::RightButton, {}, at.isNull() ? widget->rect().center() : at);
}

// Ten rounds of: the menu opens, Escape closes it, the strip is built again.
// Then a menu is left open while a new item builds the strip again, and its
// choice still acts on its own item.
void runRounds(MenuStrip &strip, QWidget *window, const QString &picture,
               const std::function<void(const QString &)> &savePicture)
{
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(strip.open()) << "round " << round;
        ui_kit::PopupWindowWidget *menu = shownMenu(window);
        ASSERT_TRUE(menu) << "round " << round << ": no menu";
        const auto *panel = menu->findChild<ui_kit::DropMenuPanel *>();
        ASSERT_TRUE(panel);
        EXPECT_FALSE(panel->accessibleName().isEmpty()) << "the menu is named after what it opened from";
        EXPECT_TRUE(menuEntry(menu, strip.entry)) << "round " << round;
        if (round == 0)
            savePicture(picture);
        const QPointer<ui_kit::PopupWindowWidget> closing(menu);
        pressAtFocus(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !closing || closing->isClosed(); }))
            << "round " << round << ", keys in " << focusDescription();
        const Change change = kChanges[round % 3];
        ASSERT_TRUE(strip.change(change, round)) << "round " << round << ", " << nameOf(change);
    }
    ASSERT_TRUE(strip.open());
    ui_kit::PopupWindowWidget *menu = shownMenu(window);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(strip.change(kChanges[kRounds % 3], kRounds));
    ui_kit::DropMenuEntryView *entry = menuEntry(menu, strip.entry);
    ASSERT_TRUE(entry) << "the menu stays open while the strip is built again";
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_TRUE(strip.done());
}

enum class SpaceStrip { noteTabs, docTabs, docTree, taskList };

void PrintTo(SpaceStrip strip, std::ostream *os)
{
    const char *names[] = {"note tabs", "document tabs", "document tree", "task list"};
    *os << names[int(strip)];
}

// The strips of the note, document and task pages on device B, A being the
// other device, both over one WebDAV folder on loopback.
class SpaceStripMenusTest : public DocTwoHomesTest, public ::testing::WithParamInterface<SpaceStrip>
{
protected:
    void TearDown() override
    {
        for (auto *top : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(top); host && host->isVisible())
                host->dismiss();
        GlobalRouteHistoryService::instance().setNavigator(nullptr);
        if (window)
            window->hide();
        window.reset();
        waitUntil([] { return content::runningDetached() == 0; }, 10000);
        TaskController::clearCache();
        DocTwoHomesTest::TearDown();
    }

    QString makeNote(const QString &space, const QString &title)
    {
        const auto made = createRichNote(space, title, doc({para(title)}));
        return made ? made->uuid.toString() : QString();
    }
    QString noteTitle(const QString &space, const QString &id)
    {
        const auto note = wait(NoteServiceImpl::getInstance(space).queryNoteByUuid(id));
        return note ? note->title.value_or(QString()) : QString();
    }
    // A renames the note and B receives it.
    bool renameOnA(const QString &id, const QString &title)
    {
        auto note = wait(NoteServiceImpl::getInstance(a).queryNoteByUuid(id));
        if (!note)
            return false;
        note->title = title;
        wait(NoteServiceImpl::getInstance(a).updateNote(*note));
        return syncUntil(a, b, [&] { return noteTitle(b, id) == title; });
    }

    NoteDetailPage *notePage() const { return qobject_cast<NoteDetailPage *>(Routes::webRouter().currentPage()); }
    QString tabTitle(const QString &noteId) const
    {
        const auto &tabs = NoteTabServiceImpl::getInstance(b);
        const auto at = tabs.indexOf(noteId);
        return at ? tabs.tabs()[*at].title : QString();
    }
    // The title field of the note the page shows.
    QLineEdit *shownTitleField() const
    {
        NoteDetailPage *page = notePage();
        NoteContentHost *host = page ? page->currentHost() : nullptr;
        return host && host->view() && host->view()->titleField() && host->view()->titleField()->isVisible()
                   ? host->view()->titleField()
                   : nullptr;
    }

    // Note tabs: B's note page, through the router, with three notes open.
    MenuStrip noteTabs()
    {
        QStringList ids;
        for (const QString &title : {QStringLiteral("周会"), QStringLiteral("周报"), QStringLiteral("月报")})
            ids << makeNote(a, title);
        EXPECT_TRUE(syncUntil(a, b, [&] {
            return std::all_of(ids.begin(), ids.end(), [&](const QString &id) { return !noteTitle(b, id).isEmpty(); });
        }));
        wait(SpaceConfigService::instance().updateCurrentSpace(b));
        auto &tabs = NoteTabServiceImpl::getInstance(b);
        for (const QString &id : ids)
            wait(tabs.addTab(NoteTab{id, noteTitle(b, id), 0, false}));
        wait(tabs.switchTab(ids.first()));
        const QString first = ids.first();
        showRouterOnB(QStringLiteral("/note/detail/") + first);
        // Cards open their notes through the page history.
        GlobalRouteHistoryService::instance().setNavigator(&Routes::webRouter());
        Routes::webRouter().goTo(QStringLiteral("/note/detail/") + first);
        EXPECT_TRUE(waitUntil([&] { return shownTitleField() && notePage()->tabView()->tabFrame(first); }, 30000))
            << "at " << Routes::currentPath().toStdString() << ", page " << bool(notePage()) << ", host "
            << (notePage() && notePage()->currentHost() ? notePage()->currentHost()->noteId().toStdString() : "none")
            << ", view " << (notePage() && notePage()->currentHost() && notePage()->currentHost()->view()) << ", tabs "
            << NoteTabServiceImpl::getInstance(b).tabs().size();
        MenuStrip strip;
        strip.open = [this, first] {
            return onceShown(
                [&]() -> QWidget * { return notePage() ? notePage()->tabView()->tabFrame(first) : nullptr; },
                [](QWidget *frame) { rightClick(frame); });
        };
        strip.change = [this](Change change, int round) {
            const QString mark = QString::number(round);
            switch (change) {
            case Change::rename: {
                // As the person who met the crash: a key typed at the end of the shown note's title.
                QLineEdit *title = shownTitleField();
                const QString id = notePage() ? notePage()->currentHost()->noteId() : QString();
                if (!title)
                    return false;
                QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(4, title->height() / 2));
                QTest::keyClick(title, Qt::Key_End);
                QTest::keyClick(title, mark.at(0).toLatin1());
                return waitUntil([&] { return tabTitle(id).endsWith(mark); });
            }
            case Change::newItem: {
                // Another note opened from its card, in a tab of its own.
                const QString id = makeNote(b, QStringLiteral("新笔记") + mark);
                NavigationHelper::navigateToNoteDetail(nullptr, id);
                return waitUntil([&] {
                    return notePage() && notePage()->tabView()->tabFrame(id) && shownTitleField()
                           && notePage()->currentHost()->noteId() == id;
                });
            }
            case Change::otherDevice: {
                // A renames the note B shows, made on B since the last round.
                const QString id = notePage() ? notePage()->currentHost()->noteId() : QString();
                const QString title = QStringLiteral("A 改名") + mark;
                return syncUntil(b, a, [&] { return !noteTitle(a, id).isEmpty(); }) && renameOnA(id, title)
                       && waitUntil([&] { return tabTitle(id) == title; });
            }
            }
            return false;
        };
        strip.entry = NoteTabController::kCloseOthers;
        strip.done = [this, first] {
            return waitUntil([&] {
                QStringList open;
                for (const auto &tab : NoteTabServiceImpl::getInstance(b).tabs())
                    open << tab.noteId;
                return open == QStringList{first};
            });
        };
        return strip;
    }

    // B's document page with 周报 open and a second document beside it in the tree.
    cloud_client::DuvuZirNode showDocPage()
    {
        const auto node = makeDocOnA(QStringLiteral("第一行"));
        cloud_client::DuvuZirNode second;
        second.title = QStringLiteral("月报");
        second.docRepoId = node.docRepoId;
        second.docGroupId = node.docGroupId;
        second.orderIndex = 1;
        wait(docsOf(a).createDocNode(second));
        EXPECT_TRUE(syncUntil(a, b, [&] { return wait(docsOf(b).queryNode(second.uuid.toString())).has_value(); }));
        EXPECT_TRUE(showPageOnB(node));
        EXPECT_TRUE(waitUntil([&] { return treeRows().contains(QStringLiteral("月报")); }));
        // The person clicks into the body: nothing the page does on its way in takes the keyboard after.
        ZoltRichContentView *editor = editorOnB(node);
        EXPECT_TRUE(editor);
        if (editor) {
            EXPECT_TRUE(waitUntil([&] { return editor->surface()->isVisible() && editor->titleField()->isVisible(); }));
            QTest::mouseClick(editor->surface(), Qt::LeftButton, {}, QPoint(editor->surface()->width() - 20, 80));
            EXPECT_TRUE(waitUntil([&] { return editor->surface()->hasFocus(); }));
        }
        return node;
    }
    DuvuZirNodeTreeNodeWidget *treeRow(const QString &id) const
    {
        if (!docPage())
            return nullptr;
        for (auto *row : docPage()->findChildren<DuvuZirNodeTreeNodeWidget *>())
            if (row->isVisible() && row->node() && row->node()->uuid() == id)
                return row;
        return nullptr;
    }
    DocTabTitle *docTab(const QString &title) const
    {
        if (!docPage())
            return nullptr;
        for (auto *each : docPage()->findChildren<DocTabTitle *>())
            if (each->isVisible() && each->shownTitle() == title)
                return each;
        return nullptr;
    }
    QString treeTitle(const QString &id) const
    {
        const DuvuZirTreeNode *node = treeOnB() ? treeOnB()->findLoadedDocNode(id) : nullptr;
        return node ? node->docNode->title.value_or(QString()) : QString();
    }
    // The document changes of the two document strips: B renames it as its tree's dialog
    // does, B makes another one in its group, A renames it.
    bool changeDocument(const cloud_client::DuvuZirNode &node, Change change, int round,
                        const std::function<bool(const QString &title)> &shows)
    {
        const QString id = node.uuid.toString();
        const QString mark = QString::number(round);
        switch (change) {
        case Change::rename: {
            const DuvuZirTreeNode *loaded = treeOnB() ? treeOnB()->findLoadedDocNode(id) : nullptr;
            if (!loaded)
                return false;
            const QString title = QStringLiteral("周报 B") + mark;
            wait(treeOnB()->renameDocNode(loaded->docNode, title));
            emit treeOnB()->docNodeRenamed(*loaded->docNode);
            return waitUntil([&] { return shows(title); });
        }
        case Change::newItem: {
            cloud_client::DuvuZirNode made;
            made.title = QStringLiteral("新文档") + mark;
            made.docRepoId = node.docRepoId;
            made.docGroupId = node.docGroupId;
            made.orderIndex = 10 + round;
            wait(docsOf(b).createDocNode(made));
            return waitUntil([&] { return treeRows().contains(*made.title); });
        }
        case Change::otherDevice: {
            auto renamed = *wait(docsOf(a).queryNode(id));
            renamed.title = QStringLiteral("周报 A") + mark;
            wait(docsOf(a).updateDocNode(renamed));
            return syncUntil(a, b, [&] { return wait(docsOf(b).queryNode(id))->title == renamed.title; })
                   && waitUntil([&] { return shows(*renamed.title); });
        }
        }
        return false;
    }
    // Another device puts a document before `node` in its group, and B receives it.
    bool documentBeforeOnA(const cloud_client::DuvuZirNode &node)
    {
        cloud_client::DuvuZirNode made;
        made.title = QStringLiteral("更早的文档");
        made.docRepoId = node.docRepoId;
        made.docGroupId = node.docGroupId;
        made.orderIndex = -1;
        wait(docsOf(a).createDocNode(made));
        return syncUntil(a, b, [&] { return treeRows().contains(QStringLiteral("更早的文档")); });
    }

    // Document tabs: 周报 and 月报 open side by side in the first pane.
    MenuStrip docTabs()
    {
        const auto node = showDocPage();
        const QString id = node.uuid.toString();
        DuvuZirNodeTreeNodeWidget *second = nullptr;
        for (auto *row : docPage()->findChildren<DuvuZirNodeTreeNodeWidget *>())
            if (row->isVisible() && row->node() && row->node()->docNode->title == QStringLiteral("月报"))
                second = row;
        EXPECT_TRUE(second);
        if (second)
            QTest::mouseClick(second, Qt::LeftButton, {}, second->titleRect().center());
        // Then into the body of the one it opened.
        ZoltRichContentView *opened = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            for (auto *each : docPage()->findChildren<ZoltRichContentView *>())
                if (each->isVisible() && each->titleField() && each->titleField()->isVisible()
                    && each->titleField()->text() == QStringLiteral("月报") && each->surface()
                    && each->surface()->isVisible())
                    opened = each;
            return opened && docTab(QStringLiteral("月报")) && docTab(QStringLiteral("周报"));
        })) << tabIds(layout()->primaryTabs()).toStdString();
        if (opened) {
            QTest::mouseClick(opened->surface(), Qt::LeftButton, {}, QPoint(opened->surface()->width() - 20, 80));
            EXPECT_TRUE(waitUntil([&] { return opened->surface()->hasFocus(); }));
        }
        const auto tabTitle = [this, id] {
            for (const auto &tab : layout()->primaryTabs()->tabs)
                if (tab->id == id)
                    return tab->title;
            return QString();
        };
        MenuStrip strip;
        strip.open = [this, tabTitle] {
            return onceShown([&]() -> QWidget * { return docTab(tabTitle()); },
                             [](QWidget *title) { rightClick(title->parentWidget(), title->geometry().center()); });
        };
        strip.change = [this, node, tabTitle](Change change, int round) {
            return changeDocument(node, change, round, [&](const QString &title) {
                return tabTitle() == title && docTab(title) != nullptr;
            });
        };
        strip.entry = DuvuZirContentLayoutView::kClose;
        strip.done = [this, id] {
            return waitUntil([&] {
                const auto *tabs = layout()->primaryTabs();
                return tabs->tabs.size() == 1 && tabs->tabs.front()->id != id;
            });
        };
        return strip;
    }

    // The document tree: 周报's row.
    MenuStrip docTree()
    {
        const auto node = showDocPage();
        const QString id = node.uuid.toString();
        MenuStrip strip;
        strip.open = [this, id] {
            return onceShown([&]() -> QWidget * { return treeRow(id); },
                             [](QWidget *row) {
                rightClick(row, static_cast<DuvuZirNodeTreeNodeWidget *>(row)->titleRect().center());
            });
        };
        strip.change = [this, node, id](Change change, int round) {
            return changeDocument(node, change, round,
                                  [&](const QString &title) { return treeTitle(id) == title && treeRow(id); });
        };
        strip.entry = DuvuZirNodeTreeNodeWidget::kRename;
        strip.done = [this, id] {
            DesktopDialogHost *host = nullptr;
            waitUntil([&] {
                for (auto *top : QApplication::topLevelWidgets())
                    if (auto *shown = qobject_cast<DesktopDialogHost *>(top);
                        shown && shown->isVisible() && DocNodeRenameDialog::field(shown))
                        host = shown;
                return host != nullptr;
            });
            if (!host)
                return false;
            savePicture(*host, QStringLiteral("strip-menu-doc-tree-rename"));
            return DocNodeRenameDialog::field(host)->text() == treeTitle(id);
        };
        return strip;
    }

    // The task list: 整理季度目标's row, through the ⋮ it shows under the pointer.
    MenuStrip taskList()
    {
        cloud_client::ZoltTask task;
        task.name = QStringLiteral("整理季度目标");
        task.createTime = base::DateTime::now();
        wait(TaskServiceImpl::getInstance(a).createTask(task));
        const QString id = task.uuid.toString();
        EXPECT_TRUE(syncUntil(a, b, [&] { return wait(TaskServiceImpl::getInstance(b).queryTask(id)).has_value(); }));
        wait(SpaceConfigService::instance().updateCurrentSpace(b));
        TaskController::clearCache();
        openWindow();
        window->resize(1200, 720);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        auto *controller = new TaskController(&TaskServiceImpl::getInstance(b), window.get());
        auto *page = new TaskPage(controller, QStringLiteral("/task"), window.get());
        column->addWidget(page);
        showWindow();
        const auto rowOf = [page, id] {
            const auto &rows = page->controller()->pageController()->rows;
            for (int i = 0; i < int(rows.size()); ++i)
                if (rows[size_t(i)]->value(QStringLiteral("uuid")).toString() == id)
                    return i;
            return -1;
        };
        const auto named = [page, id] {
            for (const auto &row : page->controller()->pageController()->rows)
                if (row->value(QStringLiteral("uuid")).toString() == id)
                    return row->value(QStringLiteral("name")).toString();
            return QString();
        };
        EXPECT_TRUE(waitUntil([&] { return rowOf() >= 0 && !page->controller()->pageController()->isLoading(); }));
        MenuStrip strip;
        strip.open = [page, rowOf] {
            ZoltPageTable *table = page->tableView()->table();
            QWidget *more = nullptr;
            // The ⋮ shows while the pointer is over the row; a reload builds the row again
            // under a pointer that did not move, so the pointer comes in from outside.
            if (!waitUntil([&] {
                    ZoltTableRowCells *cells = rowOf() >= 0 ? table->rowCells(rowOf()) : nullptr;
                    if (!cells || !cells->isVisible())
                        return false;
                    QTest::mouseMove(table->window(), QPoint(2, 2));
                    QTest::mouseMove(cells, QPoint(cells->width() / 3, cells->height() / 2));
                    for (QWidget *each : table->findChildren<QWidget *>(QStringLiteral("taskRowMenu")))
                        if (each->isVisible())
                            more = each;
                    return more != nullptr;
                }))
                return false;
            QTest::mouseClick(more, Qt::LeftButton);
            return true;
        };
        strip.change = [this, page, id, named](Change change, int round) {
            const QString mark = QString::number(round);
            auto &tasks = TaskServiceImpl::getInstance(change == Change::otherDevice ? a : b);
            QString shown;
            if (change == Change::newItem) {
                cloud_client::ZoltTask made;
                made.name = shown = QStringLiteral("新任务") + mark;
                made.createTime = base::DateTime::now();
                wait(tasks.createTask(made));
            } else {
                auto renamed = *wait(tasks.queryTask(id));
                renamed.name = shown = QStringLiteral("整理季度目标 ") + mark;
                wait(tasks.updateTask(renamed));
            }
            if (change == Change::otherDevice) {
                // Through B's sync queue, whose rounds the list follows.
                wait(ZoltbakServiceImpl::getInstance(a).uploadAllData(false));
                auto &queue = SyncServiceImpl::getInstance(b);
                return waitUntil(
                    [&] {
                    if (named() == shown)
                        return true;
                    // A round the busy server cut is queued again, as the next timed round would.
                    if (!wait(queue.hasWaitingTasks()) && !wait(queue.hasRunningTasks()))
                        wait(queue.fullSync());
                    return false;
                    },
                    30000);
            }
            // As the page's own dialogs do once they stored it.
            wait(page->controller()->refresh());
            return waitUntil([&] {
                for (const auto &row : page->controller()->pageController()->rows)
                    if (row->value(QStringLiteral("name")).toString() == shown)
                        return true;
                return false;
            });
        };
        strip.entry = QStringLiteral("编辑任务");
        strip.done = [named] {
            DesktopDialogHost *host = nullptr;
            waitUntil([&] {
                for (auto *top : QApplication::topLevelWidgets())
                    if (auto *shown = qobject_cast<DesktopDialogHost *>(top);
                        shown && shown->isVisible() && qobject_cast<ZoltTaskEditView *>(shown->dialog()))
                        host = shown;
                return host != nullptr;
            });
            if (!host)
                return false;
            savePicture(*host, QStringLiteral("strip-menu-task-edit"));
            return qobject_cast<ZoltTaskEditView *>(host->dialog())->nameField()->lineEdit()->text() == named();
        };
        return strip;
    }
};

TEST_P(SpaceStripMenusTest, TheMenuOpensAgainAfterEachRebuildAndItsChoiceActsOnItsItem)
{
    MenuStrip strip;
    QString picture;
    switch (GetParam()) {
    case SpaceStrip::noteTabs:
        strip = noteTabs();
        picture = QStringLiteral("strip-menu-note-tab");
        break;
    case SpaceStrip::docTabs:
        strip = docTabs();
        picture = QStringLiteral("strip-menu-doc-tab");
        break;
    case SpaceStrip::docTree:
        strip = docTree();
        picture = QStringLiteral("strip-menu-doc-tree");
        break;
    case SpaceStrip::taskList:
        strip = taskList();
        picture = QStringLiteral("strip-menu-task-list");
        break;
    }
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(window);
    runRounds(strip, window.get(), picture, [this](const QString &name) { savePicture(*window, name); });
    // The second device's strip also took what it changed in the last round.
    if (GetParam() != SpaceStrip::taskList && GetParam() != SpaceStrip::docTree)
        savePicture(*window, picture + QStringLiteral("-after"));
}

INSTANTIATE_TEST_SUITE_P(Strips, SpaceStripMenusTest,
                         ::testing::Values(SpaceStrip::noteTabs, SpaceStrip::docTabs, SpaceStrip::docTree,
                                           SpaceStrip::taskList),
                         [](const auto &info) {
    switch (info.param) {
    case SpaceStrip::noteTabs: return "NoteTabs";
    case SpaceStrip::docTabs: return "DocTabs";
    case SpaceStrip::docTree: return "DocTree";
    case SpaceStrip::taskList: return "TaskList";
    }
    return "";
});

enum class AgentList { chats, employees };

void PrintTo(AgentList list, std::ostream *os)
{
    *os << (list == AgentList::chats ? "chat list" : "employee list");
}

// The AI team page's chat and employee lists on device a, b being the other
// device on the same loopback LAN host.
class AgentListMenusTest : public AiTeamPageTest, public ::testing::WithParamInterface<AgentList>
{
protected:
    const QString kFirst = QStringLiteral("e-weekly");

    std::optional<agent::AiEmployeeSessionEntity> session(const QString &id)
    {
        return wait(agent::SessionManagerImpl::getInstance(a).getSession(id));
    }
    // The item widget of the first employee in the list under test.
    QWidget *item(DesktopAiEmployeePage *page) const
    {
        if (GetParam() == AgentList::chats)
            return page->sessions()->tile(kFirst);
        for (EmployeeCard *card : page->listPanel()->rows())
            if (card->employee().uuid == kFirst)
                return card;
        return nullptr;
    }
    QString shownName(DesktopAiEmployeePage *page) const
    {
        if (GetParam() == AgentList::chats) {
            SessionPreviewTile *tile = page->sessions()->tile(kFirst);
            return tile ? tile->displayName() : QString();
        }
        for (EmployeeCard *card : page->listPanel()->rows())
            if (card->employee().uuid == kFirst)
                return card->employee().name;
        return {};
    }
    bool listed(DesktopAiEmployeePage *page, const QString &id) const
    {
        if (GetParam() == AgentList::chats)
            return page->sessions()->tile(id) != nullptr;
        for (EmployeeCard *card : page->listPanel()->rows())
            if (card->employee().uuid == id)
                return true;
        return false;
    }
};

TEST_P(AgentListMenusTest, TheMenuOpensAgainAfterEachRebuildAndItsChoiceActsOnItsItem)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    storeConversation(kFirst, QStringLiteral("周报助手"), 1, now - 5000);
    storeConversation(QStringLiteral("e-code"), QStringLiteral("代码助手"), 0, now - 20000);
    DesktopAiEmployeePage *page = open();
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return item(page) && item(page)->isVisible(); }, 10000));

    MenuStrip strip;
    strip.open = [&] {
        return onceShown([&] { return item(page); },
                         [](QWidget *at) {
            QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(40, at->height() / 2),
                                    at->mapToGlobal(QPoint(40, at->height() / 2)));
            QApplication::sendEvent(at, &press);
        });
    };
    strip.change = [&](Change change, int round) {
        const QString mark = QString::number(round);
        switch (change) {
        case Change::rename: {
            const QString name = QStringLiteral("周报助手") + mark;
            storeEmployee(a, kFirst, name, QStringLiteral("负责周报"));
            return waitUntil([&] { return shownName(page) == name; }, 10000);
        }
        case Change::newItem: {
            const QString id = QStringLiteral("e-new-") + mark;
            storeConversation(id, QStringLiteral("新助手") + mark, 0, QDateTime::currentMSecsSinceEpoch() - 60000);
            return waitUntil([&] { return listed(page, id); }, 10000);
        }
        case Change::otherDevice: {
            // b makes an employee with its session; a pulls them as its timed pull does.
            const QString id = QStringLiteral("e-b-") + mark;
            storeEmployee(b, id, QStringLiteral("远程助手") + mark);
            auto created = agent::AiEmployeeSessionEntity::create(now - 90000, id, now - 90000);
            created.title = QStringLiteral("远程助手") + mark;
            wait(agent::SessionManagerImpl::getInstance(b).save(created));
            auto &sync = agent::DeviceClient::getInstance(a).dataSync();
            return waitUntil(
                [&] {
                wait(sync.syncEmployeesFromDevices());
                wait(sync.syncSessionsFromDevices());
                return listed(page, id);
                },
                30000);
        }
        }
        return false;
    };
    if (GetParam() == AgentList::chats) {
        strip.entry = SessionPreviewTile::kPin;
        strip.done = [&] { return waitUntil([&] { return session(kFirst) && session(kFirst)->isPinned == 1; }); };
    } else {
        strip.entry = EmployeeCard::kDelete;
        strip.done = [&] { return waitUntil([&] { return !stored(a, kFirst).has_value(); }); };
    }
    runRounds(strip, &window,
              GetParam() == AgentList::chats ? QStringLiteral("strip-menu-chat-list")
                                             : QStringLiteral("strip-menu-employee-list"),
              [this](const QString &name) { pictures(name); });
}

INSTANTIATE_TEST_SUITE_P(Lists, AgentListMenusTest, ::testing::Values(AgentList::chats, AgentList::employees),
                         [](const auto &info) { return info.param == AgentList::chats ? "Chats" : "Employees"; });

} // namespace
} // namespace tavrio::test
