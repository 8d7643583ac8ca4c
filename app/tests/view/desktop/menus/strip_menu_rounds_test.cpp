#include "app/service/link/zolt_link_service_impl.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/note/note_tab_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/view/desktop/ai/employee/page/ai_team_page_fixture.h"
#include "app/tests/view/desktop/doc/doc_two_homes_fixture.h"
#include "app/tests/widgets/window_keys.h"
#include "app/view/desktop/ai/employee/employee_list/employee_card.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_panel.h"
#include "app/view/desktop/ai/employee/page/desktop_ai_employee_page.h"
#include "app/view/desktop/ai/employee/session_list/session_list_view.h"
#include "app/view/desktop/ai/employee/session_list/session_preview_tile.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/doc/doc_node_rename_dialog.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_controller.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/note_tab_controller.h"
#include "app/view/desktop/note/note_tab_view.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/view/desktop/search/link_set_list/create_edit_zolt_link_set_dialog.h"
#include "app/view/desktop/search/link_set_list/zolt_link_set_card.h"
#include "app/view/desktop/search/link_set_list/zolt_link_set_controller.h"
#include "app/view/desktop/search/link_set_list/zolt_link_set_view.h"
#include "app/view/desktop/tag/tag_card.h"
#include "app/view/desktop/tag/tag_edit_dialog.h"
#include "app/view/desktop/tag/tag_manage_controller.h"
#include "app/view/desktop/tag/tag_manage_page_desktop.h"
#include "app/view/desktop/task/detail/files/file_item_widget.h"
#include "app/view/desktop/task/detail/files/task_node_file_controller.h"
#include "app/view/desktop/task/detail/files/task_node_file_dialogs.h"
#include "app/view/desktop/task/detail/files/task_node_file_texts.h"
#include "app/view/desktop/task/detail/files/task_node_file_view.h"
#include "app/view/desktop/task/detail/links/task_node_link_controller.h"
#include "app/view/desktop/task/detail/links/task_node_link_edit_dialog.h"
#include "app/view/desktop/task/detail/links/task_node_link_row.h"
#include "app/view/desktop/task/detail/links/task_node_link_texts.h"
#include "app/view/desktop/task/detail/links/task_node_link_view.h"
#include "app/view/desktop/task/detail/notes/task_issue_row.h"
#include "app/view/desktop/task/detail/notes/task_issue_title_dialog.h"
#include "app/view/desktop/task/detail/notes/task_node_issue_controller.h"
#include "app/view/desktop/task/detail/notes/task_node_issue_view.h"
#include "app/view/desktop/task/detail/notes/task_note_texts.h"
#include "app/view/desktop/task/dialog/task_text_field.h"
#include "app/view/desktop/task/dialog/zolt_task_edit_view.h"
#include "app/view/desktop/task/list/task_card.h"
#include "app/view/desktop/task/list/task_card_controller.h"
#include "app/view/desktop/task/list/task_controller.h"
#include "app/view/desktop/task/list/task_page.h"
#include "app/view/desktop/task/list/task_table_view.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/desktop/task/tree/task_node_list_page.h"
#include "app/view/desktop/task/tree/task_node_name_dialog.h"
#include "app/view/desktop/task/tree/task_node_texts.h"
#include "app/view/desktop/task/tree/task_node_widget.h"
#include "app/view/mobile/doc/folder/doc_tree_toggle_button.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_controller.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_view.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_icon_action.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_node_widget.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_texts.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_view.h"
#include "app/view/mobile/task/detail/mobile_task_detail_page.h"
#include "app/view/mobile/task/item_row/mobile_task_item_row.h"
#include "app/view/mobile/task/item_row/mobile_task_item_texts.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_row.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "app/widgets/table/zolt_page_table.h"
#include "app/widgets/table/zolt_table_row_cells.h"
#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/drop_menu_panel.h"
#include "ui_kit/popup/popup_window_widget.h"

#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/data_sync_manager.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/session_summary_store.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/session_manager.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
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
    // What builds it again while the menu is open, when not the next of the rounds: the
    // changes that make the item's own widget or record anew.
    std::function<bool()> whileOpen;
    // For a phone sheet instead of a menu: the entry of that text in the sheet on show.
    std::function<QWidget *(const QString &text)> sheetEntry;
    // True once the choice did what it says to the item it was made for.
    std::function<bool()> done;
    // Where the menu's top-left corner belongs (global), set by `open`; none for
    // a menu that hangs under a button.
    std::shared_ptr<std::optional<QPoint>> corner = std::make_shared<std::optional<QPoint>>();

    // Another writer of the device (as the MCP server writes) renames the item,
    // giving its new name, or deletes it, while the menu is open; the strip is not told.
    std::function<QString()> renameOutside;
    std::function<void()> deleteOutside;
    // The choice made after the rename did its one change on the item as stored,
    // which kept the new name: true once it did.
    std::function<bool(const QString &name)> doneAfterRename;
    // The item reads as deleted in the store.
    std::function<bool()> storedDeleted;
    // The choice is the item's deletion: after the outside rename it deletes the item as stored.
    bool choiceDeletes = false;
    // The page said the item is deleted, in its own words rather than a toast: the
    // text it shows, once it does.
    std::function<QString()> saysDeleted;
    // Puts back on show what the last choice took away: true once the item shows.
    std::function<bool()> showAgain;
    // For a choice that only closes the item's tab, which writes nothing of it and
    // which a deletion does not refuse: true once the tab was closed as asked. It
    // then needs no word of the deletion.
    std::function<bool()> closedAfterDelete;
};

// The dialog on show whose field `field` finds: the field, once it shows.
QLineEdit *shownField(const std::function<QLineEdit *(QWidget *dialogWindow)> &field)
{
    QLineEdit *found = nullptr;
    waitUntil([&] {
        for (auto *top : QApplication::topLevelWidgets())
            if (top->isVisible())
                if (QLineEdit *f = field(top); f && f->isVisible())
                    found = f;
        return found != nullptr;
    });
    return found;
}

// A rename dialog opened on the item as stored now: its field holds `name`;
// "X" typed at its end and Enter (or its button `confirm`) store the item under the longer name.
bool renamesStored(QLineEdit *field, const QString &name, const std::function<QString()> &stored,
                   const QString &confirm = {})
{
    if (!field) {
        ADD_FAILURE() << "no dialog opened";
        return false;
    }
    EXPECT_EQ(field->text(), name) << "the dialog shows the list's old copy, not the item as stored";
    if (field->text() != name)
        return false;
    field->setFocus();
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral("X"));
    if (!confirm.isEmpty()) {
        for (auto *button : field->window()->findChildren<QPushButton *>())
            if (button->isVisible() && (button->accessibleName() == confirm || button->text() == confirm))
                QTest::mouseClick(button, Qt::LeftButton);
    } else {
        QTest::keyClick(field, Qt::Key_Return);
    }
    const QString longer = name + QStringLiteral("X");
    const bool stores = waitUntil([&] { return stored() == longer; });
    EXPECT_TRUE(stores) << "stored " << stored().toStdString();
    return stores;
}

// Closes every dialog still on show, as its Escape does.
void dismissDialogs()
{
    for (auto *top : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(top); host && host->isVisible())
            host->dismiss();
    waitUntil([] {
        for (auto *top : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(top); host && host->isVisible())
                return false;
        return true;
    });
}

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

// The global point pressed.
QPoint rightClick(QWidget *widget, QPoint at = {})
{
    const QPoint local = at.isNull() ? widget->rect().center() : at;
    QTest::mouseClick(widget, Qt::RightButton, {}, local);
    return widget->mapToGlobal(local);
}

// The menu's top-left corner is at `corner`; where the menu would leave the
// window there, it is moved inside and still reaches to the corner.
void expectMenuAt(const QWidget &panel, QPoint corner, int round)
{
    const QWidget *window = panel.window();
    const QRect menu(panel.mapToGlobal(QPoint(0, 0)), panel.size());
    const QRect room(window->mapToGlobal(QPoint(0, 0)), window->size());
    const auto where = [&] {
        return "round " + std::to_string(round) + ": the menu at " + std::to_string(menu.x()) + ","
               + std::to_string(menu.y()) + ", the corner at " + std::to_string(corner.x()) + ","
               + std::to_string(corner.y());
    };
    // A list longer than the window: an item below it is out of the pointer's reach.
    if (!room.contains(corner))
        return;
    if (room.contains(QRect(corner, menu.size()))) {
        EXPECT_LE((menu.topLeft() - corner).manhattanLength(), 1) << where();
    } else {
        EXPECT_TRUE(room.contains(menu)) << where();
        EXPECT_TRUE(menu.adjusted(-1, -1, 1, 1).contains(corner)) << where();
    }
}

