/*
 * Checks the return of the keyboard for popups that need a setup of their own: a note's tab, a
 * mind map, ZIP export, framed pages, a repository, the terminal, an account, the update notice
 * and the sync list. otherPageDoors() holds the doors of all these setups in one table, and each
 * test prepares its data, opens a route and runs just the rows it picks with only(). Doors inside
 * a dialog need that dialog open first, which openDialog() and closeDialog() do with a stack.
 * Tests that install local fakes close the app before those fakes are destroyed.
 */
#include "app/route/app_router.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/version/app_version_service.h"
#include "app/startup/update_dialog_scheduler.h"
#include "app/tests/fakes/fake_version_service.h"
#include "app/service/user/account_flow_rules.h"
#include "app/service/user/account_flows.h"
#include "app/service/user/cloud_config_store.h"
#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/tests/widgets/shell/fake_sync_queue.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/image_select_dialog.h"
#include "app/view/desktop/note/note_card.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/note_sidebar_view.h"
#include "app/view/desktop/note/note_tab_view.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mind_content_view.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"
#include "app/view/desktop/terminal/terminal_view.h"
#include "app/view/desktop/user/user_info_controller.h"
#include "app/view/desktop/user/user_info_dialog.h"
#include "app/view/desktop/user/user_info_texts.h"
#include "app/view/desktop/user/user_popup_view.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/popup/popup_window_widget.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/nav/window_drag_to_move_area.h"
#include "base/testing/wait.h"
#include "cloud_client/src/user_service.h"
#include "cloud_client/tests/fakes/fake_cloud_server.h"
#include "app/service/file/zolt_file_service.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "app/widgets/status_bar/sync_list_popup_controller.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace tavrio::test::doors {

namespace {

// The dialog on top of the app's window.
DesktopDialogHost *topDialog()
{
    // The first visible dialog is taken, and a later one replaces it only if it is the active
    // window. With A and B visible and B active, the result is B in whichever order they are
    // listed; with neither active it is the first listed. Null means no dialog is shown.
    DesktopDialogHost *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            if (!found || host->isActiveWindow())
                found = host;
    return found;
}

// `in` receives the fixture, so a door can search the app's window, the active dialog or a card,
// and it is evaluated at each press. The mouse button can be chosen as well.
std::function<QWidget *(AppDoorsTest &)> pressInOtherPage(std::function<QWidget *(AppDoorsTest &)> in, const QString &name,
                                                 QStringList entries = {}, Qt::MouseButton button = Qt::LeftButton)
{
    return [in, name, entries, button](AppDoorsTest &t) {
        QPointer<QWidget> control = named(in(t), name);
        click(control, {}, button);
        if (!entries.isEmpty())
            choose(entries);
        return control.data();
    };
}

// Scope for controls that sit in the app's own window, for use as the first argument of
// pressInOtherPage().
QWidget *inWindow(AppDoorsTest &t)
{
    return t.root.get();
}

// The dialog or window that has the keys.
QWidget *inDialog(AppDoorsTest &)
{
    // Depends on window activation: the dialog must already be active when the door is pressed,
    // which openDialog() waits for. It is null when no window of the application is active.
    return QApplication::activeWindow();
}

NoteDetailPage *notePage()
{
    return qobject_cast<NoteDetailPage *>(Routes::webRouter().currentPage());
}

ZoltRichContentView *noteView()
{
    return notePage() && notePage()->currentHost() ? notePage()->currentHost()->view() : nullptr;
}

editor::YsEditController *noteEditor()
{
    return notePage() && notePage()->currentHost() && notePage()->currentHost()->controller()
               ? notePage()->currentHost()->controller()->editController()
               : nullptr;
}

// Null also while the host is still being made, so the map test polls it before it uses the
// canvas.
ZoltMindContentView *mapView()
{
    return notePage() && notePage()->currentHost() ? notePage()->currentHost()->mindView() : nullptr;
}

// The note list's card of the note titled `title`.
std::function<QWidget *(AppDoorsTest &)> onCard(const QString &title)
{
    return [title](AppDoorsTest &) -> QWidget * {
        NoteCard *card = nullptr;
        // The cards are read anew on each look, and hidden cards or ones without a title label are
        // passed over. The loop does not stop at a match, so among visible cards with the same
        // title the last one is taken; the tests give their notes different titles.
        waitUntil([&] {
            for (NoteCard *c : notePage()->sidebarView()->cards())
                if (c->isVisible() && c->titleLabel() && c->titleLabel()->text() == title)
                    card = c;
            return card != nullptr;
        });
        return card;
    };
}

// The tab is found by the note's title, so a test that runs this door has to open a note titled
// 第一篇.
QWidget *rightClickOnTheTab(AppDoorsTest &t)
{
    NoteTabView *tabs = nullptr;
    waitUntil([&] { return (tabs = t.root->findChild<NoteTabView *>()) && tabs->isVisible(); });
    QWidget *frame = tabs ? named(tabs, QStringLiteral("第一篇")) : nullptr;
    // EXPECT and not ASSERT, because the function returns a value and gtest's fatal assertions
    // only fit void functions.
    EXPECT_TRUE(frame) << "no tab of the open note";
    QPointer<QWidget> pressed = frame;
    click(frame, {}, Qt::RightButton);
    return pressed.data();
}

QWidget *rightClickOnTheBar(AppDoorsTest &t)
{
    WindowDragToMoveArea *area = nullptr;
    waitUntil([&] { return (area = t.root->findChild<WindowDragToMoveArea *>()) && area->isVisible(); });
    // Held by a QPointer because the right click runs events that may delete the area; the result
    // is then null.
    QPointer<QWidget> pressed = area;
    click(area, {}, Qt::RightButton);
    return pressed.data();
}

// A field as the place of the keys; its text is "hello world" with the caret after "hello".
KeysPlace fieldKeys(AppDoorsTest &, QLineEdit *field)
{
    EXPECT_TRUE(field) << "no field";
    // A missing field is reported above and yields an empty KeysPlace, so the null pointer never
    // reaches lineEditKeys().
    return field ? AppDoorsTest::lineEditKeys(field) : KeysPlace{};
}

QString opener(const char *file, const char *place)
{
    return QString::fromUtf8(file) + u' ' + QString::fromUtf8(place);
}

} // namespace

