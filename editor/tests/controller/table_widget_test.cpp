/*
 * Drives the editor's table widgets with simulated keys, clicks and pointer moves, and checks the
 * outcome mostly in the document's JSON. The count formatter, the size grid and the size reader
 * are tested on their own, while the toolbar, table view, add dialog and context menu work on a
 * ControllerFixture built from JSON blocks. There a test places the caret or selection, triggers
 * the widget and reads f.json() back, so an edit counts once it shows in the serialised document.
 * Tests that take pictures in both themes rebuild the shared app colours for light and dark, and
 * put the light ones back at the end.
 */
#include "editor/tests/controller/controller_fixture.h"
#include "ui_kit/tests/gallery.h"

#include "editor/block/table/adjust_widget.h"
#include "editor/block/table/table_block.h"
#include "editor/block/table/table_limits.h"
#include "editor/block/table/table_toolbar.h"
#include "editor/utils/table_utils.h"
#include "editor/widget/menu_utils.h"

#include "ui_kit/popup/custom_alert_dialog.h"
#include "ui_kit/popup/popup_window_widget.h"
#include "ui_kit/utils/app_color.h"

#include "base/json_util.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace editor::test {
namespace {

// Builds a table block whose cell texts carry their position: cellsJson(2, 2, "格") gives 格0-0 and
// 格0-1 in the first row, 格1-0 and 格1-1 in the second. The text goes into the JSON unescaped and
// through chained arg() calls, so it must hold no quotes, backslashes or % place markers.
QString cellsJson(int rows, int cols, const QString &text)
{
    QStringList list;
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c = 0; c < cols; ++c)
            cells << QStringLiteral(R"({"type":"text","level":0,"text":"%1%2-%3"})").arg(text).arg(r).arg(c);
        list << QLatin1Char('[') + cells.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return QStringLiteral(R"({"type":"table","level":0,"rows":[%1]})").arg(list.join(QLatin1Char(',')));
}

// Counts the rows in the serialised document rather than in the live block, so an edit that did
// not reach the JSON shows up as a wrong count. The block index must be that of a table.
size_t rowCount(ControllerFixture &f, size_t block)
{
    return base::parseJson(f.json())[block]["rows"].size();
}

// Renders the widget into the gallery folder and checks that the file could be written; the
// picture is not compared with anything. ASSERT_TRUE leaves this helper alone, so after a failed
// save the calling test is marked failed but runs on, including its reset of the app colours.
void savePng(QWidget &widget, const QString &name)
{
    ASSERT_TRUE(widget.grab().toImage().save(ui_kit::test::galleryPath(QStringLiteral("%1").arg(name))));
}

// One edit of a count field: the value before it, the value the edit would give, and the value the
// formatter must answer with. A CounterValue is a text with the two ends of its selection, so
// {"1", 0, 1} is a selected 1 and {"7", 1, 1} a caret behind the 7.
struct FormatCase
{
    const char *name;
    qint64 max;
    CounterValue old, typed, expected;
};

TEST(CounterTextInputFormatter, KeepsFieldsToTheirDigits)
{
    // The maximum sets the number of digits, not the largest value: 200 has three digits and 1000
    // has four. With a maximum of 200 a text like 755 therefore still passes; cutting it to the
    // bound is left to the grid's confirm().
    EXPECT_EQ(CounterTextInputFormatter(200).regExp().pattern(), QStringLiteral("^\\d{0,3}?$"));
    EXPECT_EQ(CounterTextInputFormatter(1000).regExp().pattern(), QStringLiteral("^\\d{0,4}?$"));
    // A refused edit answers with the old value, caret included, as when "12a" falls back to "12"
    // with the caret at 2. The pattern is applied to growing text, which is why the last case
    // keeps "1a": it is shorter than "123".
    const FormatCase cases[] = {
        {"emptied becomes a selected 1", 200, {"3", 1, 1}, {"", 0, 0}, {"1", 0, 1}},
        {"leading zeros dropped", 200, {"00", 2, 2}, {"007", 3, 3}, {"7", 1, 1}},
        {"zero stays zero", 200, {"", 0, 0}, {"0", 1, 1}, {"0", 1, 1}},
        {"a letter is refused", 200, {"12", 2, 2}, {"12a", 3, 3}, {"12", 2, 2}},
        {"a fourth column digit is refused", 200, {"123", 3, 3}, {"1234", 4, 4}, {"123", 3, 3}},
        {"a fourth row digit is fine", 1000, {"123", 3, 3}, {"1234", 4, 4}, {"1234", 4, 4}},
        {"a fifth row digit is refused", 1000, {"1234", 4, 4}, {"12345", 5, 5}, {"1234", 4, 4}},
        {"shortening is never checked", 200, {"123", 3, 3}, {"1a", 2, 2}, {"1a", 2, 2}},
    };
    for (const auto &c : cases) {
        // A formatter is built per case because the digit limit comes from its maximum; the result
        // depends on the two values passed in.
        const CounterValue got = CounterTextInputFormatter(c.max).formatEditUpdate(c.old, c.typed);
        EXPECT_EQ(got, c.expected) << c.name << ": " << got.text.toStdString();
    }
}

