/*
 * Checks that closing a menu, dialog or picker opened from a note gives the keyboard back to the
 * note's body. Small factories such as pressNamed, pressIn, pictureTool and keysInBody return a
 * function that performs one opening step, and notePageDoors() ties such a function to an id and
 * mostly to the source place that shows the popup. The one test makes a note with a picture, opens
 * it by its route, waits for the body, the picture and the title's focus in that order, then hands
 * the table to runDoors(). Page and editor are looked up through the router at the moment of use,
 * so no helper keeps a pointer to them.
 */
#include "app/route/app_router.h"
#include "app/tests/view/desktop/note/image_preview_steps.h"
#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/view/desktop/note/note_card.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/note_sidebar_view.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "editor/block/element/pryx_element.h"
#include "editor/block/image/image_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/drag_resize_container.h"
#include "editor/widget/edit_surface.h"
#include "editor/widget/float_tool.h"

#include <QLineEdit>
#include <QTest>

namespace tavrio::test::doors {

namespace {

// Title of the note the test makes. The doors on the note's card do not search by it:
// pressOnCard() takes the first card of the list.
const QString kPictured = QStringLiteral("起点");

// Null while the router shows another page or the page has no host yet, so it can serve as a
// condition in waitUntil(). The door functions dereference it unchecked and need the note to be
// open.
ZoltRichContentView *noteView()
{
    auto *page = qobject_cast<NoteDetailPage *>(Routes::webRouter().currentPage());
    return page && page->currentHost() ? page->currentHost()->view() : nullptr;
}

// The editor is reached through host and content controller, and each of these can still be
// missing while the note loads. Each link is tested before the next is followed, and null means
// not ready.
editor::YsEditController *noteEditor()
{
    auto *page = qobject_cast<NoteDetailPage *>(Routes::webRouter().currentPage());
    return page && page->currentHost() && page->currentHost()->controller()
               ? page->currentHost()->controller()->editController()
               : nullptr;
}

editor::ImageBlock *picture()
{
    editor::YsEditController *editor = noteEditor();
    if (!editor)
        return nullptr;
    // Blocks are searched in document order and the first image wins. The test's note holds one
    // picture between two paragraphs; with a second picture, the doors would still act on the
    // first.
    for (const auto &block : editor->blockManager().blocks)
        if (editor::ImageBlock *image = block->asImage())
            return image;
    return nullptr;
}

// A press on one of the picture's three tools, once a press on the picture showed them.
void pressPictureTool(editor::ImageBlock::ToolbarButton which)
{
    // noteView() must not be null here: the test has waited for a visible surface before any door
    // runs.
    editor::EditSurface *surface = noteView()->surface();
    QWidget *window = surface->window();
    // Each look repaints the surface before asking for the frame, and asks for the picture and its
    // frame anew. The wait ends once the frame exists and is visible, since a press needs a place
    // on screen.
    ASSERT_TRUE(waitUntil([&] {
        surface->repaint();
        return picture() && surface->imageFrame(*picture()) && surface->imageFrame(*picture())->isVisible();
    }));
    editor::DragResizeContainer *frame = surface->imageFrame(*picture());
    // The frame's centre is in the frame's own coordinates and clickInWindow() takes a point of
    // the window, hence the mapping.
    clickInWindow(window, frame->mapTo(window, frame->rect().center()));
    // The rectangle of a tool is an optional that stays empty until the tools are shown. Waiting
    // for it here is what allows the plain dereference below.
    ASSERT_TRUE(waitUntil([&] {
        surface->repaint();
        return picture()->toolbarButtonRect(which).has_value();
    }));
    // The tools stand where the editor's content does, shifted by its centring.
    const QPointF at = picture()->toolbarButtonRect(which)->center()
                       + QPointF(noteEditor()->viewport().floatOffsetX(), 0);
    // Only x is shifted. With a tool centred at x 300.4 and an offset of 120, `at` has x 420.4,
    // which toPoint() rounds to 420 before it is mapped from the surface to the window.
    clickInWindow(window, surface->mapTo(window, at.toPoint()));
}

std::function<QWidget *(AppDoorsTest &)> pictureTool(editor::ImageBlock::ToolbarButton which, QStringList entries = {})
{
    return [which, entries](AppDoorsTest &) -> QWidget * {
        // The press lives in a void function because gtest's ASSERT macros return without a value,
        // which this lambda, returning a QWidget *, could not compile with.
        pressPictureTool(which);
        if (!entries.isEmpty())
            choose(entries);
        // A picture tool is found as a rectangle on the surface and not as a widget, so there is
        // no pressed control to hand back.
        return nullptr;
    };
}

// A press on the control of the app's window that assistive tools read as `name`.
std::function<QWidget *(AppDoorsTest &)> pressNamed(const QString &name, QStringList entries = {})
{
    return [name, entries](AppDoorsTest &t) {
        // QPointer becomes null if the widget is deleted while the click or the menu choice runs
        // events. The function then returns null and not a dangling pointer.
        QPointer<QWidget> control = named(t.root.get(), name);
        click(control);
        if (!entries.isEmpty())
            choose(entries);
        return control.data();
    };
}

// Like pressNamed(), but the name is searched only under the widget that `in` returns. This
// matters for names that occur more than once: 更多 is on the note's card, in the note itself and on
// the bar over a selection. `in` is called again for each press, so a rebuilt parent is found
// afresh.
std::function<QWidget *(AppDoorsTest &)> pressIn(std::function<QWidget *()> in, const QString &name,
                                                 QStringList entries = {})
{
    return [in, name, entries](AppDoorsTest &) {
        QPointer<QWidget> control = named(in(), name);
        click(control);
        if (!entries.isEmpty())
            choose(entries);
        return control.data();
    };
}

NoteDetailPage *notePage()
{
    return qobject_cast<NoteDetailPage *>(Routes::webRouter().currentPage());
}

// A control of the note list's card of the open note.
std::function<QWidget *(AppDoorsTest &)> pressOnCard(const QString &name, QStringList entries = {})
{
    return pressIn(
        [] {
        NoteSidebarView *sidebar = notePage()->sidebarView();
        QWidget *card = nullptr;
        // The first card is fetched again on each look, so a list that is refilled during the wait
        // does not leave `card` at an older one. This relies on the open note standing first in
        // the list.
        waitUntil([&] { return !sidebar->cards().isEmpty() && (card = sidebar->cards().first())->isVisible(); });
        return card;
        },
        name, std::move(entries));
}

std::function<QWidget *(AppDoorsTest &)> pressInSidebar(const QString &name, QStringList entries = {})
{
    return pressIn([] { return static_cast<QWidget *>(notePage()->sidebarView()); }, name, std::move(entries));
}

std::function<QWidget *(AppDoorsTest &)> pressInNote(const QString &name, QStringList entries = {})
{
    return pressIn([] { return static_cast<QWidget *>(noteView()); }, name, std::move(entries));
}

// Keys typed in the body that open a dialog of the editor's.
std::function<QWidget *(AppDoorsTest &)> keysInBody(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    return [key, modifiers](AppDoorsTest &) -> QWidget * {
        // No target is given, so the keys have to be in the body already when the door is opened.
        press(key, modifiers);
        return nullptr;
    };
}

// "hello" selected before the caret, then a tool of the bar that shows over it.
std::function<QWidget *(AppDoorsTest &)> selectThenTool(const QString &tool)
{
    return [tool](AppDoorsTest &) -> QWidget * {
        // With the caret after "hello", five steps to the left move it from position 5 to 0 and
        // select exactly the word. A longer or shorter word in the body would need another count.
        for (int i = 0; i < 5; ++i)
            press(Qt::Key_Left, Qt::ShiftModifier);
        // Shift is released by an event of its own after the five steps, sent to the widget that
        // takes the keys at that moment.
        QTest::keyRelease(keyTarget(), Qt::Key_Shift);
        editor::EditSurface *surface = noteView()->surface();
        // The bar is built again a turn after the selection settles: the one that stays.
        QPointer<QWidget> bar;
        // A bar counts as settled when two looks in a row see the same visible one. If the looks
        // see A, B, B, the third succeeds; the first never can, as `bar` starts null. Should A be
        // deleted in between, the QPointer turns null, so a new bar at the same address is not
        // mistaken for it.
        EXPECT_TRUE(waitUntil([&] {
            QWidget *now = surface->floatTool();
            const bool settled = now && now == bar && now->isVisible();
            bar = now;
            return settled;
        }));
        // EXPECT_TRUE records the failure but does not stop the function, so a bar that never came
        // has to be caught before it is searched for the tool.
        if (!bar)
            return nullptr;
        click(named(bar, tool));
        return nullptr;
    };
}

// A right click in the body, at the caret.
QWidget *rightClickInBody(AppDoorsTest &)
{
    editor::EditSurface *surface = noteView()->surface();
    const std::optional<QRectF> caret = surface->caretRectInView();
    EXPECT_TRUE(caret) << "no caret in the body";
    // A missing caret has already been reported above, but the expectation lets the function go
    // on; this check keeps the empty optional from being read.
    if (caret)
        click(surface, caret->center().toPoint(), Qt::RightButton);
    return nullptr;
}

// Joins the file and the place with one space, giving the same form as the rows written as a
// single literal: "editor/widget/float_tool.cpp" and "showToolbarContextMenu › showEditorDropMenu"
// become "editor/widget/float_tool.cpp showToolbarContextMenu › showEditorDropMenu". The sign › is
// not ASCII, so the bytes are read as UTF-8.
QString opener(const char *file, const char *place)
{
    return QString::fromUtf8(file) + u' ' + QString::fromUtf8(place);
}

} // namespace

// Stands outside the unnamed namespaces and so has external linkage, unlike the helpers above,
// whose names can be used again in another test file without a clash.
const DoorTable &notePageDoors()
{
    using Tool = editor::ImageBlock::ToolbarButton;
    // Built once, on the first call, and kept for the whole run. That works because the rows hold
    // functions and names, not widgets: what they press is looked up when a door is opened. Menu
    // paths are listed from the outer entry inward, as 文件, 导入, 导入ZIP... are. Rows with an empty
    // second field name no source place.
    static const DoorTable doors{
        {"more_menu",
         {QStringLiteral(
             "app/view/desktop/note/zolt_rich_content_view.cpp ZoltRichContentView::showMenu › showNoteMenu")},
         pressIn([] { return static_cast<QWidget *>(noteView()); }, QStringLiteral("更多"))},
        {"note_info",
         {QStringLiteral("app/view/desktop/note/note_dialog_host.cpp openNoteDialog › showDesktopDialog")},
         pressIn([] { return static_cast<QWidget *>(noteView()); }, QStringLiteral("更多"), {QStringLiteral("详情")})},
        {"picture_menu",
         {QStringLiteral("editor/widget/edit_surface.cpp EditSurface::showImageMenu › showEditorMouseDropMenu")},
         pictureTool(Tool::more),
         {},
         {},
         true},
        {"picture_size",
         {QStringLiteral(
             "editor/commons/util/image_size_dialog.cpp showImageSizeAdjustmentDialog › ImageSizeDialog::open")},
         pictureTool(Tool::more, {QStringLiteral("调整图片大小")}),
         {},
         {},
         true},
        {"picture_info",
         {QStringLiteral("editor/block/image/image_info_dialog.cpp ImageInfoDialog::show › showCustomAlertDialog")},
         pictureTool(Tool::info),
         {},
         {},
         true},
        {"picture_preview",
         {QStringLiteral("app/view/desktop/note/zolt_rich_content_view.cpp ZoltRichContentView::bindEditor › "
                         "ImageViewer::openFrom")},
         pictureTool(Tool::preview),
         {},
         {},
         true},
        {"terminal_list",
         {QStringLiteral("app/view/desktop/task/task_terminal_pages.cpp toggleTerminalList › showPinnedView")},
         pressNamed(GlobalStatusBar::kTerminalTip)},
        {"global_search",
         {QStringLiteral("app/view/desktop/search/global_search_view.cpp GlobalSearchView::show › showDesktopDialog")},
         pressNamed(QStringLiteral("全局搜索"))},
        {"menu",
         {QStringLiteral("app/widgets/status_bar/desktop_menu_bar.cpp DesktopMenuBar::openMenu › showDropMenu")},
         pressNamed(QStringLiteral("菜单"))},
        {"new_task",
         {QStringLiteral("app/view/desktop/task/dialog/zolt_task_create_view.cpp ZoltTaskCreateView::show › "
                         "showDesktopDialog")},
         pressNamed(QStringLiteral("菜单"), {QStringLiteral("文件"), QStringLiteral("新建任务")})},
        {"import_zip",
         {QStringLiteral("app/view/desktop/import_export/zip_import_dialog.cpp ZipImportDialog::show › "
                         "showDesktopDialog")},
         pressNamed(QStringLiteral("菜单"),
                    {QStringLiteral("文件"), QStringLiteral("导入"), QStringLiteral("导入ZIP...")})},
        {"import_note_markdown",
         {QStringLiteral("app/view/desktop/note/import/import_markdown_dialog.cpp ImportMarkdownDialog::show › "
                         "showDesktopDialog")},
         pressNamed(QStringLiteral("菜单"),
                    {QStringLiteral("文件"), QStringLiteral("导入"), QStringLiteral("导入Markdown到笔记")})},
        {"import_doc_markdown",
         {QStringLiteral("app/view/desktop/doc/import/import_markdown_dialog.cpp ImportMarkdownDialog::show › "
                         "showDesktopDialog")},
         pressNamed(QStringLiteral("菜单"),
                    {QStringLiteral("文件"), QStringLiteral("导入"), QStringLiteral("导入Markdown到文档")})},
        {"import_duvuzir",
         {QStringLiteral("app/view/desktop/doc/import/import_duvuzir_dialog.cpp ImportDuvuzirDialog::show › "
                         "showDesktopDialog")},
         pressNamed(QStringLiteral("菜单"),
                    {QStringLiteral("文件"), QStringLiteral("导入"), QStringLiteral("导入Duvuzir仓库")})},
        {"card_menu",
         {opener("app/view/desktop/note/note_card.cpp", "NoteCard::showMenu › showNoteMenu")},
         pressOnCard(QStringLiteral("更多"))},
        {"card_tags",
         {opener("app/view/desktop/note/note_tag_picker.cpp", "showNoteTagPicker › showCustomDropMenu")},
         pressOnCard(QStringLiteral("编辑标签"))},
        {"card_export_picture",
         {opener("app/view/desktop/note/note_mixin.cpp", "NoteMixin::exportAsPng › FileDialogService::saveFile")},
         pressOnCard(QStringLiteral("更多"), {QStringLiteral("导出"), QStringLiteral("导出为图片")})},
        {"card_export_markdown",
         {opener("app/view/desktop/note/note_mixin.cpp", "NoteMixin::exportAsMarkdown › FileDialogService::saveFile")},
         pressOnCard(QStringLiteral("更多"), {QStringLiteral("导出"), QStringLiteral("导出为 Markdown")})},
        {"card_export_pdf",
         {opener("app/widgets/note/pdf_export_utils.cpp",
                 "PdfExportUtils::choosePdfPath › FileDialogService::saveFile")},
         pressOnCard(QStringLiteral("更多"), {QStringLiteral("导出"), QStringLiteral("导出为 PDF")})},
        {"card_move_to_document",
         {opener("app/view/desktop/note/move_to_document_dialog.cpp",
                 "MoveToDocumentDialog::choose › showDesktopDialog")},
         pressOnCard(QStringLiteral("更多"), {QStringLiteral("移动到文档")})},
        {"card_delete",
         {opener("app/widgets/dialog/desktop_confirm_dialog.cpp", "DesktopConfirmDialog::show › showDesktopDialog")},
         pressOnCard(QStringLiteral("更多"), {QStringLiteral("删除笔记")})},
        {"create_menu",
         {opener("app/view/desktop/note/note_sidebar_view.cpp", "NoteSidebarView::showCreateMenu › showDropMenu")},
         pressInSidebar(NoteSidebarView::kCreateTip)},
        {"sort_menu",
         {opener("app/view/desktop/note/note_sidebar_view.cpp", "NoteSidebarView::showSortMenu › showDropMenu")},
         pressInSidebar(QStringLiteral("排序笔记"))},
        {"date_menu",
         {opener("app/view/desktop/note/note_sidebar_view.cpp", "NoteSidebarView::showDateMenu › showDropMenu")},
         pressInSidebar(QStringLiteral("按日期筛选"))},
        {"date_pick",
         {opener("app/view/desktop/note/note_sidebar_view.cpp", "NoteSidebarView::pickDate › showDesktopDialog")},
         pressInSidebar(QStringLiteral("按日期筛选"), {QStringLiteral("选择日期...")})},
        {"tag_filter",
         {opener("app/view/desktop/note/note_sidebar_view.cpp", "NoteSidebarView::showTagFilterPopup › showDropMenu")},
         pressInSidebar(QStringLiteral("标签筛选"))},
        {"note_tags", {}, pressInNote(QStringLiteral("选择标签"))},
        {"more_export_picture",
         {opener("app/view/desktop/note/zolt_rich_content_controller.cpp",
                 "ZoltRichContentController::exportAsPng › FileDialogService::saveFile")},
         pressInNote(QStringLiteral("更多"), {QStringLiteral("导出"), QStringLiteral("导出为图片")})},
        {"more_export_markdown",
         {opener("app/view/desktop/note/zolt_rich_content_controller.cpp",
                 "ZoltRichContentController::exportAsMarkdown › FileDialogService::saveFile")},
         pressInNote(QStringLiteral("更多"), {QStringLiteral("导出"), QStringLiteral("导出为 Markdown")})},
        {"more_export_pdf",
         {},
         pressInNote(QStringLiteral("更多"), {QStringLiteral("导出"), QStringLiteral("导出为 PDF")})},
        {"add_link",
         {opener("editor/crdt/ys_edit_controller_link.cpp", "YsEditController::addLink › LinkDialog::ask")},
         keysInBody(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier)},
        {"add_formula",
         {opener("editor/crdt/ys_edit_controller_link.cpp", "ZoltEditController::addFormula › FormulaWidget::ask")},
         keysInBody(Qt::Key_9, Qt::ControlModifier)},
        {"add_table",
         {opener("editor/utils/table_utils.cpp", "TableUtils::showAddTableDialog › showCustomAlertDialog")},
         keysInBody(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier)},
        {"context_menu",
         {opener("editor/widget/menu_utils.cpp", "MenuUtils::showContextMenu › showEditorMouseDropMenu")},
         rightClickInBody},
        {"selection_more",
         {opener("editor/widget/float_tool.cpp", "showToolbarContextMenu › showEditorDropMenu")},
         selectThenTool(QStringLiteral("更多")),
         {},
         {},
         true},
        {"selection_link",
         {opener("editor/crdt/ys_edit_controller_link.cpp", "YsEditController::setLink › LinkDialog::ask")},
         selectThenTool(QStringLiteral("链接")),
         {},
         {},
         true},
        {"account",
         {opener("app/view/desktop/user/user_popup_view.cpp", "UserPopupView::show › showCustomDropMenu")},
         pressNamed(QStringLiteral("账户"))},
        {"sync_list",
         {opener("app/widgets/status_bar/sync_list_popup.cpp", "SyncListPopup::show › showCustomDropMenu")},
         pressNamed(QStringLiteral("暂无进行中的同步任务"))},
        {"task_list",
         {opener("app/view/desktop/task/todo/todo_list_popup.cpp", "TodoListPopup::show › showCustomDropMenu")},
         pressNamed(QStringLiteral("任务列表"))},
        {"settings",
         {opener("app/view/desktop/settings/settings_view.cpp", "SettingsView::show › showDesktopDialog")},
         pressNamed(QStringLiteral("设置"))},
        {"export_zip",
         {QStringLiteral("app/view/desktop/import_export/zip_export_dialog.cpp ZipExportDialog::show › "
                         "showDesktopDialog")},
         pressNamed(QStringLiteral("菜单"), {QStringLiteral("文件"), QStringLiteral("导出ZIP...")})},
    };
    return doors;
}

namespace {

// Adds nothing to the fixture; it gives the test a suite name of its own, as gtest names a suite
// after the class.
class NoteDoorsTest : public AppDoorsTest
{
};

// A note with a picture open, the keys in its body: every door of the page,
// its editor and its frame, closed every way, gives them back at the caret.
TEST_F(NoteDoorsTest, ThePagesDoorsGiveTheKeysBackToTheBody)
{
    // The picture is stored first because the note's content refers to it by the id returned here.
    const QString image = storePicture(spaceId, QSize(160, 90), Qt::darkCyan);
    ASSERT_FALSE(image.isEmpty());
    const auto note = makeNote(
        kPictured, doc({para(QStringLiteral("第一行")), imageJson(image, QSize(160, 90)), para(QStringLiteral("尾"))}));
    openApp(QStringLiteral("/note/detail/") + note.uuid.toString());
    // The page, its host and its view appear one after another as the route loads, so each is
    // tested before the next. Later lines use noteView() without a check and depend on this wait.
    ASSERT_TRUE(waitUntil([] { return noteView() && noteView()->surface() && noteView()->surface()->isVisible(); }));
    // The surface can be visible before the editor holds its blocks; the picture doors need the
    // image block to be there.
    ASSERT_TRUE(waitUntil([] { return picture() != nullptr; }));
    // The title takes the keyboard as the note shows; a click in the body then keeps it.
    ASSERT_TRUE(waitUntil([] { return noteView()->titleField()->hasFocus(); })) << keyboardPlace();
    // Passes functions and not pointers, so the surface and the editor are looked up again
    // whenever the place of the keys is asked for.
    const KeysPlace keys = editorKeys([] { return noteView()->surface(); }, [] { return noteEditor(); });
    ASSERT_TRUE(keys.widget);
    runDoors(notePageDoors(), keys, QStringLiteral("note"));
}

} // namespace
} // namespace tavrio::test::doors