// One table for several pages: no test could open all of its rows in one state, so it is used
// through only().
const DoorTable &otherPageDoors()
{
    // After the id, the source place and the opening function, a row may name its own ways of
    // closing, as start_up_update does, and a step that prepares the opening, as sync_file_info
    // does to get the list shown first.
    static const DoorTable doors{
        {"note_tab_menu",
         {opener("app/view/desktop/note/note_menu_entries.cpp", "showNoteMenuAt › showMouseDropMenu")},
         rightClickOnTheTab,
         {},
         {},
         false,
         true},
        {"map_card_picture",
         {opener("app/view/desktop/note/note_mixin.cpp", "NoteMixin::saveBytes › FileDialogService::saveFile")},
         [](AppDoorsTest &t) {
        // onCard() only builds the search; the second pair of parentheses runs it. The card is
        // thus found at each opening, and 更多 is searched inside that card alone.
        QPointer<QWidget> more = named(onCard(QStringLiteral("导图"))(t), QStringLiteral("更多"));
        click(more);
        choose({QStringLiteral("导出"), QStringLiteral("导出为图片")});
        return more.data();
         }},
        {"map_picture_file",
         {opener("app/view/desktop/note/image_select_dialog.cpp",
                 "ImageSelectDialog::pickFile › FileDialogService::openFile")},
         pressInOtherPage(inDialog, ImageSelectDialog::kPickFile)},
        {"window_menu",
         {opener("app/widgets/nav/window_drag_to_move_area.cpp",
                 "WindowDragToMoveArea::openWindowMenu › showMouseDropMenu")},
         rightClickOnTheBar,
         {},
         {},
         false,
         true},
        {"zip_export_file",
         {opener("app/view/desktop/import_export/zip_export_controller.cpp",
                 "ZipExportController::selectPathAndExport › FileDialogService::saveFile")},
         pressInOtherPage(inDialog, QStringLiteral("导出"))},
        {"import_account",
         {opener("app/view/desktop/import_export/desktop_import_account_page.cpp",
                 "DesktopImportAccountPage::show › showDesktopDialog")},
         pressInOtherPage(inWindow, QStringLiteral("添加账户"))},
        {"repository_edit",
         {opener("app/view/desktop/doc/update_doc_dialog.cpp", "UpdateDocDialog::show › showDesktopDialog")},
         [](AppDoorsTest &t) {
        // The search is limited to the document tree because the menu opened from this header has
        // an entry with the same name.
        QPointer<QWidget> header = named(named(t.root.get(), QStringLiteral("文档树")), QStringLiteral("产品手册"));
        click(header);
        // The repository's entry opens its own menu under the pointer; the
        // pointer goes onto it again until it does, as the list may still be
        // placing or filling itself on a busy machine.
        const auto openMenuHas = [](const QString &name) -> QWidget * {
            // Read first: a look that runs the events may delete widgets of the list.
            QList<QPointer<ui_kit::PopupWindowWidget>> open;
            // Popups that are still visible but already closed are left out, so an entry of a menu
            // on its way out is not taken for a live one.
            for (QWidget *w : QApplication::allWidgets())
                if (auto *p = qobject_cast<ui_kit::PopupWindowWidget *>(w); p && p->isVisible() && !p->isClosed())
                    open << p;
            QPointer<QWidget> found;
            // Each popup is checked again before use, since searching an earlier one may have
            // deleted it. The wait of 0 makes this a single look; the repeating is done by the
            // waitUntil() around it.
            for (const QPointer<ui_kit::PopupWindowWidget> &p : open)
                if (p)
                    if (QWidget *item = named(p, name, 0))
                        found = item;
            return found.data();
        };
        bool entered = false;
        const bool opened = waitUntil([&] {
            // Asked before the pointer is moved, so a menu that opened since the last look ends
            // the wait and is not disturbed by another move.
            if (openMenuHas(QStringLiteral("编辑")))
                return true;
            QPointer<QWidget> entry = openMenuHas(QStringLiteral("产品手册"));
            if (!entry)
                return false;
            // Keeps two failures apart: the entry was never found, or it was found and pointed at
            // but opened no menu.
            entered = true;
            QPointer<QWidget> window = entry->window();
            const QPoint at = entry->mapTo(window, entry->rect().center());
            // A point one full height above the centre lies outside the entry. With a centre at y
            // 45 and a height of 30 it is y 15, while the entry begins at y 30. Moving there and
            // back makes the pointer enter the entry again.
            const QPoint above = at - QPoint(0, entry->height());
            QTest::mouseMove(window->windowHandle(), above);
            // The first move may run events that close the menu, so the window is checked again
            // before the second.
            if (window)
                QTest::mouseMove(window->windowHandle(), at);
            // Success is not judged in the same round; the next look checks whether the move has
            // opened the menu.
            return false;
        });
        EXPECT_TRUE(entered) << "no entry of the repository";
        EXPECT_TRUE(opened) << "the repository's entry opened no menu";
        choose({QStringLiteral("编辑")});
        return header.data();
         }},
        {"terminal_folder",
         {opener("app/view/desktop/terminal/terminal_view.cpp", "TerminalView::selectDirectory › FileDialogService::pickFolder")},
         pressInOtherPage(inWindow, TerminalView::kChangeFolder)},
        {"new_folder",
         {opener("app/widgets/file_picker/file_picker_dialog.cpp", "FilePickerDialog::openNewFolderDialog › open")},
         pressInOtherPage(inDialog, QStringLiteral("新建文件夹"))},
        {"terminal_menu",
         {opener("app/view/desktop/terminal/terminal_view.cpp", "TerminalView::showMenu › showDropMenu")},
         pressInOtherPage(inWindow, TerminalView::kMore)},
        {"user_info",
         {opener("app/view/desktop/user/account_dialog.cpp", "runAccountDialog › showDesktopDialog")},
         pressInOtherPage(inWindow, QStringLiteral("账户"), {UserPopupView::kUserInfo})},
        {"avatar_file",
         {opener("app/view/desktop/user/desktop_avatar_image_source.cpp",
                 "DesktopAvatarImageSource::pick › FileDialogService::openFile")},
         pressInOtherPage(inDialog, QStringLiteral("相册"))},
        {"start_up_update",
         {opener("app/startup/update_dialog_scheduler.cpp",
                 "UpdateDialogScheduler::UpdateDialogScheduler › UpdateDialog::show")},
         [](AppDoorsTest &t) -> QWidget * {
             // As the app starts: the notice of the update the version service found, once per run,
             // so each opening is a run's scheduler of its own.
             auto *scheduler = new UpdateDialogScheduler(t.root.get(), AppVersionService::instance(), {}, 0);
             // The check after this call tells an unknown update apart from a notice that fails to
             // show. The test must have let the version service find an update before this door is
             // opened.
             scheduler->showUpdateDialogIfNeeded();
             EXPECT_TRUE(scheduler->isScheduled()) << "the version service knows of no update";
             return nullptr;
         },
         // Neither Escape nor a press beside it closes the notice: only its own buttons do.
         {cancel(QStringLiteral("稍后提醒"))}},
        {"sync_file_info",
         {opener("app/widgets/status_bar/sync_file_info_dialog.cpp", "SyncFileInfoDialog::show › showDesktopDialog")},
         [](AppDoorsTest &) {
        // The chip's name is the sign, a space and the file's name, so it has to match the file
        // the test creates. It is searched beyond the app's window because it sits in the list
        // that the preparing step opens.
        QPointer<QWidget> chip = namedAnywhere(QStringLiteral("\u25A4 季度报告.pdf"));
        click(chip);
        return chip.data();
         },
         {},
         [](AppDoorsTest &t) {
        // The status bar's list of sync tasks, where the file's task is.
        if (!namedAnywhere(QStringLiteral("\u25A4 季度报告.pdf"), 0))
            click(t.root->findChild<GlobalStatusBar *>()->syncButton());
         }},
    };
    return doors;
}