TEST(CounterTextInputFormatter, RunsOnTypingIntoAField)
{
    // The same rules on a real line edit, where the steps build on each other. Emptying the field
    // leaves a selected 1, so the next digit typed replaces it; had the 1 not been selected,
    // typing 007 would have added to it.
    QLineEdit field;
    field.setText(QStringLiteral("3"));
    CounterTextInputFormatter(200).attach(&field);
    field.show();
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QStringLiteral("1"));
    EXPECT_EQ(field.selectedText(), QStringLiteral("1"));
    QTest::keyClicks(&field, QStringLiteral("007"));
    EXPECT_EQ(field.text(), QStringLiteral("7"));
    // The x is refused by itself and the two digits after it still count: 7 becomes 75 and then
    // 755. The field is now at its three digits, so the next 5 changes nothing.
    QTest::keyClicks(&field, QStringLiteral("x55"));
    EXPECT_EQ(field.text(), QStringLiteral("755"));
    QTest::keyClicks(&field, QStringLiteral("5"));
    EXPECT_EQ(field.text(), QStringLiteral("755"));
}

TEST(TableAdjustGrid, PointingShowsTheSizeAndTappingPicksIt)
{
    // Declared ahead of the grid because the callback holds a reference to it and must not outlive
    // it.
    std::vector<std::pair<qint64, qint64>> picked;
    // The argument order differs between the two directions: the constructor takes the columns
    // before the rows, here 4 and 3, while the callback reports rows before columns.
    TableAdjustGridWidget grid(4, 3, 10, 10, [&](qint64 r, qint64 c) { picked.emplace_back(r, c); });
    grid.show();
    EXPECT_EQ(grid.colField()->text(), QStringLiteral("4"));
    EXPECT_EQ(grid.rowField()->text(), QStringLiteral("3"));
    // The fifth row, second column: index 41.
    const QPoint square = grid.squareRect(41).center().toPoint();
    // Squares are numbered from 0 along the rows, ten to a row here, so 41 = 4 * 10 + 1 is row 5,
    // column 2. Pointing writes that size into both fields but does not call the callback.
    QTest::mouseMove(&grid, square);
    EXPECT_EQ(grid.hoverIndex(), 41);
    EXPECT_EQ(grid.rowField()->text(), QStringLiteral("5"));
    EXPECT_EQ(grid.colField()->text(), QStringLiteral("2"));
    // The picker's card is white in both themes; the dark theme must not leak in.
    for (const bool dark : {false, true}) {
        ui_kit::appColor().build(dark ? ui_kit::AppThemeData::darkTheme() : ui_kit::AppThemeData());
        grid.setAutoFillBackground(true);
        grid.update();
        savePng(grid, QStringLiteral("table_adjust_grid_%1").arg(dark ? "dark" : "light"));
    }
    // The app colours are shared by the whole process, so a dark palette left behind would colour
    // the tests that run next.
    ui_kit::appColor().build(ui_kit::AppThemeData());
    QTest::mouseClick(&grid, Qt::LeftButton, {}, square);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], std::make_pair(qint64(5), qint64(2)));
    // Leaving the grid restores the table's size.
    QTest::mouseMove(&grid, QPoint(2, grid.height() - 2));
    // The pointer was moved to a spot that is still inside the widget, so no leave event can be
    // expected from the move; it is sent by hand.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&grid, &leave);
    EXPECT_EQ(grid.hoverIndex(), -1);
    EXPECT_EQ(grid.rowField()->text(), QStringLiteral("3"));
}

