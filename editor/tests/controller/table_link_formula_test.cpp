/*
 * Drives links, formulas and picture sizes in table cells the way a user would: a selection, click
 * or hover goes in, a bar, menu or dialog comes up, and the result is read back from the stored
 * document. TableFixture supplies a paragraph followed by a 2 × 2 table, and its helpers turn a
 * cell into comparable text, find an open dialog and place the hover. Several edits are followed
 * by an undo that must bring back the old JSON or the old sizes. The picture tests use the plain
 * ControllerFixture with documents of their own, one of them with the picture inside a cell.
 */
#include "editor/tests/controller/controller_fixture.h"
#include "editor/tests/controller/drop_menu_entry.h"
#include "ui_kit/tests/gallery.h"

#include "editor/block/image/image_block.h"
#include "editor/block/table/table_block.h"
#include "editor/commons/util/image_size_dialog.h"
#include "editor/crdt/ys_table.h"
#include "editor/widget/float_tool.h"
#include "editor/widget/formula_dialog.h"
#include "editor/widget/link_dialog.h"
#include "editor/widget/link_panel.h"

#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/drop_menu_panel.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/utils/app_color.h"

#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace editor {
namespace {

using test::ControllerFixture;
using test::docOf;
using test::dropMenuEntry;
using test::para;

// Row 0: "甲乙" | "见" + link "官网"; row 1: "丙" | "设" + formula x^2.
// Cell offsets 0, 3, 7, 9; the link starts at 4, the formula at 10.
const QString table = QStringLiteral(R"({"type":"table","level":0,"rows":[)"
                                     R"([{"type":"text","level":0,"text":"甲乙"},)"
                                     R"({"type":"text","level":0,"children":[{"type":"text","level":0,"text":"见"},)"
                                     R"({"type":"text","level":0,"text":"官网","url":"http://a.cn","bold":true}]}],)"
                                     R"([{"type":"text","level":0,"text":"丙"},)"
                                     R"({"type":"text","level":0,"children":[{"type":"text","level":0,"text":"设"},)"
                                     R"({"type":"text","level":0,"itemType":"formula","text":"x^2"}]}]]})");

// Shows the surface and makes it the active window, since the tests look for visible dialogs and
// send mouse events. The table is block 1, and the offsets used with it count through all its
// cells.
struct TableFixture : ControllerFixture
{
    TableFixture() : ControllerFixture(docOf({para(QStringLiteral("表格之前")), table}), QSize(600, 360))
    {
        surface.show();
        QApplication::setActiveWindow(&surface);
        frame();
    }
    // The cast to a reference throws if block 1 is no table, so a wrong document fails at once
    // instead of giving null.
    TableBlock &tableBlock() { return dynamic_cast<TableBlock &>(*controller.blockManager().blocks[1]); }
    // The stored runs of one cell as "text{attributes}|…".
    QString cellRuns(qint64 row, qint64 col)
    {
        // Read from the document rather than from the shown block, so a test sees what was stored.
        // The cell must exist and be a text cell.
        auto cell = YsTable(controller.ysTree(), 1).getCellMap(row, col);
        auto text = cell->get(QStringLiteral("text")).as<crdt::YText>();
        QStringList out;
        for (const auto &d : text->toDelta()) {
            // A formula is stored as an embedded value, not as a string, so it is printed in its
            // debug form and makes a run of its own: "设" followed by x^2 gives two runs.
            QString run = d.insert.isString() ? d.insert.toString() : crdt::Any(d.insert).debugString();
            if (d.attributes && !d.attributes->isEmpty())
                run += crdt::Any(*d.attributes).debugString();
            out << run;
        }
        return out.join(QLatin1Char('|'));
    }
    // Searches by type and visibility, so a dialog that is closed but not yet deleted is passed
    // over. Events are processed first to let a dialog just asked for come up. The result is null
    // when none is visible.
    template <typename T>
    T *dialog()
    {
        QCoreApplication::processEvents();
        for (auto *d : surface.window()->findChildren<T *>())
            if (d->isVisible())
                return d;
        return nullptr;
    }
    LinkBar *hoverTable(qint64 offset)
    {
        // Sets the hover position directly instead of moving the pointer, then has the surface
        // bring its bar up to date. The result is null when the offset is not on a link.
        controller.cursorState().hoverCursorPosition = at(1, offset);
        surface.updateLinkBar();
        return surface.linkBar();
    }
};

TEST(TableLinks, FloatCardOffersTheLinkOnlyInsideOneTextCell)
{
    struct Row
    {
        const char *name;
        qint64 from, to;
        bool link;
    };
    // The cells cover 0 to 2, 3 to 6, 7 to 8 and 9 to 11. The first two selections take a whole
    // cell each, 1 to 5 ends in the neighbouring cell and 1 to 8 in the next row.
    const Row rows[] = {
        {"inside one cell", 0, 2, true},
        {"inside the link's cell", 3, 6, true},
        {"across two cells", 1, 5, false},
        {"across two rows", 1, 8, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TableFixture f;
        f.select(1, row.from, 1, row.to);
        f.frame();
        const auto model = EditFloatToolController::build(f.controller, false);
        ASSERT_TRUE(model);
        // The button is looked for in the built model, so the test does not depend on the card
        // being painted.
        const bool link = std::find(model->buttons.begin(), model->buttons.end(), FloatToolButton::link)
                          != model->buttons.end();
        EXPECT_EQ(link, row.link);
    }
}

TEST(TableLinks, SetLinkInACellReplacesTheSelectedWords)
{
    TableFixture f;
    const QString before = f.json();
    // Covers all of "甲乙", so the cell is left with a single run that carries the address.
    f.select(1, 0, 1, 2);
    f.controller.setLink(QStringLiteral("链"), QStringLiteral("http://c.cn"));
    f.frame();
    EXPECT_EQ(f.cellRuns(0, 0), QStringLiteral(R"(链{"url":"http://c.cn"})"));
    EXPECT_EQ(f.cellRuns(1, 0), QStringLiteral("丙"));
    f.controller.undo();
    // One undo has to take back the new words and their address together, since the whole JSON is
    // compared.
    EXPECT_EQ(f.json(), before);
}

TEST(TableLinks, BarSitsAtTheLinkStartInsideTheCell)
{
    TableFixture f;
    // Offset 1 lies in "甲乙", which has no link.
    EXPECT_FALSE(f.hoverTable(1));
    // Near the link's end the bar still starts at its first character.
    LinkBar *bar = f.hoverTable(5);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->placement().url, QStringLiteral("http://a.cn"));
    // Offset 5 is between the two characters of the link. The placement gives the start in table
    // offsets: 3 for the cell plus 1 for "见".
    EXPECT_EQ(bar->placement().link.offset, 4);
    const auto start = LinkUtils::getHoverLinkStartCursorRect(f.controller, bar->placement().link);
    ASSERT_TRUE(start);
    // The cell's origin is added: right of the second column's left edge.
    const QMarginsF pad = f.controller.padding();
    TableBlock &t = f.tableBlock();
    const QPointF cell = t.cellContentOrigin(0, 1);
    EXPECT_GT(start->left(), pad.left() + cell.x());
    // cellContentOrigin() already counts the table's own top, so that is not added a second time
    // here.
    EXPECT_NEAR(start->top(), pad.top() + cell.y() - f.controller.scrollOffset() + 2, 1.0);
    // QRect::bottom() is one less than y plus height, hence the + 1: the bar ends just where the
    // link's rectangle begins.
    EXPECT_EQ(bar->geometry().bottom() + 1, int(start->top()));
    // floatOffsetX() leads from the x of the page to the x of the surface.
    EXPECT_EQ(bar->x(), int(start->left() + f.controller.viewport().floatOffsetX()));

    // The palette and the editor's theme are set separately, so both have to change before the
    // picture is taken.
    for (const bool dark : {false, true}) {
        ui_kit::appColor().build(dark ? ui_kit::AppThemeData::darkTheme() : ui_kit::AppThemeData());
        f.controller.setTheme(dark ? EditTheme::dark() : EditTheme::light());
        f.surface.update();
        f.frame();
        ASSERT_TRUE(f.surface.grab().toImage().save(
            ui_kit::test::galleryPath(QStringLiteral("link_bar_table_cell_%1").arg(dark ? "dark" : "light"))));
    }
    // The palette does not belong to the fixture and outlives it, so the default one is put back
    // for the tests that follow.
    ui_kit::appColor().build(ui_kit::AppThemeData());
}

TEST(TableLinks, PointerOverACellLinkShowsTheBarAndATouchTapToo)
{
    TableFixture f;
    TableBlock &t = f.tableBlock();
    // The caret at 5 stands between "官" and "网", so a point 4 px to its left is on the link.
    const QRectF r = t.getCursorRect(TextPosition{5});
    const QMarginsF pad = f.controller.padding();
    // Mouse events take surface coordinates. The rectangle is local to the table, so it needs the
    // padding, the table's top less the scroll offset, and the horizontal centring.
    const QPointF onLink(pad.left() + r.left() + f.controller.viewport().floatOffsetX() - 4,
                         pad.top() + t.top - f.controller.scrollOffset() + r.center().y());
    f.clock.advanceMs(1000);
    QTest::mouseMove(&f.surface, onLink.toPoint());
    QCoreApplication::processEvents();
    f.surface.repaint();
    ASSERT_TRUE(f.surface.linkBar());
    EXPECT_EQ(f.surface.linkBar()->placement().link.offset, 4);
    // On plain text of the same table: no bar.
    const QRectF plain = t.getCursorRect(TextPosition{1});
    f.clock.advanceMs(1000);
    QTest::mouseMove(&f.surface, QPointF(pad.left() + plain.left() + f.controller.viewport().floatOffsetX(),
                                         pad.top() + t.top - f.controller.scrollOffset() + plain.center().y())
                                     .toPoint());
    QCoreApplication::processEvents();
    f.surface.repaint();
    EXPECT_FALSE(f.surface.linkBar());

    // A static switch, set back to nullopt right after the tap so that it does not reach later
    // tests.
    ZoltEditController::setMobileForTesting(true);
    // A tap's point is in the controller's coordinates: no padding, no centring.
    f.controller.onOneClick(QPointF(r.left() - 4, t.top - f.controller.scrollOffset() + r.center().y()));
    ZoltEditController::setMobileForTesting(std::nullopt);
    ASSERT_TRUE(f.controller.cursorState().hoverCursorPosition);
    EXPECT_EQ(f.controller.cursorState().hoverCursorPosition->block.get(), &t);
    // Works from the hover position that the tap has left behind, without asking the surface for
    // its bar.
    const auto bar = LinkUtils::buildLinkFloatWidgets(f.controller);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->url, QStringLiteral("http://a.cn"));
}

TEST(TableLinks, EditInACellGoesThroughTheDocumentAndUndo)
{
    TableFixture f;
    const QString before = f.json();
    LinkBar *bar = f.hoverTable(5);
    ASSERT_TRUE(bar);
    // The dialog must come up with the link's whole text and address, although the hover was in
    // its middle.
    bar->editLink();
    auto *d = f.dialog<LinkDialog>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->textField()->text(), QStringLiteral("官网"));
    EXPECT_EQ(d->urlField()->text(), QStringLiteral("http://a.cn"));
    d->textField()->setText(QStringLiteral("新官网"));
    d->urlField()->setText(QStringLiteral("https://b.cn"));
    // Counted when the dialog is already open and filled in, so the increase comes from the OK
    // button.
    const int changes = f.contentChanges;
    d->okButton()->click();
    f.frame();
    // The bold of the old words is carried over to the longer new text, and "见" before it stays a
    // run without attributes.
    EXPECT_EQ(f.cellRuns(0, 1), QStringLiteral(R"(见|新官网{"bold":true,"url":"https://b.cn"})"));
    // The other cells keep their text.
    EXPECT_EQ(f.cellRuns(0, 0), QStringLiteral("甲乙"));
    EXPECT_GT(f.contentChanges, changes);
    // The shown cell has to have caught up with the document, too.
    EXPECT_EQ(f.tableBlock().getCell(0, 1)->element()->getText(), QStringLiteral("见新官网"));
    f.controller.undo();
    EXPECT_EQ(f.json(), before);
}

TEST(TableLinks, CellLinkOpens)
{
    TableFixture f;
    // Offset 4 is the first position of the link and already counts as being on it.
    LinkBar *bar = f.hoverTable(4);
    ASSERT_TRUE(bar);
    std::vector<QUrl> launched;
    // The launcher is replaced, so the address is recorded here and no browser is started.
    bar->opener.launch = [&](const QUrl &url) { launched.push_back(url); };
    bar->openLink();
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], QUrl(QStringLiteral("http://a.cn")));
    // Opening the link also ends the hover.
    EXPECT_FALSE(f.controller.cursorState().hoverCursorPosition);
}

TEST(TableFormula, UpdateWritesIntoTheCellAndUndoes)
{
    TableFixture f;
    const QString before = f.json();
    auto &cell = *f.tableBlock().getCell(1, 1);
    // The offset is local to the cell: "设" is at 0 and the formula at 1.
    f.controller.updateFormula(cell, 1, QStringLiteral("y_1"));
    EXPECT_EQ(f.cellRuns(1, 1), QStringLiteral(R"(设|{"type":"text","text":"y_1","itemType":"formula"})"));
    EXPECT_EQ(f.cellRuns(0, 1).left(2), QStringLiteral("见|"));
    // An offset past the cell's text changes nothing.
    f.controller.updateFormula(*f.tableBlock().getCell(1, 1), 5, QStringLiteral("z"));
    // The cell's text has a length of 2, so 5 lies beyond it. The single undo below still reaches
    // the original document, so the call without effect must not have left an undo step either.
    EXPECT_EQ(f.cellRuns(1, 1), QStringLiteral(R"(设|{"type":"text","text":"y_1","itemType":"formula"})"));
    f.controller.undo();
    EXPECT_EQ(f.json(), before);
}

TEST(TableFormula, TapOnAFormulaInACellEditsIt)
{
    TableFixture f;
    TableBlock &t = f.tableBlock();
    // Offset 10 is the left edge of the formula: 9 for the start of the cell plus 1 for "设". The
    // first tap falls 8 px before that edge, the second 6 px behind it.
    const QRectF start = t.getCursorRect(TextPosition{10});
    // Taps are given without the padding, so just the table's top and the scroll offset enter
    // here.
    const double y = t.top + start.center().y() - f.controller.scrollOffset();
    // Beside it: only the caret moves.
    f.controller.onOneClick(QPointF(start.left() - 8, y));
    EXPECT_FALSE(f.dialog<FormulaWidget>());
    f.controller.onOneClick(QPointF(start.left() + 6, y));
    auto *d = f.dialog<FormulaWidget>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("输入公式"));
    EXPECT_EQ(d->field()->toPlainText(), QStringLiteral("x^2"));
    d->field()->setPlainText(QStringLiteral("\\sqrt{x}"));
    d->okButton()->click();
    f.frame();
    // The debug form prints the backslash as it is. The saved JSON escapes it, so the next check
    // looks for two.
    EXPECT_EQ(f.cellRuns(1, 1), QStringLiteral(R"(设|{"type":"text","text":"\sqrt{x}","itemType":"formula"})"));
    EXPECT_TRUE(f.json().contains(QStringLiteral(R"(\\sqrt{x})"))) << f.json().toStdString();
}