namespace {

class OtherDoorsTest : public AppDoorsTest
{
protected:
    // Picks rows in the table's order, not in the order of `ids`. An id that matches no row is
    // passed over silently, so a misspelt one leaves its door untested.
    DoorTable only(std::initializer_list<const char *> ids)
    {
        DoorTable picked;
        // Both ids are turned into strings so that their text is compared; comparing two `const
        // char *` would compare addresses.
        for (const Door &door : otherPageDoors())
            for (const char *id : ids)
                if (QString::fromLatin1(door.id) == QString::fromLatin1(id))
                    picked.push_back(door);
        return picked;
    }
    QLineEdit *noteSearch()
    {
        QLineEdit *search = nullptr;
        // The control may be missing at first or be something other than a line edit; the cast
        // gives null in both cases and the wait goes on. When it runs out, null is returned and
        // fieldKeys() reports it.
        waitUntil([&] {
            return (search = qobject_cast<QLineEdit *>(named(root.get(), NoteSidebarView::kSearchHint, 0)));
        });
        return search;
    }
    // Opens the dialog a door of the page shows, for the doors inside it.
    void openDialog(const std::function<QWidget *(AppDoorsTest &)> &open)
    {
        // Must be taken before the press: the new dialog is recognised as the one that is not in
        // this list.
        const QList<QPointer<QWidget>> before = shownTakers();
        open(*this);
        QPointer<QWidget> shown = newTaker(before);
        // `shown` is tested again inside the wait because the dialog may be deleted while events
        // run. Being active matters, as inDialog() finds the dialog through the active window.
        ASSERT_TRUE(shown && waitUntil([&] { return shown && shown->isActiveWindow(); })) << keyboardPlace();
        waitWhole(shown);
        // Reached only when the dialog has opened and become active, so a failed opening leaves no
        // entry behind for closeDialog().
        _dialogs << shown;
    }
    void closeDialog()
    {
        // The innermost dialog is taken off first, since Escape goes to the one that has the keys.
        // The pointer is fetched before the key press so that its disappearance can be waited for
        // afterwards.
        QPointer<QWidget> shown = _dialogs.isEmpty() ? nullptr : _dialogs.takeLast();
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return isGone(shown); }));
    }
    // Dialogs opened by openDialog(), the innermost last. The entries do not own the dialogs and
    // turn null when these are deleted.
    QList<QPointer<QWidget>> _dialogs;
};