// The rounds of a phone sheet, a window of its own that Escape closes as it does a menu.
void runSheetRounds(MenuStrip &strip, const QString &picture)
{
    const auto shownEntry = [&] {
        QWidget *found = nullptr;
        waitUntil([&] { return (found = strip.sheetEntry(strip.entry)) != nullptr; });
        return found;
    };
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(strip.open()) << "round " << round;
        QWidget *entry = shownEntry();
        ASSERT_TRUE(entry) << "round " << round << ": no sheet";
        const QPointer<QWidget> sheet(entry->window());
        // It takes the keys once the window system activates it.
        ASSERT_TRUE(waitUntil([&] { return sheet && sheet->isActiveWindow(); })) << "round " << round;
        EXPECT_FALSE(sheet->accessibleName().isEmpty()) << "the sheet is named after what it opened from";
        if (round == 0)
            savePicture(*sheet, picture);
        pressAtFocus(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }))
            << "round " << round << ", keys in " << focusDescription();
        const Change change = kChanges[round % 3];
        ASSERT_TRUE(strip.change(change, round)) << "round " << round << ", " << nameOf(change);
    }
    ASSERT_TRUE(strip.open());
    ASSERT_TRUE(shownEntry());
    ASSERT_TRUE(strip.whileOpen ? strip.whileOpen() : strip.change(kChanges[kRounds % 3], kRounds));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget *entry = strip.sheetEntry(strip.entry);
    ASSERT_TRUE(entry) << "the sheet stays open while the strip is built again";
    QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
    EXPECT_TRUE(strip.done());
}

// Ten rounds of: the menu opens, Escape closes it, the strip is built again.
// Then a menu is left open while a new item builds the strip again, and its
// choice still acts on its own item.
void runRounds(MenuStrip &strip, QWidget *window, const QString &picture,
               const std::function<void(const QString &)> &savePicture)
{
    if (strip.sheetEntry)
        return runSheetRounds(strip, picture);
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(strip.open()) << "round " << round;
        ui_kit::PopupWindowWidget *menu = shownMenu(window);
        ASSERT_TRUE(menu) << "round " << round << ": no menu";
        const auto *panel = menu->findChild<ui_kit::DropMenuPanel *>();
        ASSERT_TRUE(panel);
        EXPECT_FALSE(panel->accessibleName().isEmpty()) << "the menu is named after what it opened from";
        if (*strip.corner)
            expectMenuAt(*panel, **strip.corner, round);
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
    ASSERT_TRUE(strip.whileOpen ? strip.whileOpen() : strip.change(kChanges[kRounds % 3], kRounds));
    // The widgets the rebuild replaced are gone before the person chooses.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui_kit::DropMenuEntryView *entry = menuEntry(menu, strip.entry);
    ASSERT_TRUE(entry) << "the menu stays open while the strip is built again";
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_TRUE(strip.done());
}

// The menu opened, the item renamed by another writer, the choice made: it
// changes only what it changes, on the item as stored. Then the menu opened,
// the item deleted by another writer, the choice made: the page says the item
// is deleted, and nothing brings it back.
void runOutsideWrites(MenuStrip &strip, QWidget *window)
{
    ASSERT_TRUE(strip.renameOutside && strip.deleteOutside && strip.doneAfterRename && strip.storedDeleted)
        << "a strip without its outside writes";
    QStringList toasts;
    QObject guard;
    QObject::connect(&ToastEvents::instance(), &ToastEvents::shown, &guard,
                     [&toasts](const QString &text) { toasts << text; });
    const auto choose = [&](const std::function<void()> &write) {
        ASSERT_TRUE(strip.open());
        if (strip.sheetEntry) {
            QWidget *entry = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (entry = strip.sheetEntry(strip.entry)) != nullptr; }));
            write();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            entry = strip.sheetEntry(strip.entry);
            ASSERT_TRUE(entry) << "the sheet closed on the outside write";
            QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
            return;
        }
        ui_kit::PopupWindowWidget *menu = shownMenu(window);
        ASSERT_TRUE(menu);
        write();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui_kit::DropMenuEntryView *entry = menuEntry(menu, strip.entry);
        ASSERT_TRUE(entry) << "the menu closed on the outside write";
        QTest::mouseClick(entry, Qt::LeftButton);
    };

    if (strip.showAgain)
        ASSERT_TRUE(strip.showAgain());
    QString name;
    choose([&] { name = strip.renameOutside(); });
    if (::testing::Test::HasFatalFailure())
        return;
    EXPECT_TRUE(strip.doneAfterRename(name)) << "after the outside rename to " << name.toStdString();
    if (!strip.choiceDeletes)
        EXPECT_FALSE(strip.storedDeleted());
    dismissDialogs();
    waitUntil([] { return content::runningDetached() == 0; });

    if (strip.showAgain)
        ASSERT_TRUE(strip.showAgain());
    toasts.clear();
    choose([&] { strip.deleteOutside(); });
    if (::testing::Test::HasFatalFailure())
        return;
    if (strip.closedAfterDelete) {
        EXPECT_TRUE(strip.closedAfterDelete()) << "the close was refused after the outside delete";
        waitUntil([] { return content::runningDetached() == 0; });
        EXPECT_TRUE(strip.storedDeleted()) << "the close brought the deleted item back";
        return;
    }
    const auto said = [&] {
        if (strip.saysDeleted)
            return strip.saysDeleted();
        for (const QString &toast : toasts)
            if (toast.contains(QStringLiteral("已被删除")))
                return toast;
        return QString();
    };
    EXPECT_TRUE(waitUntil([&] { return !said().isEmpty(); }))
        << "nothing said the item is deleted; toasts: " << toasts.join(QStringLiteral(" | ")).toStdString();
    // What the choice may have opened is confirmed as a person would: nothing of it writes the item back.
    for (auto *top : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(top); host && host->isVisible())
            if (auto *field = host->findChild<QLineEdit *>(); field && field->isVisible())
                QTest::keyClick(field, Qt::Key_Return);
    waitUntil([] { return content::runningDetached() == 0; });
    EXPECT_TRUE(strip.storedDeleted()) << "the choice brought the deleted item back";
    dismissDialogs();
}

enum class SpaceStrip {
    noteTabs,
    backgroundNoteTab,
    docTabs,
    docTree,
    taskList,
    taskCards,
    taskItemTree,
    taskIssues,
    taskLinks,
    taskFiles,
    tagCards,
    linkSetCards,
    phoneTaskItems,
    phoneDocTree
};