TEST(TableAdjustGrid, ConfirmingCutsCountsToTheTableBounds)
{
    std::vector<std::pair<qint64, qint64>> picked;
    TableAdjustGridWidget grid(4, 3, 10, 10, [&](qint64 r, qint64 c) { picked.emplace_back(r, c); });
    grid.show();
    // Both numbers fit the digit limits seen in the formatter tests, four for rows and three for
    // columns, so it is confirm() that has to bring them down to the table's bounds.
    CounterTextInputFormatter::setText(grid.rowField(), QStringLiteral("9999"));
    CounterTextInputFormatter::setText(grid.colField(), QStringLiteral("999"));
    grid.confirm();
    // The lower bound is checked next to a valid count: 0 rows are raised to 1, while 12 columns
    // pass unchanged. The second confirm() on the same grid shows that the first one leaves it
    // usable.
    CounterTextInputFormatter::setText(grid.rowField(), QStringLiteral("0"));
    CounterTextInputFormatter::setText(grid.colField(), QStringLiteral("12"));
    grid.confirm();
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0], std::make_pair(TableLimits::maxRows, TableLimits::maxCols));
    EXPECT_EQ(picked[1], std::make_pair(qint64(1), qint64(12)));
    EXPECT_EQ(grid.messageLabel()->text(), TableLimits::message());
    // The confirm button shows while a field has the focus.
    grid.activateWindow();
    grid.rowField()->setFocus();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Visibility is compared with the focus the field really has, not with true, because a
    // platform may decline to activate the window. The check then holds with the button hidden and
    // the field unfocused.
    EXPECT_EQ(grid.confirmButton()->isVisible(), grid.rowField()->hasFocus());
}

TEST(TableToolBar, ShownOnlyWithTheCaretInAnEditableTable)
{
    // Block 0 is a paragraph and block 1 a table, so moving the caret between them switches the
    // toolbar. After a change of caret or of editability the test runs frame() and then
    // updateTableTool() before it looks at the tool.
    ControllerFixture f(docOf({para(QStringLiteral("表格前的段落")), cellsJson(2, 2, QStringLiteral("格"))}));
    f.surface.show();
    f.caret(0, 1);
    f.frame();
    f.surface.updateTableTool();
    EXPECT_FALSE(f.surface.tableTool());
    f.caret(1, 1);
    f.frame();
    f.surface.updateTableTool();
    ASSERT_TRUE(f.surface.tableTool());
    // The cast to a reference throws if block 1 is not a table, which ends the test there instead
    // of reading a wrong type.
    auto &table = dynamic_cast<TableBlock &>(*f.controller.blockManager().blocks[1]);
    const QRect bar = f.surface.tableTool()->geometry();
    // The table's document position becomes a surface position by taking off the scroll offset and
    // adding the margin of 20. The 12 is half the bar's height of 24, so the bar sits centred on
    // the table's upper edge: with that edge at 60 it covers 48 to 72.
    EXPECT_EQ(bar.top(), int(table.top - f.controller.scrollOffset() + 20 - 12));
    EXPECT_EQ(bar.left(), 20);
    EXPECT_EQ(bar.height(), 24);
    // The alignment items act on the caret's column.
    f.surface.tableTool()->trigger(TableToolBar::Item::alignCenter);
    // Alignments are stored by column number written as a string key. The caret stands in column
    // 0, so that is the one key; the second column was not touched and has no entry.
    EXPECT_EQ(base::parseJson(f.json())[1]["alignments"].dump(), R"({"0":"center"})");
    f.controller.setEditable(false);
    f.frame();
    f.surface.updateTableTool();
    EXPECT_FALSE(f.surface.tableTool());
    f.controller.setEditable(true);
    f.caret(1, 1);
    f.frame();
    f.surface.updateTableTool();
    ASSERT_TRUE(f.surface.tableTool());
    QTest::mouseClick(f.surface.tableTool()->item(TableToolBar::Item::remove), Qt::LeftButton);
    // Removing the table leaves a text block in its place instead of shortening the document:
    // index 1 still exists. The caret has no table around it any more, so the toolbar is gone
    // after the next update.
    EXPECT_EQ(base::parseJson(f.json())[1]["type"], "text");
    f.frame();
    f.surface.updateTableTool();
    EXPECT_FALSE(f.surface.tableTool());
}