// The note page, the keys in the note's body: a right click on its tab and
// a map card's 导出为图片, closed every way, give them back.
TEST_F(OtherDoorsTest, TheNotePagesTabAndCardDoorsGiveTheKeysBackToTheBody)
{
    // The two titles are what the doors search for: 第一篇 names the tab and 导图 the card.
    const auto note = makeNote(QStringLiteral("第一篇"), doc({para(QStringLiteral("正文"))}));
    cloud_client::ZoltNote map;
    map.title = QStringLiteral("导图");
    map.noteType = NoteTypes::kMindMap;
    map.noteContent = QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"导图"}]})");
    // The map is stored before the app opens, so that the note list can show its card.
    base::test::wait(NoteServiceImpl::getInstance(spaceId).createNote(map));
    openApp(QStringLiteral("/note/detail/") + note.uuid.toString());
    ASSERT_TRUE(waitUntil([] { return noteView() && noteView()->surface() && noteView()->surface()->isVisible(); }));
    ASSERT_TRUE(waitUntil([] { return noteView()->titleField()->hasFocus(); })) << keyboardPlace();
    const KeysPlace keys = editorKeys([] { return noteView()->surface(); }, [] { return noteEditor(); });
    ASSERT_TRUE(keys.widget);
    runDoors(only({"note_tab_menu", "map_card_picture"}), keys, QStringLiteral("other"));
}