void PrintTo(SpaceStrip strip, std::ostream *os)
{
    switch (strip) {
    case SpaceStrip::noteTabs: *os << "note tabs"; return;
    case SpaceStrip::backgroundNoteTab: *os << "a background note tab"; return;
    case SpaceStrip::docTabs: *os << "document tabs"; return;
    case SpaceStrip::docTree: *os << "document tree"; return;
    case SpaceStrip::taskList: *os << "task list"; return;
    case SpaceStrip::taskCards: *os << "task cards"; return;
    case SpaceStrip::taskItemTree: *os << "task item tree"; return;
    case SpaceStrip::taskIssues: *os << "task item issues"; return;
    case SpaceStrip::taskLinks: *os << "task item links"; return;
    case SpaceStrip::taskFiles: *os << "task item files"; return;
    case SpaceStrip::tagCards: *os << "tag cards"; return;
    case SpaceStrip::linkSetCards: *os << "link set cards"; return;
    case SpaceStrip::phoneTaskItems: *os << "the phone's task items"; return;
    case SpaceStrip::phoneDocTree: *os << "the phone's document tree"; return;
    }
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

    // A note renamed on `space` through its service, as a card, the AI tools or a sync do.
    void renameNote(const QString &space, const QString &id, const QString &title)
    {
        auto note = wait(NoteServiceImpl::getInstance(space).queryNoteByUuid(id));
        ASSERT_TRUE(note);
        note->title = title;
        wait(NoteServiceImpl::getInstance(space).updateNote(*note));
    }

    // What A wrote reaches B through B's sync queue, whose rounds the pages follow, until `shown`.
    bool receivedOnB(const std::function<bool()> &shown)
    {
        wait(ZoltbakServiceImpl::getInstance(a).uploadAllData(false));
        auto &queue = SyncServiceImpl::getInstance(b);
        return waitUntil(
            [&] {
            if (shown())
                return true;
            // A round the busy server cut is queued again, as the next timed round would.
            if (!wait(queue.hasWaitingTasks()) && !wait(queue.hasRunningTasks()))
                wait(queue.fullSync());
            return false;
            },
            30000);
    }
    // B's window shows `page` alone; it was made with B current.
    void showOnB(QWidget *page, QSize size = QSize(1200, 720))
    {
        openWindow();
        window->resize(size);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(page);
        showWindow();
    }
    // The dialog on show that `is` accepts.
    static DesktopDialogHost *shownHost(const std::function<bool(DesktopDialogHost *)> &is)
    {
        DesktopDialogHost *host = nullptr;
        waitUntil([&] {
            for (auto *top : QApplication::topLevelWidgets())
                if (auto *shown = qobject_cast<DesktopDialogHost *>(top); shown && shown->isVisible() && is(shown))
                    host = shown;
            return host != nullptr;
        });
        return host;
    }
    // A label of the window or a dialog on show whose text holds `words`: the page's own saying.
    QString shownWords(const QString &words) const
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible())
                for (auto *label : top->findChildren<QLabel *>())
                    if (label->isVisible() && label->text().contains(words))
                        return label->text();
        return {};
    }
    template <typename Dialog>
    static Dialog *shownDialogOf()
    {
        DesktopDialogHost *host = shownHost([](DesktopDialogHost *h) { return qobject_cast<Dialog *>(h->dialog()); });
        return host ? qobject_cast<Dialog *>(host->dialog()) : nullptr;
    }
    // Clicks a row's ⋮ once the row is on show; the ⋮ opens its menu under itself.
    static bool clickMore(const std::function<QWidget *()> &more)
    {
        return onceShown(more, [](QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); });
    }
    // The record of that uuid among `records`.
    template <typename Record>
    static std::optional<Record> withId(const QList<Record> &records, const QString &id)
    {
        for (const Record &each : records)
            if (each.uuid.toString() == id)
                return each;
        return std::nullopt;
    }
    // The widget on show among `widgets` whose record, by `recordOf`, has that uuid.
    template <typename Widget, typename RecordOf>
    static Widget *shownWithId(const QList<Widget *> &widgets, const QString &id, RecordOf recordOf)
    {
        for (Widget *each : widgets)
            if (each->isVisible() && recordOf(*each).uuid.toString() == id)
                return each;
        return nullptr;
    }
    // The dialog on show whose `field` there is, pictured; true when the field holds `text`.
    bool dialogFieldHolds(QLineEdit *(*field)(DesktopDialogHost *), const QString &picture,
                          const std::function<QString()> &text)
    {
        DesktopDialogHost *host = shownHost([field](DesktopDialogHost *h) { return field(h) != nullptr; });
        if (!host)
            return false;
        savePicture(*host, picture);
        return field(host)->text() == text();
    }

    // Note tabs: B's note page, through the router, with three notes open.
    // With `background`, the menu is the one of a tab whose note is not shown.
    MenuStrip noteTabs(bool background = false)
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
        if (background)
            return backgroundNoteTab(ids);
        // At the pointer.
        strip.open = [this, first, corner = strip.corner] {
            return onceShown(
                [&]() -> QWidget * { return notePage() ? notePage()->tabView()->tabFrame(first) : nullptr; },
                [&](QWidget *frame) { *corner = rightClick(frame); });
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
        // Another note beside it again, for 关闭其他 to close.
        strip.showAgain = [this, first] {
            const QString other = makeNote(b, QStringLiteral("旁边的笔记"));
            NavigationHelper::navigateToNoteDetail(nullptr, other);
            if (!waitUntil([&] { return notePage() && notePage()->tabView()->tabFrame(other); }))
                return false;
            NavigationHelper::navigateToNoteDetail(nullptr, first);
            return waitUntil([&] {
                return notePage() && notePage()->tabView()->tabFrame(first) && notePage()->currentHost()
                       && notePage()->currentHost()->noteId() == first;
            });
        };
        strip.renameOutside = [this, first] {
            const QString title = QStringLiteral("周会 外");
            renameNote(b, first, title);
            return title;
        };
        strip.doneAfterRename = [this, first, done = strip.done](const QString &name) {
            return done() && noteTitle(b, first) == name;
        };
        strip.deleteOutside = [this, first] { wait(NoteServiceImpl::getInstance(b).deleteNote({first})); };
        strip.storedDeleted = [this, first] { return noteTitle(b, first).isEmpty(); };
        strip.closedAfterDelete = strip.done;
        return strip;
    }

    // The tab of 周报, open beside the shown 周会: renamed on B, with another note
    // opened, and renamed on A, its title follows; 关闭当前笔记 closes it alone.
    MenuStrip backgroundNoteTab(const QStringList &ids)
    {
        const QString id = ids.at(1);
        MenuStrip strip;
        strip.open = [this, id, corner = strip.corner] {
            return onceShown([&]() -> QWidget * { return notePage() ? notePage()->tabView()->tabFrame(id) : nullptr; },
                             [&](QWidget *frame) { *corner = rightClick(frame); });
        };
        strip.change = [this, id](Change change, int round) {
            const QString mark = QString::number(round);
            switch (change) {
            case Change::rename: {
                const QString title = QStringLiteral("周报 B") + mark;
                renameNote(b, id, title);
                return waitUntil([&] { return tabTitle(id) == title; });
            }
            case Change::newItem: {
                const QString made = makeNote(b, QStringLiteral("新笔记") + mark);
                NavigationHelper::navigateToNoteDetail(nullptr, made);
                return waitUntil([&] {
                    return notePage() && notePage()->tabView()->tabFrame(made) && shownTitleField()
                           && notePage()->currentHost()->noteId() == made;
                });
            }
            case Change::otherDevice: {
                const QString title = QStringLiteral("周报 A") + mark;
                return renameOnA(id, title) && waitUntil([&] { return tabTitle(id) == title; });
            }
            }
            return false;
        };
        strip.entry = NoteTabController::kCloseCurrent;
        strip.done = [this, id, others = ids.size() - 1] {
            return waitUntil([&] {
                const auto &tabs = NoteTabServiceImpl::getInstance(b);
                return !tabs.indexOf(id) && tabs.tabs().size() >= others;
            });
        };
        // 周报 opened beside the shown note again, for 关闭当前笔记 to close.
        strip.showAgain = [this, id] {
            const QString shown = notePage() && notePage()->currentHost() ? notePage()->currentHost()->noteId()
                                                                          : QString();
            NavigationHelper::navigateToNoteDetail(nullptr, id);
            if (!waitUntil([&] { return notePage() && notePage()->tabView()->tabFrame(id); }))
                return false;
            NavigationHelper::navigateToNoteDetail(nullptr, shown);
            return waitUntil([&] {
                return notePage() && notePage()->currentHost() && notePage()->currentHost()->noteId() == shown;
            });
        };
        strip.renameOutside = [this, id] {
            const QString title = QStringLiteral("周报 外");
            renameNote(b, id, title);
            return title;
        };
        strip.doneAfterRename = [this, id, done = strip.done](const QString &name) {
            return done() && noteTitle(b, id) == name;
        };
        strip.deleteOutside = [this, id] { wait(NoteServiceImpl::getInstance(b).deleteNote({id})); };
        strip.storedDeleted = [this, id] { return noteTitle(b, id).isEmpty(); };
        strip.closedAfterDelete = strip.done;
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
        // Under the tab, from its left edge.
        strip.open = [this, tabTitle, corner = strip.corner] {
            return onceShown([&]() -> QWidget * { return docTab(tabTitle()); },
                             [&](QWidget *title) {
                QWidget *tab = title->parentWidget();
                rightClick(tab, title->geometry().center());
                *corner = tab->mapToGlobal(QPoint(0, tab->height()));
            });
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
        strip.renameOutside = [this, id] {
            auto renamed = *wait(docsOf(b).queryNode(id));
            renamed.title = QStringLiteral("周报 外");
            wait(docsOf(b).updateDocNode(renamed));
            return *renamed.title;
        };
        // 周报 opened again from its row in the tree, beside 月报.
        strip.showAgain = [this, id] {
            const QString title = wait(docsOf(b).queryNode(id))->title.value_or(QString());
            if (!onceShown([&]() -> QWidget * { return treeRow(id); },
                           [&](QWidget *row) {
                QTest::mouseClick(row, Qt::LeftButton, {},
                                  static_cast<DuvuZirNodeTreeNodeWidget *>(row)->titleRect().center());
                }))
                return false;
            return waitUntil([&] { return docTab(title) != nullptr; });
        };
        strip.doneAfterRename = [this, id, done = strip.done](const QString &name) {
            return done() && wait(docsOf(b).queryNode(id))->title == name;
        };
        strip.closedAfterDelete = strip.done;
        strip.deleteOutside = [this, id] { wait(docsOf(b).deleteDocNode(*wait(docsOf(b).queryNode(id)))); };
        strip.storedDeleted = [this, id] { return !wait(docsOf(b).queryNode(id)).has_value(); };
        return strip;
    }

    // The document tree: 周报's row.
    MenuStrip docTree()
    {
        const auto node = showDocPage();
        const QString id = node.uuid.toString();
        MenuStrip strip;
        // At the pointer.
        strip.open = [this, id, corner = strip.corner] {
            return onceShown([&]() -> QWidget * { return treeRow(id); },
                             [&](QWidget *row) {
                *corner = rightClick(row, static_cast<DuvuZirNodeTreeNodeWidget *>(row)->titleRect().center());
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
        strip.renameOutside = [this, id] {
            auto renamed = *wait(docsOf(b).queryNode(id));
            renamed.title = QStringLiteral("周报 外");
            wait(docsOf(b).updateDocNode(renamed));
            return *renamed.title;
        };
        strip.doneAfterRename = [this, id](const QString &name) {
            return renamesStored(shownField([](QWidget *top) {
                                     auto *host = qobject_cast<DesktopDialogHost *>(top);
                                     return host ? DocNodeRenameDialog::field(host) : nullptr;
                                 }),
                                 name, [&] {
                                     const auto now = wait(docsOf(b).queryNode(id));
                                     return now ? now->title.value_or(QString()) : QString();
                                 });
        };
        strip.deleteOutside = [this, id] { wait(docsOf(b).deleteDocNode(*wait(docsOf(b).queryNode(id)))); };
        strip.storedDeleted = [this, id] { return !wait(docsOf(b).queryNode(id)).has_value(); };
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
            if (change == Change::otherDevice)
                return receivedOnB([&] { return named() == shown; });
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
        strip.renameOutside = [this, id] {
            auto &tasks = TaskServiceImpl::getInstance(b);
            auto renamed = *wait(tasks.queryTask(id));
            renamed.name = QStringLiteral("整理季度目标 外");
            wait(tasks.updateTask(renamed));
            return *renamed.name;
        };
        strip.doneAfterRename = [this, id](const QString &name) {
            QLineEdit *field = shownField([](QWidget *top) -> QLineEdit * {
                auto *host = qobject_cast<DesktopDialogHost *>(top);
                auto *edit = host ? qobject_cast<ZoltTaskEditView *>(host->dialog()) : nullptr;
                return edit ? edit->nameField()->lineEdit() : nullptr;
            });
            EXPECT_TRUE(field && field->text() == name) << "the dialog shows the list's old copy";
            dismissDialogs();
            return field && wait(TaskServiceImpl::getInstance(b).queryTask(id))->name == name;
        };
        strip.deleteOutside = [this, id] { wait(TaskServiceImpl::getInstance(b).deleteTask({id})); };
        strip.storedDeleted = [this, id] { return !wait(TaskServiceImpl::getInstance(b).queryTask(id)).has_value(); };
        return strip;
    }

    // The tag management page: 季度's card, by a right click.
    MenuStrip tagCards()
    {
        const auto tagOn = [](const QString &space, const QString &uuid) -> std::optional<local_store::ZoltTag> {
            for (const auto &tag : wait(TagServiceImpl::getInstance(space).queryAllTags()))
                if (tag.uuid == uuid)
                    return tag;
            return std::nullopt;
        };
        QString uuid;
        for (const QString &name : {QStringLiteral("季度"), QStringLiteral("周会")}) {
            wait(TagServiceImpl::getInstance(a).ensureTagExists(name));
            for (const auto &tag : wait(TagServiceImpl::getInstance(a).queryAllTags()))
                if (tag.name == QStringLiteral("季度"))
                    uuid = tag.uuid;
        }
        EXPECT_TRUE(syncUntil(a, b, [&] { return tagOn(b, uuid).has_value(); }));
        // The page takes the services of the space current as it is made.
        wait(SpaceConfigService::instance().updateCurrentSpace(b));
        auto *page = new TagManagePageDesktop(new TagManageController);
        showOnB(page);
        const auto card = [page, uuid]() -> TagCard * {
            for (TagCard *each : page->cards())
                if (each->tag().uuid == uuid && each->isVisible())
                    return each;
            return nullptr;
        };
        const auto shows = [page, card](const QString &name) {
            return !page->controller()->isLoading() && card() && card()->tag().name == name;
        };
        EXPECT_TRUE(waitUntil([&] { return card() != nullptr; }));
        MenuStrip strip;
        // At the pointer.
        strip.open = [card, corner = strip.corner] {
            return onceShown(card, [&](QWidget *at) { *corner = rightClick(at); });
        };
        strip.change = [this, page, uuid, tagOn, shows](Change change, int round) {
            const QString mark = QString::number(round);
            TagManageController *c = page->controller();
            switch (change) {
            case Change::rename: {
                // As its edit dialog's 保存 does.
                const QString name = QStringLiteral("季度 B") + mark;
                c->beginEdit(*tagOn(b, uuid));
                c->nameText = name;
                wait(c->onUpdateTag());
                return waitUntil([&] { return shows(name); });
            }
            case Change::newItem: {
                const QString name = QStringLiteral("新标签") + mark;
                c->beginCreate();
                c->nameText = name;
                wait(c->onCreateTag());
                return waitUntil([&] {
                    const auto &cards = page->cards();
                    return std::any_of(cards.begin(), cards.end(), [&](TagCard *t) { return t->tag().name == name; });
                });
            }
            case Change::otherDevice: {
                // A renames it; the page shows it once it loads again, as its sort button makes it.
                const QString name = QStringLiteral("季度 A") + mark;
                wait(TagServiceImpl::getInstance(a).renameTag(tagOn(a, uuid)->name, name));
                if (!syncUntil(a, b, [&] { return tagOn(b, uuid) && tagOn(b, uuid)->name == name; }))
                    return false;
                wait(c->toggleSort());
                return waitUntil([&] { return shows(name); });
            }
            }
            return false;
        };
        strip.entry = TagCard::kEdit;
        strip.done = [this, uuid, tagOn] {
            auto *dialog = shownDialogOf<TagEditDialog>();
            if (!dialog)
                return false;
            savePicture(*dialog->window(), QStringLiteral("strip-menu-tag-edit"));
            return dialog->isEdit() && dialog->nameField()->lineEdit()->text() == tagOn(b, uuid)->name;
        };
        strip.renameOutside = [this, uuid, tagOn] {
            const QString name = QStringLiteral("季度 外");
            wait(TagServiceImpl::getInstance(b).renameTag(tagOn(b, uuid)->name, name));
            return name;
        };
        strip.doneAfterRename = [this, uuid, tagOn](const QString &name) {
            return renamesStored(shownField([](QWidget *top) -> QLineEdit * {
                                     auto *host = qobject_cast<DesktopDialogHost *>(top);
                                     auto *dialog = host ? qobject_cast<TagEditDialog *>(host->dialog()) : nullptr;
                                     return dialog ? dialog->nameField()->lineEdit() : nullptr;
                                 }),
                                 name, [&] { return tagOn(b, uuid) ? tagOn(b, uuid)->name : QString(); });
        };
        strip.deleteOutside = [this, uuid, tagOn] {
            wait(TagServiceImpl::getInstance(b).deleteTag(tagOn(b, uuid)->name));
        };
        strip.storedDeleted = [this, uuid, tagOn] { return !tagOn(b, uuid).has_value(); };
        return strip;
    }

    // The link set list: 读书清单's card, through its ⋮.
    MenuStrip linkSetCards()
    {
        cloud_client::ZoltLinkSet set;
        set.title = QStringLiteral("读书清单");
        const auto made = wait(ZoltLinkServiceImpl::getInstance(a).createLinkSet(set));
        EXPECT_TRUE(made);
        if (!made)
            return {};
        const QString uuid = made->uuid.toString();
        const auto setOn = [uuid](const QString &space) {
            return wait(ZoltLinkServiceImpl::getInstance(space).queryLinkSet(uuid));
        };
        EXPECT_TRUE(syncUntil(a, b, [&] { return setOn(b).has_value(); }));
        // The page takes the services of the space current as it is made.
        wait(SpaceConfigService::instance().updateCurrentSpace(b));
        auto *view = new ZoltLinkSetView(new ZoltLinkSetController, {});
        showOnB(view);
        const auto card = [view, uuid]() -> ZoltLinkSetCard * {
            for (ZoltLinkSetCard *each : view->cards())
                if (each->controller().linkSet().uuid.toString() == uuid && each->isVisible())
                    return each;
            return nullptr;
        };
        const auto shows = [card](const QString &title) { return card() && card()->controller().title() == title; };
        EXPECT_TRUE(waitUntil([&] { return card() != nullptr; }));
        MenuStrip strip;
        strip.open = [card] {
            return clickMore([&]() -> QWidget * { return card() ? card()->menuButton() : nullptr; });
        };
        strip.change = [this, view, setOn, shows](Change change, int round) {
            const QString mark = QString::number(round);
            switch (change) {
            case Change::rename:
            case Change::otherDevice: {
                const QString space = change == Change::rename ? b : a;
                auto renamed = *setOn(space);
                renamed.title = QStringLiteral("读书清单 ") + (change == Change::rename ? u'B' : u'A') + mark;
                wait(ZoltLinkServiceImpl::getInstance(space).updateLinkSet(renamed));
                if (change == Change::otherDevice
                    && !syncUntil(a, b, [&] { return setOn(b) && setOn(b)->title == renamed.title; }))
                    return false;
                return waitUntil([&] { return shows(*renamed.title); });
            }
            case Change::newItem: {
                cloud_client::ZoltLinkSet fresh;
                fresh.title = QStringLiteral("新澜序链") + mark;
                wait(ZoltLinkServiceImpl::getInstance(b).createLinkSet(fresh));
                return waitUntil([&] {
                    const auto &cards = view->cards();
                    return std::any_of(cards.begin(), cards.end(),
                                       [&](ZoltLinkSetCard *c) { return c->controller().title() == *fresh.title; });
                });
            }
            }
            return false;
        };
        strip.entry = ZoltLinkSetCard::kEdit;
        // A new set keeps the other cards; a rename makes the set's card anew.
        strip.whileOpen = [change = strip.change] { return change(Change::otherDevice, kRounds); };
        strip.done = [this, setOn] {
            auto *dialog = shownDialogOf<CreateEditZoltLinkSetDialog>();
            if (!dialog)
                return false;
            savePicture(*dialog->window(), QStringLiteral("strip-menu-link-set-edit"));
            return dialog->titleField()->lineEdit()->text() == setOn(b)->title.value_or(QString());
        };
        strip.renameOutside = [this, setOn] {
            auto renamed = *setOn(b);
            renamed.title = QStringLiteral("读书清单 外");
            wait(ZoltLinkServiceImpl::getInstance(b).updateLinkSet(renamed));
            return *renamed.title;
        };
        strip.doneAfterRename = [this, setOn](const QString &name) {
            return renamesStored(
                shownField([](QWidget *top) -> QLineEdit * {
                    auto *host = qobject_cast<DesktopDialogHost *>(top);
                    auto *dialog = host ? qobject_cast<CreateEditZoltLinkSetDialog *>(host->dialog()) : nullptr;
                    return dialog ? dialog->titleField()->lineEdit() : nullptr;
                }),
                name, [&] { return setOn(b) ? setOn(b)->title.value_or(QString()) : QString(); },
                CreateEditZoltLinkSetDialog::kUpdate);
        };
        strip.deleteOutside = [this, setOn] {
            wait(ZoltLinkServiceImpl::getInstance(b).deleteLinkSet(setOn(b)->uuid.toString()));
        };
        strip.storedDeleted = [this, setOn] { return !setOn(b).has_value(); };
        return strip;
    }

    // A task made on A and received on B, with one item 起草, for the item panes.
    cloud_client::ZoltTaskNode taskWithItem()
    {
        cloud_client::ZoltTask task;
        task.name = QStringLiteral("发布新版");
        task.createTime = base::DateTime::now();
        wait(TaskServiceImpl::getInstance(a).createTask(task));
        cloud_client::ZoltTaskNode item;
        item.uuid = cloud_client::UuidValue::generate();
        item.taskId = task.uuid.toString();
        item.name = QStringLiteral("起草");
        wait(TaskServiceImpl::getInstance(a).createTaskNode(item));
        // Rows of each kind may arrive apart: the pages need the task too.
        EXPECT_TRUE(syncUntil(a, b, [&] {
            auto &tasks = TaskServiceImpl::getInstance(b);
            return wait(tasks.queryTask(task.uuid.toString())).has_value()
                   && !wait(tasks.queryTaskNodeListByTaskId(task.uuid.toString())).isEmpty();
        }));
        return item;
    }
    // The items of one task on A and on B.
    cloud_client::ZoltTaskNode itemOn(const QString &space, const cloud_client::ZoltTaskNode &item)
    {
        for (const auto &each : wait(TaskServiceImpl::getInstance(space).queryTaskNodeListByTaskId(*item.taskId)))
            if (each.uuid == item.uuid)
                return each;
        return {};
    }

    // The task cards: 整理季度目标's card, through its ⋮; 标记完成 completes the task as it is then.
    MenuStrip taskCards()
    {
        cloud_client::ZoltTask task;
        task.name = QStringLiteral("整理季度目标");
        task.createTime = base::DateTime::now();
        wait(TaskServiceImpl::getInstance(a).createTask(task));
        const QString id = task.uuid.toString();
        EXPECT_TRUE(syncUntil(a, b, [&] { return wait(TaskServiceImpl::getInstance(b).queryTask(id)).has_value(); }));
        wait(SpaceConfigService::instance().updateCurrentSpace(b));
        TaskController::clearCache();
        auto *controller = new TaskController(&TaskServiceImpl::getInstance(b));
        controller->viewType = TaskViewType::card;
        auto *page = new TaskPage(controller, QStringLiteral("/task"));
        controller->setParent(page);
        showOnB(page);
        const auto card = [this, id]() -> TaskCard * {
            for (TaskCard *each : window->findChildren<TaskCard *>())
                if (each->isVisible() && each->controller()->taskData
                    && each->controller()->taskData->value(QStringLiteral("uuid")).toString() == id)
                    return each;
            return nullptr;
        };
        const auto stored = [id](const QString &space) {
            return *wait(TaskServiceImpl::getInstance(space).queryTask(id));
        };
        const auto shows = [card](const QString &name) { return card() && card()->controller()->title() == name; };
        EXPECT_TRUE(waitUntil([&] { return card() != nullptr; }));
        MenuStrip strip;
        strip.open = [card] {
            return clickMore([&]() -> QWidget * { return card() ? card()->menuButton() : nullptr; });
        };
        // The name the task has last been given, which its completion keeps.
        auto named = std::make_shared<QString>(*task.name);
        strip.change = [this, controller, stored, shows, named](Change change, int round) {
            const QString mark = QString::number(round);
            QString name;
            if (change == Change::newItem) {
                cloud_client::ZoltTask made;
                made.name = name = QStringLiteral("新任务") + mark;
                made.createTime = base::DateTime::now();
                wait(TaskServiceImpl::getInstance(b).createTask(made));
            } else {
                const QString space = change == Change::otherDevice ? a : b;
                auto renamed = stored(space);
                renamed.name = name = *named = QStringLiteral("整理季度目标 ") + mark;
                wait(TaskServiceImpl::getInstance(space).updateTask(renamed));
                if (change == Change::otherDevice)
                    return receivedOnB([&] { return shows(name); });
            }
            // As the page's own dialogs do once they stored it.
            wait(controller->refresh());
            return waitUntil([&] {
                for (TaskCard *each : window->findChildren<TaskCard *>())
                    if (each->isVisible() && each->controller()->title() == name)
                        return true;
                return false;
            });
        };
        strip.entry = QStringLiteral("标记完成");
        // Completed, the task leaves the list of pending ones.
        strip.done = [this, stored, named] {
            return waitUntil([&] {
                const auto now = stored(b);
                return now.isCompleted && now.name == *named;
            });
        };
        // Completed, the task left the pending list: open again, it comes back.
        strip.showAgain = [this, controller, stored, card] {
            auto open = stored(b);
            open.isCompleted = false;
            wait(TaskServiceImpl::getInstance(b).updateTask(open));
            wait(controller->refresh());
            return waitUntil([&] { return card() != nullptr; });
        };
        strip.renameOutside = [this, id] {
            auto &tasks = TaskServiceImpl::getInstance(b);
            auto renamed = *wait(tasks.queryTask(id));
            renamed.name = QStringLiteral("整理季度目标 外");
            wait(tasks.updateTask(renamed));
            return *renamed.name;
        };
        strip.doneAfterRename = [this, id](const QString &name) {
            return waitUntil([&] {
                const auto now = wait(TaskServiceImpl::getInstance(b).queryTask(id));
                return now && now->isCompleted && now->name == name;
            });
        };
        strip.deleteOutside = [this, id] { wait(TaskServiceImpl::getInstance(b).deleteTask({id})); };
        strip.storedDeleted = [this, id] { return !wait(TaskServiceImpl::getInstance(b).queryTask(id)).has_value(); };
        return strip;
    }

    // The item tree of a task: 起草's row, through its ⋮.
    MenuStrip taskItemTree()
    {
        const auto item = taskWithItem();
        const QString id = item.uuid.toString();
        // The page takes the services of the space current as it is made.
        wait(SpaceConfigService::instance().updateCurrentSpace(b));
        auto *controller = new TaskNodeListController;
        auto *page = new TaskNodeListPage(controller, {});
        controller->setParent(page);
        showOnB(page, QSize(420, 560));
        wait(controller->setTask(wait(TaskServiceImpl::getInstance(b).queryTask(*item.taskId))));
        const auto row = [page, id]() -> TaskNodeWidget * {
            for (TaskNodeWidget *each : page->rows())
                if (each->node() && each->node()->uuid() == id && each->isVisible())
                    return each;
            return nullptr;
        };
        const auto shows = [row](const QString &name) { return row() && row()->node()->taskNode->name == name; };
        EXPECT_TRUE(waitUntil([&] { return row() != nullptr; }));
        MenuStrip strip;
        strip.open = [row] { return clickMore([&]() -> QWidget * { return row() ? row()->moreButton() : nullptr; }); };
        strip.change = [this, controller, item, id, shows](Change change, int round) {
            const QString mark = QString::number(round);
            switch (change) {
            case Change::rename: {
                const QString name = QStringLiteral("起草 B") + mark;
                wait(controller->rename(controller->findNode(id), name));
                return waitUntil([&] { return shows(name); });
            }
            case Change::newItem: {
                const QString name = QStringLiteral("新任务项") + mark;
                wait(controller->createTaskNode(nullptr, name));
                return waitUntil([&] {
                    return std::any_of(controller->visibleNodes.begin(), controller->visibleNodes.end(),
                                       [&](const TaskTreeNodePtr &n) { return n->taskNode->name == name; });
                });
            }
            case Change::otherDevice: {
                auto renamed = itemOn(a, item);
                renamed.name = QStringLiteral("起草 A") + mark;
                wait(TaskServiceImpl::getInstance(a).updateTaskNode(renamed));
                return receivedOnB([&] { return shows(*renamed.name); });
            }
            }
            return false;
        };
        strip.entry = task_node_text::kRename;
        strip.done = [this, item] {
            return dialogFieldHolds(&TaskNodeNameDialog::field, QStringLiteral("strip-menu-task-item-rename"),
                                    [&] { return itemOn(b, item).name.value_or(QString()); });
        };
        strip.renameOutside = [this, item] {
            auto renamed = itemOn(b, item);
            renamed.name = QStringLiteral("起草 外");
            wait(TaskServiceImpl::getInstance(b).updateTaskNode(renamed));
            return *renamed.name;
        };
        strip.doneAfterRename = [this, item](const QString &name) {
            return renamesStored(shownField([](QWidget *top) {
                                     auto *host = qobject_cast<DesktopDialogHost *>(top);
                                     return host ? TaskNodeNameDialog::field(host) : nullptr;
                                 }),
                                 name, [&] { return itemOn(b, item).name.value_or(QString()); });
        };
        strip.deleteOutside = [this, item] {
            wait(TaskServiceImpl::getInstance(b).deleteTaskNodeList({item.uuid.toString()}));
        };
        strip.storedDeleted = [this, item] { return itemOn(b, item).uuid != item.uuid; };
        return strip;
    }

    // The item's issues: 谁来验收？'s row, through its ⋮.
    MenuStrip taskIssues()
    {
        const auto item = taskWithItem();
        cloud_client::ZoltTaskNodeIssue issue;
        issue.uuid = cloud_client::UuidValue::generate();
        issue.taskNodeId = item.uuid.toString();
        issue.title = QStringLiteral("谁来验收？");
        wait(TaskServiceImpl::getInstance(a).createTaskIssue(issue));
        const QString id = issue.uuid.toString();
        const auto issueOn = [item, id](const QString &space) {
            return withId(wait(TaskServiceImpl::getInstance(space).queryTaskIssue(item.uuid.toString())), id);
        };
        EXPECT_TRUE(syncUntil(a, b, [&] { return issueOn(b).has_value(); }));
        wait(SpaceConfigService::instance().updateCurrentSpace(b));
        auto *controller = new TaskNodeIssueController;
        auto *view = new TaskNodeIssueView(controller);
        controller->setParent(view);
        showOnB(view, QSize(860, 560));
        controller->openTaskNode(item, 1);
        const auto row = [view, id] { return shownWithId(view->rows(), id, std::mem_fn(&TaskIssueRow::issue)); };
        const auto shows = [row](const QString &title) { return row() && row()->issue().title == title; };
        EXPECT_TRUE(waitUntil([&] { return row() != nullptr; }));
        MenuStrip strip;
        strip.open = [row] { return clickMore([&]() -> QWidget * { return row() ? row()->moreButton() : nullptr; }); };
        strip.change = [this, controller, view, issueOn, shows, item](Change change, int round) {
            const QString mark = QString::number(round);
            switch (change) {
            case Change::rename: {
                const QString title = QStringLiteral("谁来验收？B") + mark;
                wait(controller->updateTitle(*issueOn(b), title));
                return waitUntil([&] { return shows(title); });
            }
            case Change::newItem: {
                const int before = int(view->rows().size());
                controller->setInputText(QStringLiteral("新问题") + mark);
                wait(controller->addIssueText());
                return waitUntil([&] { return int(view->rows().size()) == before + 1; });
            }
            case Change::otherDevice: {
                auto renamed = *issueOn(a);
                renamed.title = QStringLiteral("谁来验收？A") + mark;
                wait(TaskServiceImpl::getInstance(a).updateTaskIssue(renamed));
                return syncUntil(a, b, [&] { return shows(*renamed.title); });
            }
            }
            return false;
        };
        strip.entry = task_note_text::kEdit;
        strip.done = [this, issueOn] {
            return dialogFieldHolds(&TaskIssueTitleDialog::field, QStringLiteral("strip-menu-task-issue-edit"),
                                    [&] { return issueOn(b)->title.value_or(QString()); });
        };
        strip.renameOutside = [this, issueOn] {
            auto renamed = *issueOn(b);
            renamed.title = QStringLiteral("谁来验收？外");
            wait(TaskServiceImpl::getInstance(b).updateTaskIssue(renamed));
            return *renamed.title;
        };
        strip.doneAfterRename = [this, issueOn](const QString &name) {
            return renamesStored(shownField([](QWidget *top) {
                                     auto *host = qobject_cast<DesktopDialogHost *>(top);
                                     return host ? TaskIssueTitleDialog::field(host) : nullptr;
                                 }),
                                 name, [&] { return issueOn(b) ? issueOn(b)->title.value_or(QString()) : QString(); });
        };
        strip.deleteOutside = [this, issueOn] {
            wait(TaskServiceImpl::getInstance(b).deleteTaskIssue(issueOn(b)->uuid.toString()));
        };
        strip.storedDeleted = [this, issueOn] { return !issueOn(b).has_value(); };
        return strip;
    }

    // The item's links: 设计稿's row, through its ⋮.
    MenuStrip taskLinks()
    {
        const auto item = taskWithItem();
        cloud_client::ZoltTaskNodeLink link;
        link.uuid = cloud_client::UuidValue::generate();
        link.taskNodeId = item.uuid.toString();
        link.title = QStringLiteral("设计稿");
        link.link = QStringLiteral("https://example.com/design");
        wait(TaskServiceImpl::getInstance(a).createTaskLink(link));
        const QString id = link.uuid.toString();
        const auto linkOn = [item, id](const QString &space) {
            return withId(wait(TaskServiceImpl::getInstance(space).queryTaskLink(item.uuid.toString())), id);
        };
        EXPECT_TRUE(syncUntil(a, b, [&] { return linkOn(b).has_value(); }));
        wait(SpaceConfigService::instance().updateCurrentSpace(b));
        auto *controller = new TaskNodeLinkController;
        auto *view = new TaskNodeLinkView(controller);
        controller->setParent(view);
        showOnB(view, QSize(860, 560));
        controller->openTaskNode(item, 1);
        const auto row = [view, id] { return shownWithId(view->rows(), id, std::mem_fn(&TaskNodeLinkRow::link)); };
        const auto shows = [row](const QString &title) { return row() && row()->link().title == title; };
        EXPECT_TRUE(waitUntil([&] { return row() != nullptr; }));
        auto generation = std::make_shared<quint64>(1);
        MenuStrip strip;
        strip.open = [row] { return clickMore([&]() -> QWidget * { return row() ? row()->moreButton() : nullptr; }); };
        strip.change = [this, controller, view, linkOn, shows, item, generation](Change change, int round) {
            const QString mark = QString::number(round);
            switch (change) {
            case Change::rename: {
                // As its edit dialog's save does.
                auto renamed = *linkOn(b);
                renamed.title = QStringLiteral("设计稿 B") + mark;
                wait(controller->updateTaskNodeLink(renamed));
                return waitUntil([&] { return shows(*renamed.title); });
            }
            case Change::newItem: {
                const int before = int(view->rows().size());
                controller->setTitleInput(QStringLiteral("新链接") + mark);
                controller->setAddressInput(QStringLiteral("https://example.com/") + mark);
                wait(controller->addLink());
                return waitUntil([&] { return int(view->rows().size()) == before + 1; });
            }
            case Change::otherDevice: {
                // A renames it; the pane shows it once the item is opened again.
                auto renamed = *linkOn(a);
                renamed.title = QStringLiteral("设计稿 A") + mark;
                wait(TaskServiceImpl::getInstance(a).updateTaskLink(renamed));
                if (!syncUntil(a, b, [&] { return linkOn(b) && linkOn(b)->title == renamed.title; }))
                    return false;
                controller->openTaskNode(item, ++*generation);
                return waitUntil([&] { return shows(*renamed.title); });
            }
            }
            return false;
        };
        strip.entry = task_node_link_text::kEdit;
        strip.done = [this, linkOn] {
            return dialogFieldHolds(&TaskNodeLinkEditDialog::titleField, QStringLiteral("strip-menu-task-link-edit"),
                                    [&] { return linkOn(b)->title.value_or(QString()); });
        };
        strip.renameOutside = [this, linkOn] {
            auto renamed = *linkOn(b);
            renamed.title = QStringLiteral("设计稿 外");
            wait(TaskServiceImpl::getInstance(b).updateTaskLink(renamed));
            return *renamed.title;
        };
        strip.doneAfterRename = [this, linkOn](const QString &name) {
            const QString address = linkOn(b)->link.value_or(QString());
            return renamesStored(
                       shownField([](QWidget *top) {
                           auto *host = qobject_cast<DesktopDialogHost *>(top);
                           return host ? TaskNodeLinkEditDialog::titleField(host) : nullptr;
                       }),
                       name, [&] { return linkOn(b) ? linkOn(b)->title.value_or(QString()) : QString(); },
                       task_node_link_text::kConfirm)
                   && linkOn(b)->link == address;
        };
        strip.deleteOutside = [this, linkOn] {
            wait(TaskServiceImpl::getInstance(b).deleteTaskLink(linkOn(b)->uuid.toString()));
        };
        strip.storedDeleted = [this, linkOn] { return !linkOn(b).has_value(); };
        return strip;
    }

    // The item's files: 发布说明.txt's tile, through its ⋮. The pane reads its files as the
    // item opens: each change shows once the item is opened again.
    MenuStrip taskFiles()
    {
        const auto item = taskWithItem();
        cloud_client::ZoltTaskNodeFile file;
        file.uuid = cloud_client::UuidValue::generate();
        file.taskNodeId = item.uuid.toString();
        file.fileName = QStringLiteral("发布说明.txt");
        wait(TaskServiceImpl::getInstance(a).createTaskFile(file));
        const QString id = file.uuid.toString();
        const auto fileOn = [item, id](const QString &space) {
            return withId(wait(TaskServiceImpl::getInstance(space).queryTaskFile(item.uuid.toString(), false)), id);
        };
        EXPECT_TRUE(syncUntil(a, b, [&] { return fileOn(b).has_value(); }));
        wait(SpaceConfigService::instance().updateCurrentSpace(b));
        auto *controller = new TaskNodeFileController;
        auto *view = new TaskNodeFileView(controller);
        controller->setParent(view);
        showOnB(view, QSize(860, 560));
        auto generation = std::make_shared<quint64>(0);
        const auto reopen = [controller, item, generation] { controller->openTaskNode(item, ++*generation); };
        reopen();
        const auto tile = [view, id] { return shownWithId(view->tiles(), id, std::mem_fn(&FileItemWidget::file)); };
        const auto shows = [tile](const QString &name) { return tile() && tile()->file().fileName == name; };
        EXPECT_TRUE(waitUntil([&] { return tile() != nullptr; }));
        MenuStrip strip;
        strip.open = [tile] {
            return clickMore([&]() -> QWidget * { return tile() ? tile()->moreButton() : nullptr; });
        };
        strip.change = [this, view, item, fileOn, shows, reopen](Change change, int round) {
            const QString mark = QString::number(round);
            switch (change) {
            case Change::rename:
            case Change::otherDevice: {
                const QString space = change == Change::rename ? b : a;
                auto renamed = *fileOn(space);
                renamed.fileName = QStringLiteral("发布说明 ") + (change == Change::rename ? u'B' : u'A') + mark
                                   + QStringLiteral(".txt");
                wait(TaskServiceImpl::getInstance(space).updateTaskFile(renamed));
                if (change == Change::otherDevice
                    && !syncUntil(a, b, [&] { return fileOn(b) && fileOn(b)->fileName == renamed.fileName; }))
                    return false;
                reopen();
                return waitUntil([&] { return shows(*renamed.fileName); });
            }
            case Change::newItem: {
                const int before = int(view->tiles().size());
                cloud_client::ZoltTaskNodeFile fresh;
                fresh.uuid = cloud_client::UuidValue::generate();
                fresh.taskNodeId = item.uuid.toString();
                fresh.fileName = QStringLiteral("附件") + mark + QStringLiteral(".txt");
                wait(TaskServiceImpl::getInstance(b).createTaskFile(fresh));
                reopen();
                return waitUntil([&] { return int(view->tiles().size()) == before + 1; });
            }
            }
            return false;
        };
        strip.entry = task_node_file_text::kRename;
        strip.done = [this, fileOn] {
            return dialogFieldHolds(&TaskNodeFileDialogs::renameField, QStringLiteral("strip-menu-task-file-rename"),
                                    [&] { return fileOn(b)->fileName.value_or(QString()); });
        };
        strip.renameOutside = [this, fileOn] {
            auto renamed = *fileOn(b);
            renamed.fileName = QStringLiteral("发布说明 外");
            wait(TaskServiceImpl::getInstance(b).updateTaskFile(renamed));
            return *renamed.fileName;
        };
        strip.doneAfterRename = [this, fileOn](const QString &name) {
            return renamesStored(shownField([](QWidget *top) {
                                     auto *host = qobject_cast<DesktopDialogHost *>(top);
                                     return host ? TaskNodeFileDialogs::renameField(host) : nullptr;
                                 }),
                                 name, [&] { return fileOn(b) ? fileOn(b)->fileName.value_or(QString()) : QString(); });
        };
        strip.deleteOutside = [this, fileOn] {
            wait(TaskServiceImpl::getInstance(b).deleteTaskFile(fileOn(b)->uuid.toString()));
        };
        strip.storedDeleted = [this, fileOn] { return !fileOn(b).has_value(); };
        return strip;
    }

    // The phone's task page: 起草's row, whose tap opens its menu.
    MenuStrip phoneTaskItems()
    {
        const auto item = taskWithItem();
        const QString id = item.uuid.toString();
        const QString route = QStringLiteral("/mobile/task/detail/") + *item.taskId;
        showRouterOnB(route);
        window->resize(390, 844);
        Routes::webRouter().goTo(route);
        const auto page = [] {
            return qobject_cast<MobileTaskDetailPage *>(Routes::webRouter().view()->currentWidget());
        };
        const auto row = [page, id]() -> MobileTaskItemRow * {
            for (MobileTaskItemRow *each : page() ? page()->rows() : QList<MobileTaskItemRow *>())
                if (each->node() && each->node()->uuid() == id && each->isVisible())
                    return each;
            return nullptr;
        };
        const auto shows = [row](const QString &name) { return row() && row()->node()->taskNode->name == name; };
        EXPECT_TRUE(waitUntil([&] { return row() != nullptr; }, 20000));
        MenuStrip strip;
        strip.open = [row] {
            return onceShown(row, [](QWidget *at) { QTest::mouseClick(at, Qt::LeftButton, {}, at->rect().center()); });
        };
        strip.change = [this, page, item, id, shows](Change change, int round) {
            const QString mark = QString::number(round);
            TaskNodeListController *tree = page() ? page()->taskNodeList() : nullptr;
            if (!tree)
                return false;
            switch (change) {
            case Change::rename: {
                const QString name = QStringLiteral("起草 B") + mark;
                wait(tree->rename(tree->findNode(id), name));
                return waitUntil([&] { return shows(name); });
            }
            case Change::newItem: {
                const QString name = QStringLiteral("新任务项") + mark;
                wait(tree->createTaskNode(nullptr, name));
                return waitUntil([&] {
                    const auto rows = page()->rows();
                    return std::any_of(rows.begin(), rows.end(), [&](MobileTaskItemRow *r) {
                        return r->isVisible() && r->node() && r->node()->taskNode->name == name;
                    });
                });
            }
            case Change::otherDevice: {
                auto renamed = itemOn(a, item);
                renamed.name = QStringLiteral("起草 A") + mark;
                wait(TaskServiceImpl::getInstance(a).updateTaskNode(renamed));
                return receivedOnB([&] { return shows(*renamed.name); });
            }
            }
            return false;
        };
        strip.entry = mobile_task_item_text::kMenuRename;
        strip.done = [this, item] {
            QLineEdit *field = nullptr;
            DesktopDialogHost *host = shownHost([&](DesktopDialogHost *h) {
                field = h->findChild<QLineEdit *>();
                return field != nullptr;
            });
            if (!host)
                return false;
            savePicture(*host, QStringLiteral("strip-menu-phone-task-item-rename"));
            return field->text() == itemOn(b, item).name.value_or(QString());
        };
        strip.renameOutside = [this, item] {
            auto renamed = itemOn(b, item);
            renamed.name = QStringLiteral("起草 外");
            wait(TaskServiceImpl::getInstance(b).updateTaskNode(renamed));
            return *renamed.name;
        };
        strip.doneAfterRename = [this, item](const QString &name) {
            return renamesStored(shownField([](QWidget *top) {
                                     auto *host = qobject_cast<DesktopDialogHost *>(top);
                                     return host && !qobject_cast<BottomSheetHost *>(host)
                                                ? host->findChild<QLineEdit *>()
                                                : nullptr;
                                 }),
                                 name, [&] { return itemOn(b, item).name.value_or(QString()); });
        };
        strip.deleteOutside = [this, item] {
            wait(TaskServiceImpl::getInstance(b).deleteTaskNodeList({item.uuid.toString()}));
        };
        strip.storedDeleted = [this, item] { return itemOn(b, item).uuid != item.uuid; };
        return strip;
    }

    // The phone's folder page: 周报's row in its document tree, whose ⋮ opens a sheet.
    MenuStrip phoneDocTree()
    {
        const auto node = makeDocOnA(QStringLiteral("第一行"));
        const QString id = node.uuid.toString();
        const QString route = QStringLiteral("/mobile/doc/group/") + node.docGroupId.value_or(QString());
        showRouterOnB(route);
        window->resize(390, 844);
        Routes::webRouter().goTo(route);
        const auto page = []() -> MobileDocGroupView * {
            QWidget *shown = Routes::webRouter().view()->currentWidget();
            auto *view = qobject_cast<MobileDocGroupView *>(shown);
            return view ? view : shown ? shown->findChild<MobileDocGroupView *>() : nullptr;
        };
        const auto row = [page, id]() -> MobileDocTreeNodeWidget * {
            if (!page() || !page()->treeView())
                return nullptr;
            page()->treeView()->flush();
            MobileDocTreeNodeWidget *found = page()->treeView()->nodeRow(id);
            return found && found->isVisible() ? found : nullptr;
        };
        const auto shows = [row](const QString &title) { return row() && row()->node()->docNode->title == title; };
        EXPECT_TRUE(waitUntil(
            [&] {
            // The tree shows beside a document the page opened on its own.
            if (page() && !page()->controller()->treeVisible() && page()->toggleButton()->isVisible())
                QTest::mouseClick(page()->toggleButton(), Qt::LeftButton);
            return row() != nullptr;
            },
            20000));
        MenuStrip strip;
        strip.open = [row] { return clickMore([&]() -> QWidget * { return row() ? row()->moreButton() : nullptr; }); };
        strip.change = [this, node, id, shows, page](Change change, int round) {
            const QString mark = QString::number(round);
            switch (change) {
            case Change::rename:
            case Change::otherDevice: {
                const QString space = change == Change::rename ? b : a;
                auto renamed = *wait(docsOf(space).queryNode(id));
                renamed.title = QStringLiteral("周报 ") + (change == Change::rename ? u'B' : u'A') + mark;
                wait(docsOf(space).updateDocNode(renamed));
                if (change == Change::otherDevice)
                    return syncUntil(a, b, [&] { return shows(*renamed.title); });
                return waitUntil([&] { return shows(*renamed.title); });
            }
            case Change::newItem: {
                cloud_client::DuvuZirNode made;
                made.title = QStringLiteral("新文档") + mark;
                made.docRepoId = node.docRepoId;
                made.docGroupId = node.docGroupId;
                made.orderIndex = 10 + round;
                wait(docsOf(b).createDocNode(made));
                return waitUntil([&] {
                    page()->treeView()->flush();
                    return page()->treeView()->nodeRow(made.uuid.toString()) != nullptr;
                });
            }
            }
            return false;
        };
        strip.entry = MobileDocTreeTexts::kRename;
        // A new document builds the tree anew; then the other device renames this one in it.
        strip.whileOpen = [change = strip.change] {
            return change(Change::newItem, kRounds) && change(Change::otherDevice, kRounds);
        };
        strip.sheetEntry = [](const QString &text) -> QWidget * {
            for (QWidget *each : QApplication::allWidgets())
                if (auto *host = qobject_cast<BottomSheetHost *>(each); host && host->isVisible())
                    if (auto *sheet = qobject_cast<MobileActionSheet *>(host->dialog()))
                        for (MobileActionSheetRow *entry : sheet->rows())
                            if (entry->text() == text && entry->isVisible())
                                return entry;
            return nullptr;
        };
        strip.done = [this, id] {
            QLineEdit *field = nullptr;
            DesktopDialogHost *host = shownHost([&](DesktopDialogHost *h) {
                field = qobject_cast<BottomSheetHost *>(h) ? nullptr : h->findChild<QLineEdit *>();
                return field != nullptr;
            });
            if (!host)
                return false;
            savePicture(*host, QStringLiteral("strip-menu-phone-doc-tree-rename"));
            return field->text() == wait(docsOf(b).queryNode(id))->title.value_or(QString());
        };
        strip.renameOutside = [this, id] {
            auto renamed = *wait(docsOf(b).queryNode(id));
            renamed.title = QStringLiteral("周报 外");
            wait(docsOf(b).updateDocNode(renamed));
            return *renamed.title;
        };
        strip.doneAfterRename = [this, id](const QString &name) {
            return renamesStored(shownField([](QWidget *top) -> QLineEdit * {
                                     auto *host = qobject_cast<DesktopDialogHost *>(top);
                                     return host && !qobject_cast<BottomSheetHost *>(host)
                                                ? host->findChild<QLineEdit *>()
                                                : nullptr;
                                 }),
                                 name, [&] {
                                     const auto now = wait(docsOf(b).queryNode(id));
                                     return now ? now->title.value_or(QString()) : QString();
                                 });
        };
        strip.deleteOutside = [this, id] { wait(docsOf(b).deleteDocNode(*wait(docsOf(b).queryNode(id)))); };
        strip.storedDeleted = [this, id] { return !wait(docsOf(b).queryNode(id)).has_value(); };
        return strip;
    }
};

// Then, with the menu open, another writer renames the item, and the choice changes only
// what it changes on the item as stored; another deletes it, and the choice says so and
// brings nothing back.
TEST_P(SpaceStripMenusTest, TheMenuOpensAgainAfterEachRebuildAndItsChoiceActsOnItsItem)
{
    MenuStrip strip;
    QString picture;
    switch (GetParam()) {
    case SpaceStrip::noteTabs:
        strip = noteTabs();
        picture = QStringLiteral("strip-menu-note-tab");
        break;
    case SpaceStrip::backgroundNoteTab:
        strip = noteTabs(true);
        picture = QStringLiteral("strip-menu-background-note-tab");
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
    case SpaceStrip::taskCards:
        strip = taskCards();
        picture = QStringLiteral("strip-menu-task-cards");
        break;
    case SpaceStrip::taskItemTree:
        strip = taskItemTree();
        picture = QStringLiteral("strip-menu-task-item-tree");
        break;
    case SpaceStrip::taskIssues:
        strip = taskIssues();
        picture = QStringLiteral("strip-menu-task-issues");
        break;
    case SpaceStrip::taskLinks:
        strip = taskLinks();
        picture = QStringLiteral("strip-menu-task-links");
        break;
    case SpaceStrip::taskFiles:
        strip = taskFiles();
        picture = QStringLiteral("strip-menu-task-files");
        break;
    case SpaceStrip::tagCards:
        strip = tagCards();
        picture = QStringLiteral("strip-menu-tag-cards");
        break;
    case SpaceStrip::linkSetCards:
        strip = linkSetCards();
        picture = QStringLiteral("strip-menu-link-set-cards");
        break;
    case SpaceStrip::phoneTaskItems:
        strip = phoneTaskItems();
        picture = QStringLiteral("strip-menu-phone-task-items");
        break;
    case SpaceStrip::phoneDocTree:
        strip = phoneDocTree();
        picture = QStringLiteral("strip-menu-phone-doc-tree");
        break;
    }
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(window);
    runRounds(strip, window.get(), picture, [this](const QString &name) { savePicture(*window, name); });
    if (HasFatalFailure())
        return;
    dismissDialogs();
    waitUntil([] { return content::runningDetached() == 0; });
    runOutsideWrites(strip, window.get());
    // The second device's strip also took what it changed in the last round.
    if (GetParam() == SpaceStrip::noteTabs || GetParam() == SpaceStrip::backgroundNoteTab
        || GetParam() == SpaceStrip::docTabs || GetParam() == SpaceStrip::taskCards)
        savePicture(*window, picture + QStringLiteral("-after"));
}

INSTANTIATE_TEST_SUITE_P(Strips, SpaceStripMenusTest,
                         ::testing::Values(SpaceStrip::noteTabs, SpaceStrip::backgroundNoteTab, SpaceStrip::docTabs,
                                           SpaceStrip::docTree, SpaceStrip::taskList, SpaceStrip::taskCards,
                                           SpaceStrip::taskItemTree, SpaceStrip::taskIssues, SpaceStrip::taskLinks,
                                           SpaceStrip::taskFiles, SpaceStrip::tagCards, SpaceStrip::linkSetCards,
                                           SpaceStrip::phoneTaskItems, SpaceStrip::phoneDocTree),
                         [](const auto &info) {
    switch (info.param) {
    case SpaceStrip::taskCards: return "TaskCards";
    case SpaceStrip::taskItemTree: return "TaskItemTree";
    case SpaceStrip::taskIssues: return "TaskIssues";
    case SpaceStrip::taskLinks: return "TaskLinks";
    case SpaceStrip::taskFiles: return "TaskFiles";
    case SpaceStrip::tagCards: return "TagCards";
    case SpaceStrip::linkSetCards: return "LinkSetCards";
    case SpaceStrip::phoneTaskItems: return "PhoneTaskItems";
    case SpaceStrip::phoneDocTree: return "PhoneDocTree";
    case SpaceStrip::noteTabs: return "NoteTabs";
    case SpaceStrip::backgroundNoteTab: return "BackgroundNoteTab";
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
    // At the pointer.
    strip.open = [&] {
        return onceShown([&] { return item(page); },
                         [&](QWidget *at) {
            QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(40, at->height() / 2),
                                    at->mapToGlobal(QPoint(40, at->height() / 2)));
            QApplication::sendEvent(at, &press);
            *strip.corner = press.globalPos();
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
    if (HasFatalFailure())
        return;
    dismissDialogs();
    waitUntil([] { return content::runningDetached() == 0; });

    // Another writer of the device (as the MCP server writes) renames or deletes the chat or
    // the employee while its menu is open.
    if (GetParam() == AgentList::chats) {
        // The pinned chat is listed apart: back among the others, unpinned, as the rounds found it.
        strip.showAgain = [&] {
            if (auto stored = session(kFirst); stored && stored->isPinned) {
                stored->isPinned = 0;
                stored->updateTime = QDateTime::currentMSecsSinceEpoch();
                wait(agent::SessionManagerImpl::getInstance(a).save(*stored));
            }
            return waitUntil([&] { return item(page) && item(page)->isVisible(); }, 10000);
        };
        strip.renameOutside = [&] {
            const QString name = QStringLiteral("周报会话外改");
            auto stored = session(kFirst);
            EXPECT_TRUE(stored);
            if (!stored)
                return name;
            stored->title = name;
            stored->updateTime = QDateTime::currentMSecsSinceEpoch();
            wait(agent::SessionManagerImpl::getInstance(a).save(*stored));
            return name;
        };
        strip.doneAfterRename = [&](const QString &name) {
            return waitUntil([&] {
                const auto stored = session(kFirst);
                return stored && stored->isPinned == 1 && stored->title == name;
            });
        };
        strip.deleteOutside = [&] { wait(agent::SessionManagerImpl::getInstance(a).deleteSession(kFirst)); };
        strip.storedDeleted = [&] { return !session(kFirst) || session(kFirst)->isEffectivelyDeleted(); };
    } else {
        strip.showAgain = [&] {
            if (!stored(a, kFirst))
                storeConversation(kFirst, QStringLiteral("周报助手"), 1, QDateTime::currentMSecsSinceEpoch() - 5000);
            return waitUntil([&] { return item(page) && item(page)->isVisible(); }, 10000);
        };
        strip.renameOutside = [&] {
            const QString name = QStringLiteral("周报助手外改");
            storeEmployee(a, kFirst, name, QStringLiteral("负责周报"));
            return name;
        };
        // The one change of 删除 is the deletion, whatever the name is now.
        strip.doneAfterRename = [&](const QString &) {
            return waitUntil([&] { return !stored(a, kFirst).has_value(); });
        };
        strip.deleteOutside = [&] { wait(agent::EmployeeManagerImpl::getInstance(a).deleteEmployee(kFirst)); };
        strip.choiceDeletes = true;
        strip.storedDeleted = [&] { return !stored(a, kFirst).has_value(); };
    }
    runOutsideWrites(strip, &window);
}

INSTANTIATE_TEST_SUITE_P(Lists, AgentListMenusTest, ::testing::Values(AgentList::chats, AgentList::employees),
                         [](const auto &info) { return info.param == AgentList::chats ? "Chats" : "Employees"; });

} // namespace
} // namespace tavrio::test