// The row shows icons only: assistive tools and the keyboard still reach each item.
TEST(TableToolBar, EveryItemIsNamedAndAnswersTheKeyboard)
{
    ControllerFixture f(docOf({cellsJson(2, 2, QStringLiteral("格"))}));
    f.surface.show();
    f.caret(0, 1);
    f.frame();
    f.surface.updateTableTool();
    TableToolBar *bar = f.surface.tableTool();
    ASSERT_TRUE(bar);
    // Names are what assistive tools read aloud for an icon without text. They are compared
    // literally, so changing a label in the toolbar means changing it here too.
    const std::pair<TableToolBar::Item, QString> names[] = {
        {TableToolBar::Item::adjust, QStringLiteral("调整表格大小")},
        {TableToolBar::Item::alignLeft, QStringLiteral("左对齐")},
        {TableToolBar::Item::alignCenter, QStringLiteral("居中对齐")},
        {TableToolBar::Item::alignRight, QStringLiteral("右对齐")},
        {TableToolBar::Item::remove, QStringLiteral("删除表格")},
    };
    for (const auto &[item, name] : names) {
        QWidget *widget = bar->item(item);
        ASSERT_TRUE(widget) << name.toStdString();
        // Asks Qt for the interface a screen reader would get, so the name and role are checked as
        // they are exposed and not as the widget stores them.
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(widget);
        ASSERT_TRUE(access) << name.toStdString();
        EXPECT_EQ(access->text(QAccessible::Name), name);
        EXPECT_EQ(access->role(), QAccessible::Button) << name.toStdString();
        // TabFocus is one bit of the focus policy; testing the bit also accepts wider policies
        // such as StrongFocus.
        EXPECT_NE(widget->focusPolicy() & Qt::TabFocus, 0) << name.toStdString();
    }
    // From "左对齐", Down reaches "居中对齐" and Space applies it.
    QApplication::setActiveWindow(f.surface.window());
    // The window is activated beforehand because QApplication::focusWidget() is null while no
    // window of the application is active, and the keys below are sent to that widget.
    bar->item(TableToolBar::Item::alignLeft)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Asserted, not just expected: Space goes to whatever has the focus, and on another item it
    // would run a different action.
    ASSERT_EQ(QApplication::focusWidget(), bar->item(TableToolBar::Item::alignCenter));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(base::parseJson(f.json())[0]["alignments"].dump(), R"({"0":"center"})");
}

TEST(TableToolBar, TheSizePickerResizesTheTable)
{
    ControllerFixture f(docOf({cellsJson(2, 2, QStringLiteral("格"))}));
    f.surface.show();
    f.caret(0, 1);
    f.frame();
    f.surface.updateTableTool();
    ASSERT_TRUE(f.surface.tableTool());
    // Opens the picker through the toolbar and then looks for the grid among the popup's children,
    // so the click below runs through the same wiring as a real one.
    auto *popup = f.surface.tableTool()->showAdjustTableDialog();
    ASSERT_TRUE(popup);
    auto *grid = popup->findChild<TableAdjustGridWidget *>();
    ASSERT_TRUE(grid);
    // Index 42 = 4 * 10 + 2 is row 5, column 3. The pointer is moved there before the picture is
    // taken so that the hovered size is visible in it.
    QTest::mouseMove(grid, grid->squareRect(42).center().toPoint());
    QCoreApplication::processEvents();
    savePng(*f.surface.window(), QStringLiteral("table_size_picker"));
    // Fifth row, third column.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->squareRect(42).center().toPoint());
    // Pending events are handled before the document is read. The table has then grown from 2 by 2
    // to 5 rows of 3 columns.
    QCoreApplication::processEvents();
    EXPECT_EQ(rowCount(f, 0), 5u);
    EXPECT_EQ(base::parseJson(f.json())[0]["rows"][0].size(), 3u);
    // The focus has to return to the editing surface once a size is picked, or further typing
    // would not reach the document.
    EXPECT_TRUE(f.surface.hasFocus());
}

TEST(TableView, WideTableScrolledSideways)
{
    // Seven columns of long text in a surface 600 wide make the table wider than its view, which
    // the sideways scrolling needs.
    ControllerFixture f(
        docOf({QStringLiteral(R"({"type":"text","level":1,"text":"季度数据"})"),
               cellsJson(4, 7, QStringLiteral("季度销售额与同比增长")), para(QStringLiteral("表格之后的段落。"))}),
        QSize(600, 520));
    f.surface.show();
    f.caret(1, 3);
    f.frame();
    auto &table = dynamic_cast<TableBlock &>(*f.controller.blockManager().blocks[1]);
    // A precondition of the drag: with nothing to scroll the offset would stay 0 and the checks
    // below would say nothing about the scroll bar.
    ASSERT_GT(table.maxScrollExtent(), 0);
    // Dragging the scroll-bar strip scrolls the table and starts no selection.
    const double y = table.top - f.controller.scrollOffset() + 20 + table.blockHeight - 6;
    // The press lands 6 above the table's lower edge, on the scroll bar, and the drag runs 60 to
    // the right, from x 100 to 160.
    QTest::mousePress(&f.surface, Qt::LeftButton, {}, QPoint(100, int(y)));
    // A move event names no changed button, but the held left button must be in its button state,
    // since that is what makes it a drag and not a hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(160, y), f.surface.mapToGlobal(QPointF(160, y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f.surface, &move);
    QTest::mouseRelease(&f.surface, Qt::LeftButton, {}, QPoint(160, int(y)));
    EXPECT_GT(table.horizontalOffset(), 0);
    EXPECT_FALSE(f.controller.selection().hasSelect());
    // scrollHorizontal() takes a distance, not a target. Subtracting the present offset aims at
    // 260 whatever the drag reached: from 60 the step is 200.
    table.scrollHorizontal(260 - table.horizontalOffset());
    for (const bool dark : {false, true}) {
        ui_kit::appColor().build(dark ? ui_kit::AppThemeData::darkTheme() : ui_kit::AppThemeData());
        // Two sets of colours are switched together: the app colours for the widgets and the edit
        // theme for the document. The edit theme is set on this fixture's controller, so it needs
        // no reset at the end.
        f.controller.setTheme(dark ? EditTheme::dark() : EditTheme::light());
        f.caret(1, 3);
        f.frame();
        f.surface.updateTableTool();
        ASSERT_TRUE(f.surface.tableTool());
        savePng(f.surface, QStringLiteral("table_wide_scrolled_%1").arg(dark ? "dark" : "light"));
    }
    ui_kit::appColor().build(ui_kit::AppThemeData());
}

