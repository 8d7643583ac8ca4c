/*
 * Runs the doors that belong to parts inside a note's body: a formula, a link, a table, a picture
 * and the slash menu. Most of these parts are drawn by the edit surface and are not widgets, so
 * helpers turn a block and a text offset into a point and press there. The test builds a note
 * whose blocks follow the Block enum, opens it and puts the keys in the body. It then runs the
 * slash menu after the other doors, because the typed slash stays in the text.
 */
#include "app/route/app_router.h"
#include "app/tests/view/desktop/note/image_preview_steps.h"
#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "editor/block/element/pryx_element.h"
#include "editor/block/image/image_block.h"
#include "editor/block/table/table_block.h"
#include "editor/block/table/table_toolbar.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/drag_resize_container.h"
#include "editor/widget/edit_surface.h"
#include "editor/widget/link_panel.h"

#include <QTest>

namespace tavrio::test::doors {

namespace {

// Gives null until the router's current page is a note with a host, so it can be polled while the
// page loads.
ZoltRichContentView *noteView()
{
    auto *page = qobject_cast<NoteDetailPage *>(Routes::webRouter().currentPage());
    return page && page->currentHost() ? page->currentHost()->view() : nullptr;
}

editor::YsEditController *noteEditor()
{
    auto *page = qobject_cast<NoteDetailPage *>(Routes::webRouter().currentPage());
    return page && page->currentHost() && page->currentHost()->controller()
               ? page->currentHost()->controller()->editController()
               : nullptr;
}

// The blocks of the note, in order.
enum Block
{
    // The values index blockManager().blocks, so they have to follow the order in which the test
    // passes blocks to doc(): the paragraph is 0, the formula 1, the link 2, the table 3 and the
    // picture 4.
    kFirst,
    kFormula,
    kLink,
    kTable,
    kPicture,
};

// Where the caret of `offset` in the `block`th block shows, in the surface.
QPoint inBody(int block, qint64 offset, int dx = 0)
{
    editor::YsEditController *editor = noteEditor();
    const auto &b = *editor->blockManager().blocks[size_t(block)];
    const QRectF caret = b.getCursorRect(editor::TextPosition{offset});
    // The caret's rectangle is relative to its block. Across, the left padding and the floating
    // offset are added; down, the top padding and the block's top are added and the scroll offset
    // is taken off. With a top padding of 20, a block at 100, a scroll of 30 and a caret centre of
    // 10, y is 20 + 100 - 30 + 10 = 100. `dx` moves the point sideways, off the caret and into
    // what follows it.
    return QPointF(editor->padding().left() + editor->viewport().floatOffsetX() + caret.center().x() + dx,
                   editor->padding().top() + b.top - editor->scrollOffset() + caret.center().y())
        .toPoint();
}

void pressInBody(QPoint at)
{
    editor::EditSurface *surface = noteView()->surface();
    // The press goes to the window and not straight to the surface, so Qt delivers it to whatever
    // lies under the point, as with a real mouse.
    QTest::mouseClick(surface->window()->windowHandle(), Qt::LeftButton, {}, surface->mapTo(surface->window(), at));
}

// The pointer comes to rest on the link, which shows the bar of 打开, 复制 and 编辑 over it.
QWidget *linkBarButton(const QString &name)
{
    editor::EditSurface *surface = noteView()->surface();
    QWidget *window = surface->window();
    // The block reads 看说明文件 and the link covers offsets 1 to 5, so offset 3 is in its middle.
    const QPoint on = surface->mapTo(window, inBody(kLink, 3));
    waitUntil([&] {
        // Moves the pointer 30 pixels below and back on each poll. Repeating the same position
        // might not count as a movement, and then the bar would not be asked for again.
        QTest::mouseMove(window->windowHandle(), on + QPoint(0, 30));
        QTest::mouseMove(window->windowHandle(), on);
        return surface->linkBar() && surface->linkBar()->isVisible();
    });
    return surface->linkBar() ? named(surface->linkBar(), name) : nullptr;
}

std::function<QWidget *(AppDoorsTest &)> onTheLinkBar(const QString &name)
{
    return [name](AppDoorsTest &) {
        QPointer<QWidget> button = linkBarButton(name);
        EXPECT_TRUE(button) << "no " << name.toStdString() << " over the link";
        click(button);
        return button.data();
    };
}

// A press on the formula, which edits it.
QWidget *pressOnTheFormula(AppDoorsTest &)
{
    // Offset 1 is the caret between 设 and the formula, and 6 pixels to the right of it is inside
    // the formula.
    pressInBody(inBody(kFormula, 1, 6));
    // The formula is part of the surface and no control of its own took the press, so there is
    // none to return.
    return nullptr;
}

// A press in the table's first cell shows its tool bar; then its 调整表格大小.
QWidget *adjustTheTable(AppDoorsTest &)
{
    editor::EditSurface *surface = noteView()->surface();
    auto *table = editor::TableBlock::of(noteEditor()->blockManager().blocks[kTable].get());
    if (!table) {
        ADD_FAILURE() << "no table";
        return nullptr;
    }
    // The caret at offset 0 is at the start of the first cell, and 12 pixels to the right keeps
    // the press clear of the cell's edge.
    const QPoint cell = inBody(kTable, 0) + QPoint(12, 0);
    pressInBody(cell);
    QPointer<QWidget> adjust;
    EXPECT_TRUE(waitUntil([&] { return surface->tableTool() && surface->tableTool()->isVisible(); }));
    // The EXPECT above does not stop the function, so the tool bar is tested again before it is
    // searched.
    if (surface->tableTool())
        adjust = named(surface->tableTool(), QStringLiteral("调整表格大小"));
    click(adjust);
    return adjust.data();
}

// The picture's ⋮, once a press on the picture showed its tools, then 保存到文件.
QWidget *saveThePicture(AppDoorsTest &)
{
    editor::EditSurface *surface = noteView()->surface();
    QWidget *window = surface->window();
    editor::ImageBlock *image = noteEditor()->blockManager().blocks[kPicture]->asImage();
    if (!image) {
        ADD_FAILURE() << "no picture";
        return nullptr;
    }
    EXPECT_TRUE(waitUntil([&] {
        // repaint() paints at once, unlike update(), so each poll looks at the state after a
        // finished paint.
        surface->repaint();
        return surface->imageFrame(*image) && surface->imageFrame(*image)->isVisible();
    }));
    editor::DragResizeContainer *frame = surface->imageFrame(*image);
    clickInWindow(window, frame->mapTo(window, frame->rect().center()));
    using Tool = editor::ImageBlock::ToolbarButton;
    // The ⋮ is drawn by the image block and is not a widget. Its rectangle has a value once the
    // press on the picture has brought the tools up.
    EXPECT_TRUE(waitUntil([&] {
        surface->repaint();
        return image->toolbarButtonRect(Tool::more).has_value();
    }));
    // The rectangle leaves out the floating offset, so it is added here, as in inBody.
    const QPointF at =
        image->toolbarButtonRect(Tool::more)->center() + QPointF(noteEditor()->viewport().floatOffsetX(), 0);
    clickInWindow(window, surface->mapTo(window, at.toPoint()));
    choose({QStringLiteral("保存到文件")});
    return nullptr;
}

} // namespace

const DoorTable &editorPartDoors()
{
    static const DoorTable doors{
        {"formula_edit",
         {QStringLiteral("editor/crdt/ys_edit_controller_link.cpp YsEditController::editFormula › FormulaWidget::ask")},
         pressOnTheFormula,
         {},
         {},
         true},
        {"link_edit",
         {QStringLiteral("editor/widget/link_panel.cpp LinkBar::editLink › LinkDialog::ask")},
         onTheLinkBar(QStringLiteral("编辑"))},
        {"link_open_question",
         {QStringLiteral("ui_kit/utils/link_opener.cpp LinkOpener::ask › showCustomAlertDialog")},
         onTheLinkBar(QStringLiteral("打开"))},
        {"table_adjust",
         {QStringLiteral(
             "editor/block/table/table_toolbar.cpp TableToolBar::showAdjustTableDialog › showEditorCustomDropMenu")},
         adjustTheTable,
         {},
         {},
         true},
        {"slash_menu",
         {QStringLiteral("editor/widget/pryx_popup_tool.cpp PryxPopupTool::open › showPopupWindow")},
         [](AppDoorsTest &) -> QWidget * {
             // Types at the caret, so the body needs to have the keyboard when this door opens.
             type(QStringLiteral("/"));
             return nullptr;
         }},
        {"picture_save",
         {QStringLiteral("app/widgets/file/file_dialog_service.cpp run › open")},
         saveThePicture,
         {},
         {},
         true},
    };
    return doors;
}

namespace {

class EditorPartDoorsTest : public AppDoorsTest
{
};

// A note of a formula, a link to a file, a table and a picture, the keys at
// the end of its first line: each part's door, closed every way, gives them
// back at the caret, or where the press on the part put it.
TEST_F(EditorPartDoorsTest, ThePartsDoorsGiveTheKeysBackToTheBody)
{
    // The picture is stored before the note is made, because the JSON of its block refers to the
    // stored image.
    const QString image = storePicture(spaceId, QSize(160, 90), Qt::darkCyan);
    ASSERT_FALSE(image.isEmpty());
    const QString formula = QStringLiteral(
        R"({"type":"text","level":0,"children":[{"type":"text","level":0,"text":"设"},)"
        R"({"type":"text","level":0,"itemType":"formula","text":"x^2"},{"type":"text","level":0,"text":"。"}]})");
    // The link has to be the second piece of its block, since linkBarButton counts offsets from
    // the text in front of it.
    const QString link = QStringLiteral(
        R"({"type":"text","level":0,"children":[{"type":"text","level":0,"text":"看"},)"
        R"({"type":"text","level":0,"text":"说明文件","url":"file:///nonexistent/tavrio-readme.txt"}]})");
    const QString table =
        QStringLiteral(R"({"type":"table","level":0,"rows":[[{"type":"text","level":0,"text":"甲"},)"
                       R"({"type":"text","level":0,"text":"乙"}],[{"type":"text","level":0,"text":"丙"},)"
                       R"({"type":"text","level":0,"text":"丁"}]]})");
    const auto note = makeNote(QStringLiteral("部件"), doc({para(QStringLiteral("第一行")), formula, link, table,
                                                            imageJson(image, QSize(160, 90))}));
    openApp(QStringLiteral("/note/detail/") + note.uuid.toString());
    // Waits for all five blocks, because the helpers index the list without checking its length.
    ASSERT_TRUE(waitUntil([] {
        return noteView() && noteView()->surface() && noteView()->surface()->isVisible() && noteEditor()
               && noteEditor()->blockManager().blocks.size() == 5;
    }));
    // A note just opened gives its title the focus. Taking the keys before that has happened would
    // let the title pull them away again.
    ASSERT_TRUE(waitUntil([] { return noteView()->titleField()->hasFocus(); })) << keyboardPlace();
    const KeysPlace keys = editorKeys([] { return noteView()->surface(); }, [] { return noteEditor(); });
    ASSERT_TRUE(keys.widget);
    // The slash that opens its menu stays typed: the keys are read past it.
    DoorTable parts, slash;
    // Splits the table in two: the conditional picks the list that the door is added to, so
    // slash_menu goes to `slash` and the others to `parts`.
    for (const Door &door : editorPartDoors())
        (QString::fromLatin1(door.id) == QStringLiteral("slash_menu") ? slash : parts).push_back(door);
    runDoors(parts, keys, QStringLiteral("editor_parts"));
    KeysPlace pastTheSlash = keys;
    // Reads the body with its slashes left out, so 第一行/ counts as 第一行 and the slash that opened
    // the menu does not look like a change. The original reader is copied into the function, as
    // `text` itself is being replaced.
    pastTheSlash.text = [text = keys.text] { return text().remove(u'/'); };
    // What the doors before typed stays before the caret.
    pastTheSlash.before = keys.text().chopped(keys.after.size());
    runDoors(slash, pastTheSlash, QStringLiteral("editor_parts"));
}

} // namespace
} // namespace tavrio::test::doors