// A map note's 插入图片, its 从文件夹选择图片... with the keys in its address field.
TEST_F(OtherDoorsTest, TheMapPicturesFileDialogGivesTheKeysBackToItsAddress)
{
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("导图");
    note.noteType = NoteTypes::kMindMap;
    note.noteContent = QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"导图"}]})");
    const QString id = base::test::wait(NoteServiceImpl::getInstance(spaceId).createNote(note))->uuid.toString();
    openApp(QStringLiteral("/note/detail/") + id);
    ASSERT_TRUE(waitUntil([] { return mapView() && mapView()->canvas() && mapView()->canvas()->isVisible(); }));
    auto *map = mapView()->controller().mindMapController();
    // A visible canvas does not prove that the content has been read, so the root node is waited
    // for on its own. Its id "r" is the one written in the note's content above.
    ASSERT_TRUE(waitUntil([&] { return map->getNodeByUuid(QStringLiteral("r")) != nullptr; }));
    map->selectState().setSelectNode(map->getNodeByUuid(QStringLiteral("r")));
    openDialog(pressInOtherPage([](AppDoorsTest &) { return static_cast<QWidget *>(mapView()); }, QStringLiteral("插入图片")));
    auto *address = topDialog()->findChild<QLineEdit *>();
    ASSERT_TRUE(address);
    // The door is pressed in the active window, so the picture dialog opened above has to stay
    // open through the run; it is closed only afterwards.
    runDoors(only({"map_picture_file"}), fieldKeys(*this, address), QStringLiteral("other"));
    closeDialog();
}

// The menu's 导出ZIP... dialog: its 导出 asks where to save, and closed any
// way gives the keys back to that button.
TEST_F(OtherDoorsTest, TheZipExportsFileDialogGivesTheKeysBackToItsButton)
{
    makeNote(QStringLiteral("第一篇"), doc({para(QStringLiteral("正文"))}));
    openApp(QStringLiteral("/note"));
    openDialog(pressInOtherPage(inWindow, QStringLiteral("菜单"), {QStringLiteral("文件"), QStringLiteral("导出ZIP...")}));
    // 笔记 is counted and chosen; the dialog builds its boxes again on each change.
    const auto notes = [this] {
        // Searched afresh at each call because the boxes are replaced on every change; a pointer
        // kept from before a click could belong to a deleted box.
        QCheckBox *found = nullptr;
        for (QCheckBox *box : topDialog()->findChildren<QCheckBox *>())
            if (box->text() == QStringLiteral("笔记") && box->isVisible())
                found = box;
        return found;
    };
    const auto exportable = [&] {
        QWidget *start = named(topDialog(), QStringLiteral("导出"), 0);
        return notes() && notes()->isChecked() && start && start->isEnabled();
    };
    ASSERT_TRUE(waitUntil(exportable));
    // A press leaves 笔记 out, and the keys on the box made again, where a Space takes it back in.
    click(notes());
    // All three conditions belong together: the new box exists, is unticked and has the focus.
    // Without the focus, the Space below would go elsewhere.
    ASSERT_TRUE(waitUntil([&] { return notes() && !notes()->isChecked() && notes()->hasFocus(); })) << keyboardPlace();
    press(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return exportable() && notes()->hasFocus(); })) << keyboardPlace();
    // The empty KeysPlace names no field, as the keys are expected back on the button itself.
    runDoors(only({"zip_export_file"}), {}, QStringLiteral("other"));
    closeDialog();
}