TEST(TableView, ImageCellWithItsToolbarAndAlignedColumns)
{
    const QString image = QStringLiteral(R"({"type":"image","level":0,"id":"a","width":160,"height":90})");
    const QString text = QStringLiteral(R"({"type":"text","level":0,"text":"%1"})");
    // Column 1 is centred and column 2 is right-aligned, while column 0 has no entry and shows the
    // default. The first row holds the image between two texts, so alignment and image appear in
    // the same picture.
    ControllerFixture f(
        docOf({QStringLiteral(R"({"type":"table","level":0,"alignments":{"1":"center","2":"right"},"rows":[[)")
               + text.arg(QStringLiteral("左对齐")) + "," + image + "," + text.arg(QStringLiteral("右对齐")) + "],["
               + text.arg(QStringLiteral("第二行")) + "," + text.arg(QStringLiteral("居中")) + ","
               + text.arg(QStringLiteral("12.5")) + "]]}"}),
        QSize(600, 360));
    f.surface.show();
    auto &table = dynamic_cast<TableBlock &>(*f.controller.blockManager().blocks[0]);
    // A caret in a table is one offset counted through the whole block, so a cell's own offset is
    // its starting point. An image takes up one position, hence + 1 stands right behind it.
    f.caret(0, TableBaseCell::of(table.cells[0][1].get())->offset + 1);
    for (const bool dark : {false, true}) {
        ui_kit::appColor().build(dark ? ui_kit::AppThemeData::darkTheme() : ui_kit::AppThemeData());
        f.controller.setTheme(dark ? EditTheme::dark() : EditTheme::light());
        f.frame();
        f.surface.updateTableTool();
        savePng(f.surface, QStringLiteral("table_image_cell_%1").arg(dark ? "dark" : "light"));
    }
    ui_kit::appColor().build(ui_kit::AppThemeData());
}

TEST(TableView, CheckItemsTickedByClickInAParagraphAndACell)
{
    const QString check = QStringLiteral(R"({"type":"text","level":0,"itemType":"check","text":"%1"})");
    // Check items fill the first row and plain paragraphs the second, so one table holds both
    // kinds of cell.
    const QString tableDoc = QStringLiteral(R"({"type":"table","level":0,"rows":[[)")
                             + check.arg(QStringLiteral("已完成")) + "," + check.arg(QStringLiteral("未完成")) + "],["
                             + para(QStringLiteral("备注")) + "," + para(QStringLiteral("无")) + "]]}";
    ControllerFixture f(docOf({check.arg(QStringLiteral("买牛奶")), check.arg(QStringLiteral("写周报")), tableDoc}),
                        QSize(600, 320));
    f.surface.show();
    f.frame();
    // Turns a block's origin in the document into a point on the surface: the margin of 20 applies
    // to both axes, the scroll offset to the vertical one. The block must be a check item, because
    // its box rectangle is used without a test. The closing frame() lets the click take effect
    // before the next step.
    const auto clickBox = [&](const TextBlock &block, QPointF blockOrigin) {
        const QPointF at = blockOrigin + block.checkBoxRect()->center() + QPointF(20, 20 - f.controller.scrollOffset());
        QTest::mouseClick(&f.surface, Qt::LeftButton, {}, at.toPoint());
        f.frame();
    };
    const auto &first = dynamic_cast<const TextBlock &>(*f.controller.blockManager().blocks[0]);
    clickBox(first, QPointF(0, first.top));
    // The box shows the clickable pointer; the text beside it the text beam.
    const auto hover = [&](QPointF at) {
        // The event is sent straight to the surface with no button held, so the result does not
        // depend on where the real pointer is.
        QMouseEvent move(QEvent::MouseMove, at, f.surface.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f.surface, &move);
        return static_cast<QWidget &>(f.surface).cursor().shape();
    };
    const QPointF box = QPointF(20, 20 + first.top - f.controller.scrollOffset()) + first.checkBoxRect()->center();
    EXPECT_EQ(hover(box), Qt::PointingHandCursor);
    // 60 to the right of the box centre lies on the item's text.
    EXPECT_EQ(hover(box + QPointF(60, 0)), Qt::IBeamCursor);
    auto &table = dynamic_cast<TableBlock &>(*f.controller.blockManager().blocks[2]);
    // A cell's content is a text block of its own whose position comes from the table, so the same
    // helper serves both cases once it gets the cell's origin.
    clickBox(dynamic_cast<const TextBlock &>(*table.cells[0][0]), table.cellContentOrigin(0, 0));
    const base::Json doc = base::parseJson(f.json());
    // An unticked item may lack the key, so a missing "checked" reads as false. The neighbours
    // that were not clicked are checked as well, to show that a tick stays with its own item.
    EXPECT_TRUE(doc[0].value("checked", false));
    EXPECT_FALSE(doc[1].value("checked", false));
    EXPECT_TRUE(doc[2]["rows"][0][0].value("checked", false));
    EXPECT_FALSE(doc[2]["rows"][0][1].value("checked", false));
    for (const bool dark : {false, true}) {
        ui_kit::appColor().build(dark ? ui_kit::AppThemeData::darkTheme() : ui_kit::AppThemeData());
        f.controller.setTheme(dark ? EditTheme::dark() : EditTheme::light());
        f.frame();
        savePng(f.surface, QStringLiteral("check_items_%1").arg(dark ? "dark" : "light"));
    }
    ui_kit::appColor().build(ui_kit::AppThemeData());
}