// Twice as large in itself as it is shown: 400 × 200 against 200 × 100.
const QString image = QStringLiteral(
    R"({"type":"image","level":0,"id":"img1","file":"","width":400,"height":200,"showWidth":200,"showHeight":100})");

TEST(ImageSize, ToolbarMenuEntryOpensTheSizeDialogAndStoresTheSize)
{
    ControllerFixture f(docOf({para(QStringLiteral("前")), image}), QSize(600, 400));
    f.surface.show();
    auto *block = dynamic_cast<ImageBlock *>(f.controller.blockManager().blocks[1].get());
    ASSERT_TRUE(block);
    // No toolbar, no menu, while the caret is elsewhere.
    f.caret(0, 1);
    f.frame();
    EXPECT_FALSE(block->moreButtonRect());
    f.caret(1, 1);
    f.frame();
    const auto more = block->moreButtonRect();
    ASSERT_TRUE(more);
    // For a picture that is a block of its own the button's rectangle needs no more than the
    // horizontal centring to become a point on the surface.
    QTest::mouseClick(&f.surface, Qt::LeftButton, {},
                      (more->center() + QPointF(f.controller.viewport().floatOffsetX(), 0)).toPoint());
    QCoreApplication::processEvents();
    QStringList shown;
    // Collected by walking through menuEntries(), so the comparison proves that no entry is
    // missing, but says nothing about the order on the screen.
    for (const auto &label : ImageBlock::menuEntries())
        if (dropMenuEntry(f.surface, label))
            shown << label;
    EXPECT_EQ(shown, ImageBlock::menuEntries());
    ASSERT_TRUE(f.surface.window()->grab().toImage().save(
        ui_kit::test::galleryPath(QStringLiteral("image_toolbar_menu_light"))));
    auto *resize = dropMenuEntry(f.surface, QStringLiteral("调整图片大小"));
    ASSERT_TRUE(resize);
    QTest::mouseClick(resize, Qt::LeftButton);
    QCoreApplication::processEvents();
    // processEvents() does not carry out deferred deletions, so they are sent by hand. The menu
    // may then be gone or merely hidden, and both are accepted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto *menu = f.surface.findChild<ui_kit::DropMenuWidget *>();
    EXPECT_FALSE(menu && menu->isVisible());
    auto *d = f.surface.window()->findChild<ImageSizeDialog *>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("调整图片大小"));
    // The field holds whole pixels, so the shown width is rounded before the comparison.
    EXPECT_EQ(d->widthField()->text(), QString::number(qRound(block->showWidth)));
    d->widthField()->setText(QStringLiteral("120"));
    d->heightField()->setText(QStringLiteral("60"));
    const int changes = f.contentChanges;
    d->applyButton()->click();
    f.frame();
    const QString json = f.json();
    // The sizes are stored as floating-point numbers, hence 120.0 and 60.0 in the JSON.
    EXPECT_TRUE(json.contains(QStringLiteral(R"("showWidth":120.0,"showHeight":60.0)"))) << json.toStdString();
    EXPECT_GT(f.contentChanges, changes);

    // The same menu in the dark theme, for the picture.
    ui_kit::appColor().build(ui_kit::AppThemeData::darkTheme());
    f.controller.setTheme(EditTheme::dark());
    f.frame();
    // Asked for again, because the picture has a new size by now and the old rectangle may no
    // longer fit.
    const auto again = block->moreButtonRect();
    ASSERT_TRUE(again);
    QTest::mouseClick(&f.surface, Qt::LeftButton, {},
                      (again->center() + QPointF(f.controller.viewport().floatOffsetX(), 0)).toPoint());
    QCoreApplication::processEvents();
    ASSERT_TRUE(dropMenuEntry(f.surface, QStringLiteral("调整图片大小")));
    ASSERT_TRUE(f.surface.window()->grab().toImage().save(
        ui_kit::test::galleryPath(QStringLiteral("image_toolbar_menu_dark"))));
    ui_kit::appColor().build(ui_kit::AppThemeData());
}