// The framed pages' title bar: a right click beside its controls opens the
// window's menu; the import page's 添加账户 opens its account dialog.
TEST_F(OtherDoorsTest, TheFramedPagesDoorsGiveTheKeysBack)
{
    openApp(QStringLiteral("/tags/manage"));
    auto *search = qobject_cast<QLineEdit *>(named(root.get(), QStringLiteral("搜索标签...")));
    runDoors(only({"window_menu"}), fieldKeys(*this, search), QStringLiteral("other"));
    closeApp();
    openApp(QStringLiteral("/desktop/import"));
    // Its steps, to the server accounts.
    click(named(root.get(), QStringLiteral("开始")));
    // Presses 下一步 at most four times and gives each step a wait of 1000 to show 添加账户. If it
    // appears after two presses, the look at step 2 finds it and the loop ends without a third
    // press.
    for (int step = 0; step < 4 && !named(root.get(), QStringLiteral("添加账户"), 1000); ++step)
        click(named(root.get(), QStringLiteral("下一步")));
    ASSERT_TRUE(named(root.get(), QStringLiteral("添加账户"), 0)) << "no 添加账户 on the import page";
    runDoors(only({"import_account"}), {}, QStringLiteral("other"));
}

// A repository's 编辑 in the document page's header menu, which lists it
// beside the seeded repository whose id is no UUID.
TEST_F(OtherDoorsTest, TheRepositorysEditGivesTheKeysBack)
{
    const auto node = createDocument(spaceId);
    openApp(QStringLiteral("/doc/repo/") + node.docRepoId.value_or(QString()));
    // Waits until the tree lists the repository, as the door starts from this header.
    ASSERT_TRUE(named(named(root.get(), QStringLiteral("文档树")), QStringLiteral("产品手册")));
    runDoors(only({"repository_edit"}), {}, QStringLiteral("other"));
}

// The terminal page: 更改目录's folder picker and, in it, 新建文件夹; once
// started, the terminal's 更多选项.
TEST_F(OtherDoorsTest, TheTerminalsDoorsGiveTheKeysBack)
{
    openApp(QStringLiteral("/desktop/terminal"));
    ASSERT_TRUE(named(root.get(), TerminalView::kChangeFolder));
    // Run before the terminal is started, while the page still offers the change of folder.
    runDoors(only({"terminal_folder"}), {}, QStringLiteral("other"));
    if (HasFatalFailure())
        return;
    // The run above has closed its folder picker again, so it is opened once more here, this time
    // to stay open around the door inside it.
    openDialog(pressInOtherPage(inWindow, TerminalView::kChangeFolder));
    runDoors(only({"new_folder"}), {}, QStringLiteral("other"));
    closeDialog();
    if (HasFatalFailure())
        return;
    click(named(root.get(), TerminalView::kStart));
    // Given a longer wait than the other lookups, since the control appears only once the terminal
    // has started.
    ASSERT_TRUE(named(root.get(), TerminalView::kMore, 10000)) << "the terminal did not start";
    runDoors(only({"terminal_menu"}), {}, QStringLiteral("other"));
}