TEST(TableView, AnImageCellInsideTheSelectionIsPaintedSelected)
{
    const QString image = QStringLiteral(R"({"type":"image","level":0,"id":"a","width":160,"height":90})");
    const QString tableJson = QStringLiteral(R"({"type":"table","level":0,"rows":[[)")
                              + para(QStringLiteral("图片左侧")) + "," + image + "],[" + para(QStringLiteral("第二行"))
                              + "," + para(QStringLiteral("末格")) + "]]}";
    ControllerFixture f(docOf({para(QStringLiteral("表格之前")), tableJson}), QSize(600, 300));
    f.surface.show();
    auto &table = dynamic_cast<TableBlock &>(*f.controller.blockManager().blocks[1]);
    const auto *cell = ImageTableCell::of(table.cells[0][1].get());
    // The cases below compute their ranges from this cell's offset, so the test stops here if the
    // cell is not an image.
    ASSERT_TRUE(cell);
    // A selection from one block and offset to another, and whether the image must count as
    // selected. The image covers the one position from its offset to offset + 1, and both ends
    // matter: with the image at offset 5, 0 to 6 includes it, while 0 to 5 and 6 to the end do
    // not.
    struct Case
    {
        const char *name;
        qint64 fromBlock, from, toBlock, to;
        bool selected;
    } cases[] = {
        {"the whole image inside the table", 1, 0, 1, cell->offset + 1, true},
        {"from the paragraph above over the image", 0, 2, 1, cell->offset + 1, true},
        {"ending before the image", 1, 0, 1, cell->offset, false},
        {"starting behind the image", 1, cell->offset + 1, 1, table.length(), false},
        {"outside the table", 0, 0, 0, 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        f.select(c.fromBlock, c.from, c.toBlock, c.to);
        f.frame();
        // Grabbing forces a full paint at once; the picture itself is dropped. The state is read
        // after it because the test is about the cell as painted.
        f.surface.grab();
        EXPECT_EQ(cell->isSelected(), c.selected);
    }
    // The last case selected text outside the table, so the image is selected again for the
    // pictures.
    f.select(1, 0, 1, cell->offset + 1);
    for (const bool dark : {false, true}) {
        ui_kit::appColor().build(dark ? ui_kit::AppThemeData::darkTheme() : ui_kit::AppThemeData());
        f.controller.setTheme(dark ? EditTheme::dark() : EditTheme::light());
        f.frame();
        savePng(f.surface, QStringLiteral("table_image_cell_selected_%1").arg(dark ? "dark" : "light"));
    }
    ui_kit::appColor().build(ui_kit::AppThemeData());
}

TEST(AddTableDialog, ReadsBothFieldsAsWholeNumbers)
{
    // The columns text comes first but the result is rows before columns, so "3" and "4" give (4,
    // 3). Zero and text that is not a number give no size at all.
    EXPECT_EQ(TableUtils::readSize(QStringLiteral("3"), QStringLiteral("4")), std::make_pair(qint64(4), qint64(3)));
    EXPECT_FALSE(TableUtils::readSize(QStringLiteral("0"), QStringLiteral("4")));
    EXPECT_FALSE(TableUtils::readSize(QStringLiteral("3"), QStringLiteral("a")));
}

// One way of ending the dialog and whether a table must follow. The action has to close the
// dialog, because the test then waits for the dialog's task to finish.
struct DialogCase
{
    const char *name;
    std::function<void(QWidget *dialog)> act;
    bool inserted;
};

TEST(AddTableDialog, ConfirmedInsertsAtTheCaretAndClosedInsertsNothing)
{
    // Fields are found by object name and buttons by their visible text, so renaming either one
    // breaks the lookups.
    const auto field = [](QWidget *d, const char *name) {
        return d->findChild<QLineEdit *>(QString::fromLatin1(name));
    };
    const auto button = [](QWidget *d, const QString &text) {
        for (auto *b : d->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        // The cast keeps the lambda's deduced return type the same in both return statements; a
        // bare nullptr has a type of its own and would not compile.
        return static_cast<QPushButton *>(nullptr);
    };
    const DialogCase cases[] =
        {
            {"确定 at once", [&](QWidget *d) { QTest::mouseClick(button(d, QStringLiteral("确定")), Qt::LeftButton); },
             true},
            {"Enter in the rows field", [&](QWidget *d) { QTest::keyClick(field(d, "rows"), Qt::Key_Return); }, true},
            {"取消", [&](QWidget *d) { QTest::mouseClick(button(d, QStringLiteral("取消")), Qt::LeftButton); }, false},
            {"Escape", [&](QWidget *d) { QTest::keyClick(field(d, "columns"), Qt::Key_Escape); }, false},
            {"0 columns",
             [&](QWidget *d) {
        // Confirming with an invalid size still closes the dialog, but without an insertion.
        field(d, "columns")->setText(QStringLiteral("0"));
        QTest::mouseClick(button(d, QStringLiteral("确定")), Qt::LeftButton);
             },
             false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new document per case keeps a table inserted by one case out of the block count of the
        // next.
        ControllerFixture f(docOf({para(QStringLiteral("前文"))}));
        f.surface.show();
        f.caret(0, 2);
        // The dialog is already open when this call returns, which is why it can be looked up
        // right away. The task stays pending until the dialog is closed.
        auto task = TableUtils::showAddTableDialog(f.controller);
        auto *dialog = f.surface.window()->findChild<ui_kit::CustomAlertDialog *>();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(field(dialog, "columns")->text(), QStringLiteral("3"));
        EXPECT_EQ(field(dialog, "rows")->placeholderText(), QStringLiteral("请输入行"));
        c.act(dialog);
        // Waiting until the task is done puts the insertion before the JSON is read; reading
        // earlier could still find the old document.
        base::test::wait(std::move(task));
        const auto json = base::parseJson(f.json());
        ASSERT_EQ(json.size(), c.inserted ? 2u : 1u);
        if (c.inserted) {
            // With no field changed the table gets 4 rows and 3 columns. The 3 is the prefilled
            // columns field.
            EXPECT_EQ(json[1]["rows"].size(), 4u);
            EXPECT_EQ(json[1]["rows"][0].size(), 3u);
        }
    }
}

TEST(AddTableDialog, CtrlShiftTOpensItWithoutAPageHook)
{
    ControllerFixture f(docOf({para(QStringLiteral("前文"))}));
    f.surface.show();
    QApplication::setActiveWindow(&f.surface);
    f.surface.setFocus(Qt::OtherFocusReason);
    f.frame();
    f.caret(0, 2);
    // The shortcut is sent to the surface itself, and nothing in this test registers a handler for
    // opening the dialog.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendEvent(&f.surface, &key);
    auto *dialog = f.surface.window()->findChild<ui_kit::CustomAlertDialog *>();
    ASSERT_TRUE(dialog);
    QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("rows")), Qt::Key_Return);
    // There is no task to wait for on this path, so handling the pending events has to let the
    // insertion finish.
    QCoreApplication::processEvents();
    EXPECT_EQ(base::parseJson(f.json()).size(), 2u);
}

// The names of a node and of everything shown under it, depth first.
QStringList namesUnder(QAccessibleInterface *node)
{
    QStringList out;
    // An invisible node ends the walk for its whole subtree, so names of hidden children are left
    // out as well.
    if (!node || node->state().invisible)
        return out;
    out << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i)
        out << namesUnder(node->child(i));
    return out;
}