// Row 0: "甲" | a 400×200 picture shown at 200×100; row 1: "丙" | "丁".
const QString imageTable = QStringLiteral(
    R"({"type":"table","level":0,"rows":[)"
    R"([{"type":"text","level":0,"text":"甲"},)"
    R"({"type":"image","level":0,"id":"img1","file":"","width":400,"height":200,"showWidth":200,"showHeight":100}],)"
    R"([{"type":"text","level":0,"text":"丙"},{"type":"text","level":0,"text":"丁"}]]})");

TEST(ImageSize, ImageCellResizeGoesIntoTheCellMapAndUndoes)
{
    ControllerFixture f(docOf({para(QStringLiteral("前")), imageTable}), QSize(600, 400));
    f.surface.show();
    f.frame();
    auto &table = dynamic_cast<TableBlock &>(*f.controller.blockManager().blocks[1]);
    // Prints the natural size and then the shown size from the cell's map. A resize may change
    // just the last two numbers.
    const auto cellSize = [&] {
        const auto map = YsTable(f.controller.ysTree(), 1).getCellMap(0, 1);
        QStringList out;
        for (const char *key : {"width", "height", "showWidth", "showHeight"})
            out << QString::number(map->get(QString::fromLatin1(key)).toDouble());
        return out.join(QLatin1Char(' '));
    };
    // The paragraph before the table is compared before and after, to catch a size that was
    // written to the wrong block.
    const auto firstBlock = [&] { return crdt::Any(f.controller.ysTree().blockMap(0)->toJsonMap()).debugString(); };
    const QString paragraph = firstBlock();
    ASSERT_EQ(cellSize(), QStringLiteral("400 200 200 100"));

    // From the image toolbar's menu of the cell, through the size dialog.
    auto *cell = ImageTableCell::of(table.cells[0][1].get());
    ASSERT_TRUE(cell);
    // The cell's toolbar needs the caret on the picture; + 1 is the position behind it.
    f.caret(1, cell->offset + 1);
    f.frame();
    const auto more = cell->moreButtonRect();
    ASSERT_TRUE(more);
    // Here the button's rectangle is local to the cell, unlike that of a picture block, so the
    // cell's origin is added and the scroll offset taken off.
    QTest::mouseClick(&f.surface, Qt::LeftButton, {},
                      (more->center() + table.cellContentOrigin(0, 1) - QPointF(0, f.controller.scrollOffset())
                       + QPointF(f.controller.viewport().floatOffsetX(), 0))
                          .toPoint());
    QCoreApplication::processEvents();
    auto *resize = dropMenuEntry(f.surface, QStringLiteral("调整图片大小"));
    ASSERT_TRUE(resize);
    QTest::mouseClick(resize, Qt::LeftButton);
    QCoreApplication::processEvents();
    auto *d = f.surface.window()->findChild<ImageSizeDialog *>();
    ASSERT_TRUE(d);
    d->widthField()->setText(QStringLiteral("120"));
    d->heightField()->setText(QStringLiteral("60"));
    d->applyButton()->click();
    f.frame();
    EXPECT_EQ(cellSize(), QStringLiteral("400 200 120 60"));
    EXPECT_EQ(firstBlock(), paragraph);
    ASSERT_TRUE(f.surface.grab().toImage().save(ui_kit::test::galleryPath(QStringLiteral("table_image_cell_resized"))));
    f.controller.undo();
    f.frame();
    EXPECT_EQ(cellSize(), QStringLiteral("400 200 200 100"));

    // Dragging the right edge of the cell's picture keeps its ratio. The
    // view is not refreshed by the undo, so the drag starts from what it shows.
    cell = ImageTableCell::of(table.cells[0][1].get());
    ASSERT_TRUE(cell);
    const double w = cell->showWidth, h = cell->showHeight;
    // Stands for a drag by 20 px to the right and none downwards.
    cell->updateImageSize(20, 0);
    EXPECT_TRUE(cell->needLayout);
    f.frame();
    // The height grows in proportion: from 120 × 60, a width of 140 gives 60 + 20 × 60 / 120 = 70.
    EXPECT_EQ(cellSize(), QStringLiteral("400 200 %1 %2").arg(w + 20).arg(h + 20 * h / w));
    EXPECT_EQ(firstBlock(), paragraph);
    f.controller.undo();
    // The document held 200 × 100 when the drag began, so that is what the undo returns to,
    // whatever size the view was showing.
    EXPECT_EQ(cellSize(), QStringLiteral("400 200 200 100"));
}

TEST(ImageSize, DialogAppliedAfterTheBlockWentWritesNothing)
{
    ControllerFixture f(docOf({image}));
    f.surface.show();
    auto *block = dynamic_cast<ImageBlock *>(f.controller.blockManager().blocks[0].get());
    ASSERT_TRUE(block);
    // The dialog is found under the window and is still used after its block has been replaced, so
    // it must not depend on the block's lifetime.
    block->showSizeAdjustmentDialog(&f.surface);
    auto *d = f.surface.window()->findChild<ImageSizeDialog *>();
    ASSERT_TRUE(d);
    // The document is replaced meanwhile: the dialog's block is gone.
    f.controller.selectAll();
    f.type(QStringLiteral("新"));
    f.frame();
    // Taken after the replacement. Applying may neither fail on the block that is gone nor write
    // its size into the new paragraph.
    const QString before = f.json();
    d->widthField()->setText(QStringLiteral("120"));
    d->applyButton()->click();
    f.frame();
    EXPECT_EQ(f.json(), before);
}

} // namespace
} // namespace editor