// Signed in: 账户's 用户信息 dialog, and in it 修改头像's page, whose 相册
// asks for a picture file.
TEST_F(OtherDoorsTest, TheAccountsDialogsGiveTheKeysBack)
{
    cloud_client::test::FakeCloudServer server;
    auto &users = cloud_client::UserServiceImpl::instance();
    // The service is a singleton, so its store and the fake server's address are set before
    // signing in; otherwise the sign-in would not reach the fake server.
    users.setConfigStore(&CloudConfigStore::instance());
    users.setOfficialServerUrl(server.baseUrl());
    server.imageHost = server.baseUrl() + QStringLiteral("/img/");
    server.addAccount(QStringLiteral("a@example.com"), QStringLiteral("secret-pw"), 7);
    ASSERT_TRUE(base::test::wait(AccountFlows::instance().signIn(kLoginPageRules, QStringLiteral("a@example.com"),
                                                                 QStringLiteral("secret-pw"), true))
                    .ok);
    openApp(QStringLiteral("/note"));
    runDoors(only({"user_info"}), fieldKeys(*this, noteSearch()), QStringLiteral("other"));
    if (HasFatalFailure())
        return;
    openDialog(pressInOtherPage(inWindow, QStringLiteral("账户"), {UserPopupView::kUserInfo}));
    // Once it has read the account, as a person first sees it whole.
    ASSERT_TRUE(waitUntil([] {
        auto *dialog = QApplication::activeWindow() ? QApplication::activeWindow()->findChild<UserInfoDialog *>() : nullptr;
        return dialog && !dialog->controller()->isLoading();
    }));
    openDialog(pressInOtherPage(inDialog, user_info_texts::kChangeAvatar));
    runDoors(only({"avatar_file"}), {}, QStringLiteral("other"));
    // Two calls for two open dialogs: the avatar page goes first, then the user information under
    // it.
    closeDialog();
    closeDialog();
    // The local server is destroyed when this body ends, before gtest calls TearDown(), so the app
    // is closed while the server still exists.
    closeApp();
}

// The update notice the app shows as it starts, over a note whose body has
// the keys: closed every way, it gives them back at the caret.
TEST_F(OtherDoorsTest, TheStartUpUpdateNoticeGivesTheKeysBackToTheBody)
{
    FakeVersionService versions;
    versions.latest = {{"code", 0},
                       {"data",
                        {{"id", 7},
                         {"title", "Tavrio 2.4"},
                         {"version_code", "2.4.0"},
                         {"content", "- 修复若干问题"},
                         {"is_latest", true}}}};
    // The address has to be written before the check is forced, so that the check asks the fake
    // service. The app is opened only after the update is known.
    ConfigServiceImpl::instance().writeConfig(AppVersionService::kServiceUrlKey, versions.apiBase());
    finishWithin(AppVersionService::instance().forceCheckUpdate());
    ASSERT_TRUE(AppVersionService::instance().hasUpdate());
    const auto note = makeNote(QStringLiteral("第一篇"), doc({para(QStringLiteral("正文"))}));
    openApp(QStringLiteral("/note/detail/") + note.uuid.toString());
    ASSERT_TRUE(waitUntil([] { return noteView() && noteView()->surface() && noteView()->surface()->isVisible(); }));
    ASSERT_TRUE(waitUntil([] { return noteView()->titleField()->hasFocus(); })) << keyboardPlace();
    const KeysPlace keys = editorKeys([] { return noteView()->surface(); }, [] { return noteEditor(); });
    ASSERT_TRUE(keys.widget);
    runDoors(only({"start_up_update"}), keys, QStringLiteral("other"));
    closeApp();
}

// A file of the status bar's sync list opens its details.
TEST_F(OtherDoorsTest, ASyncedFilesDetailsGiveTheKeysBack)
{
    local_store::ZoltFileInfo file;
    file.uuid = QStringLiteral("f1");
    file.name = QStringLiteral("季度报告.pdf");
    file.size = 1536;
    file.mimeType = QStringLiteral("application/pdf");
    // Stored before the app opens; the task below refers to the file only by its uuid, while the
    // door searches for its name.
    base::test::wait(ZoltFileService::forSpace(spaceId).createFile(file));
    // The space synchronises, as one whose sync list holds tasks does.
    SyncListPopupController::setServerCheckForTesting([] { return true; });
    FakeSyncQueue queue;
    // add() returns a reference, so the lines below fill in the task that is already in the queue.
    SyncTask &task = queue.add(SyncTaskStatus::running, base::Clock::current().nowMs());
    task.type = SyncTaskType::file;
    task.targetUuids = {file.uuid};
    // The provider ignores which space is asked for and hands out a pointer to the local queue, so
    // it must not outlive this test body.
    SyncTaskQueue::setProvider([&queue](const QString &) { return &queue; });
    openApp(QStringLiteral("/note"));
    runDoors(only({"sync_file_info"}), {}, QStringLiteral("other"));
    // The order matters: the app goes first, as it may still read the queue, then the provider
    // that points at it is removed. Both hooks are static and would otherwise stay set for later
    // tests.
    closeApp();
    SyncTaskQueue::setProvider({});
    SyncListPopupController::setServerCheckForTesting({});
}

} // namespace
} // namespace tavrio::test::doors