// Finds the first node with exactly this name, testing a node before its children and skipping
// invisible subtrees. Returns null if there is none, so callers have to check the result.
QAccessibleInterface *nodeNamed(QAccessibleInterface *node, const QString &name)
{
    if (!node || node->state().invisible)
        return nullptr;
    if (node->text(QAccessible::Name) == name)
        return node;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface *found = nodeNamed(node->child(i), name))
            return found;
    return nullptr;
}

// Opened from the slash menu, the dialog reads to assistive tools as its
// title with its fields by their labels, the caret in the first.
TEST(AddTableDialog, TheSlashMenusTableReadsAsItsTitleToAssistiveTools)
{
    ControllerFixture f(docOf({para(QString())}), QSize(600, 500));
    f.surface.show();
    QApplication::setActiveWindow(&f.surface);
    f.surface.setFocus(Qt::OtherFocusReason);
    f.frame();
    f.caret(0, 0);
    // Typing into the empty paragraph opens the slash menu and narrows it to the table entry,
    // which Return then picks. The frame() calls in between let the menu follow the text before
    // the key arrives.
    QTest::keyClicks(&f.surface, QStringLiteral("/table"));
    f.frame();
    QTest::keyClick(&f.surface, Qt::Key_Return);
    f.frame();
    // Checked before the search by name, so that a dialog that did not open is told apart from one
    // that is open under a wrong name.
    ASSERT_TRUE(f.surface.window()->findChild<ui_kit::CustomAlertDialog *>());
    QAccessibleInterface *dialog = nodeNamed(QAccessible::queryAccessibleInterface(f.surface.window()),
                                             QStringLiteral("插入表格"));
    ASSERT_TRUE(dialog);
    const QStringList names = namesUnder(dialog);
    for (const char *expected : {"列", "行", "取消", "确定"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(expected)))
            << expected << " in " << names.join(u'|').toStdString();
    QAccessibleInterface *columns = nodeNamed(dialog, QStringLiteral("列"));
    ASSERT_TRUE(columns);
    // The field takes its accessible name from its label and its description from the placeholder,
    // so the hint is not lost to a reader that goes by the label.
    EXPECT_EQ(columns->role(), QAccessible::EditableText);
    EXPECT_EQ(columns->text(QAccessible::Description), QStringLiteral("请输入列"));
    savePng(*f.surface.window(), QStringLiteral("add_table_dialog_from_slash"));
}

TEST(AddTableDialog, ShownInBothThemes)
{
    for (const bool dark : {false, true}) {
        // The colours are switched before the dialog is built, and a new dialog is made in each
        // turn, so it starts out in the theme being pictured.
        ui_kit::appColor().build(dark ? ui_kit::AppThemeData::darkTheme() : ui_kit::AppThemeData());
        const AddTableDialog d = TableUtils::buildAddTableDialog([] {});
        // The dialog has no parent here to delete it, so the pointer takes it over and frees it at
        // the end of the turn.
        std::unique_ptr<QWidget> owner(d.dialog);
        EXPECT_EQ(d.confirm->text(), QStringLiteral("确定"));
        EXPECT_EQ(d.cancel->text(), QStringLiteral("取消"));
        EXPECT_EQ(d.columns->placeholderText(), QStringLiteral("请输入列"));
        d.dialog->resize(520, 320);
        d.dialog->show();
        savePng(*d.dialog, QStringLiteral("add_table_dialog_%1").arg(dark ? "dark" : "light"));
    }
    ui_kit::appColor().build(ui_kit::AppThemeData());
}

TEST(TableMenu, TheTableSubMenuShowsOnlyInATable)
{
    ControllerFixture f(docOf({para(QStringLiteral("段落")), cellsJson(2, 2, QStringLiteral("格"))}));
    // Returns a pointer into the list it was given, or null, so the result is good for as long as
    // that list lives. The return type is spelled out because the two return statements have
    // different types.
    const auto find = [](const std::vector<ui_kit::DropMenu> &menus) -> const ui_kit::DropMenu * {
        for (const auto &m : menus)
            if (m.text == QStringLiteral("表格"))
                return &m;
        return nullptr;
    };
    f.caret(0, 1);
    // The list is a temporary that lasts to the end of this statement, which is enough for a null
    // test.
    EXPECT_FALSE(find(MenuUtils::buildContextMenu(f.controller)));
    f.caret(1, 1);
    // Kept in a variable because the pointer found below refers to an entry inside it.
    const auto menus = MenuUtils::buildContextMenu(f.controller);
    const ui_kit::DropMenu *table = find(menus);
    ASSERT_TRUE(table);
    QStringList texts;
    for (const auto &child : table->children)
        texts << child.text;
    EXPECT_EQ(texts, (QStringList{"上方添加行", "下方添加行", "", "左侧添加列", "右侧添加列", "", "删除行", "删除列",
                                  "", "删除表格"}));
    EXPECT_EQ(table->childrenWidth, 260);
    // The tap runs the edit; a test context stands in for the menu.
    QWidget context;
    // Entry 1 is "下方添加行", which adds a row below the caret's, so the two rows become three.
    table->children[1].onTap(&context);
    EXPECT_EQ(rowCount(f, 1), 3u);
}

} // namespace
} // namespace editor::test
