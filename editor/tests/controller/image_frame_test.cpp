/*
 * Checks pictures in the editor, both as blocks of their own and as table cells: resizing by the
 * frame, the information dialog, copying, saving, the preview and the toolbar's place. The tests
 * build a document from JSON strings, open it in a ControllerFixture and compare the laid-out
 * block, the stored document and the widgets on the surface. Frames and toolbars follow the caret
 * and the layout only once a frame is painted, so a step that changes either is followed by a
 * paint before geometry is read. The files behind the picture ids come from a helper that is
 * declared before the fixture, because the fixture is handed a pointer into it.
 */
#include "editor/tests/blocks/fake_assets.h"
#include "editor/tests/controller/controller_fixture.h"
#include "editor/tests/controller/drop_menu_entry.h"
#include "ui_kit/tests/gallery.h"

#include "editor/block/image/image_block.h"
#include "editor/block/image/image_info_dialog.h"
#include "editor/block/table/table_block.h"
#include "editor/crdt/ys_table.h"
#include "editor/widget/drag_resize_container.h"
#include "editor/widget/move_gesture_widget.h"

#include "ui_kit/popup/custom_alert_dialog.h"
#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/drop_menu_panel.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window_widget.h"
#include "ui_kit/utils/app_color.h"

#include "crdt/types/y_map.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace editor {
namespace {

using test::ControllerFixture;
using test::dropMenuEntry;

// A 400×200 picture shown at 200×100, as stored.
QString frameImage(const QString &id = QStringLiteral("img1"))
{
    // The shown size is half the picture's own, so a test can tell which of the two a result was
    // taken from.
    return QStringLiteral(R"({"type":"image","level":0,"id":"%1","width":400,"height":200,)"
                          R"("showWidth":200,"showHeight":100})")
        .arg(id);
}

// Row 0: "甲" | the picture; row 1: "丙" | "丁".
QString frameTable(const QString &id)
{
    // The whole picture object takes the place of %1, which makes it the second cell of the first
    // row; the tests therefore reach it as cells[0][1].
    return QStringLiteral(R"({"type":"table","level":0,"rows":[[{"type":"text","level":0,"text":"甲"},%1],)"
                          R"([{"type":"text","level":0,"text":"丙"},{"type":"text","level":0,"text":"丁"}]]})")
        .arg(frameImage(id));
}

// One painted frame: the surface places its floating children after it.
void paintFrame(ControllerFixture &f)
{
    // repaint() paints before it returns, where update() would only queue the paint; the event
    // loop then runs whatever that paint posted.
    f.surface.repaint();
    QCoreApplication::processEvents();
}

// Sends one left-button event at a fixed screen point. `buttons` is the state after the event, so
// a press and a move pass the left button and a release passes none.
void sendMouse(QWidget *target, QEvent::Type type, QPointF global, Qt::MouseButtons buttons)
{
    // Mapped anew for each event: the handle may have moved since the last one, and the same
    // screen point then has another local position.
    const QPointF local = target->mapFromGlobal(global);
    // A move reports no button of its own, as Qt expects; the held one shows only in `buttons`.
    QMouseEvent event(type, local, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    // Delivered before the call returns, so the event can live on the stack and the caller sees
    // its effects at once.
    QCoreApplication::sendEvent(target, &event);
}

// Press in the handle, move the pointer by `by` in five steps, release: the
// pointer's way is fixed on screen while the handle moves with the frame.
void dragBy(QWidget *handle, QPointF by)
{
    // Taken once, before the press. Reading the handle's centre again during the drag would add
    // the frame's own movement to the pointer's.
    const QPointF start = handle->mapToGlobal(QRectF(handle->rect()).center());
    sendMouse(handle, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // The steps are fractions of the whole way: for (50, 7) they are (10, 1.4), (20, 2.8) and so
    // on up to (50, 7).
    for (int i = 1; i <= 5; ++i)
        sendMouse(handle, QEvent::MouseMove, start + by * i / 5, Qt::LeftButton);
    // Released where the last move ended, so the release adds no distance.
    sendMouse(handle, QEvent::MouseButtonRelease, start + by, Qt::NoButton);
}

// Turns a toolbar rectangle in page coordinates into a point to click on the surface. Only x is
// shifted, by the viewport's floating offset; y is taken as it stands.
QPoint surfacePoint(ControllerFixture &f, const QRectF &toolbarButton)
{
    return (toolbarButton.center() + QPointF(f.controller.viewport().floatOffsetX(), 0)).toPoint();
}

// The local picture behind asset `id`, kept for the test's length.
struct PictureAssets
{
    // Draws and saves one PNG per id, so that a test has real files whose paths it can compare.
    explicit PictureAssets(const QStringList &ids)
    {
        for (const QString &id : ids) {
            const QString path = dir.filePath(id + QStringLiteral(".png"));
            // The same 400×200 that frameImage() stores; the file has this size whatever the
            // document says of the picture.
            QImage picture(400, 200, QImage::Format_RGB32);
            QPainter painter(&picture);
            QLinearGradient fill(0, 0, 400, 200);
            fill.setColorAt(0, QColor(0x4C, 0xAF, 0x50));
            fill.setColorAt(1, QColor(0xFF, 0xC1, 0x07));
            painter.fillRect(picture.rect(), fill);
            // Ends the painting before the picture is written; the painter would otherwise stay
            // active on it until the end of the loop body.
            painter.end();
            picture.save(path, "PNG");
            assets.paths.insert(id, path);
        }
    }
    QString path(const QString &id) const { return assets.paths.value(id); }
    // Deletes the files when it is destroyed. Tests declare this struct ahead of their fixture, so
    // the fixture, destroyed first, never outlives the files or `assets`.
    QTemporaryDir dir;
    test::FakeAssets assets;
};

// Goes through one long sequence on a single picture, each part starting from the size the last
// one left: 200 wide, 250 after the drag, 200 after undo, 160, then a drag past zero.
TEST(ImageFrame, DraggingTheRightEdgeResizesTheImageInOneUndoStepThatAReloadKeeps)
{
    PictureAssets pictures({QStringLiteral("img1")});
    ControllerFixture f(docOf({para(QStringLiteral("前")), frameImage()}), QSize(600, 400), &pictures.assets);
    f.surface.show();
    paintFrame(f);
    auto *image = f.controller.blockManager().blocks[1]->asImage();
    ASSERT_TRUE(image);
    DragResizeContainer *frame = f.surface.imageFrame(*image);
    ASSERT_TRUE(frame);
    // Around the picture with its 4 px padding, handles unmarked without the caret.
    const QPointF origin(20 + image->imageOrigin().x(), 20 + image->top + image->imageOrigin().y());
    // The padding counts on both sides: 200 + 2 × 4 = 208 wide and 100 + 2 × 4 = 108 high.
    EXPECT_EQ(frame->geometry(), QRect(origin.toPoint(), QSize(208, 108)));
    EXPECT_FALSE(frame->paintHandles);

    // A click on the picture itself still reaches the editor.
    QTest::mouseClick(&f.surface, Qt::LeftButton, {}, (origin + QPointF(150, 50)).toPoint());
    paintFrame(f);
    // The click at 150 px lies in the right half of the 208 px frame, and the caret is expected
    // behind the picture, at offset 1.
    EXPECT_EQ(f.caretBlock(), 1);
    EXPECT_EQ(f.caretOffset(), 1);
    EXPECT_TRUE(frame->paintHandles);

    // Top, bottom and corners change nothing and leave no undo step.
    const QString before = f.json();
    // Compared with its value from before the drags rather than with false, so the check does not
    // depend on whether the click left an undo step.
    const bool couldUndo = f.controller.canUndo();
    for (auto which : {DragResizeContainer::top, DragResizeContainer::bottom, DragResizeContainer::topLeft,
                       DragResizeContainer::bottomRight}) {
        // Moves along both axes, so a handle that reacted to either one would show up in the size
        // or the JSON.
        dragBy(frame->handle(which), QPointF(30, 20));
        paintFrame(f);
    }
    EXPECT_DOUBLE_EQ(image->showWidth, 200);
    EXPECT_EQ(f.json(), before);
    EXPECT_EQ(f.controller.canUndo(), couldUndo);

    // The right edge 50 px outwards: wider by 50, taller in proportion.
    const int changes = f.contentChanges;
    // The width grows to 200 + 50 = 250 and the height follows as 100 × 250 / 200 = 125; the 7 px
    // of vertical movement have no effect.
    dragBy(frame->handle(DragResizeContainer::right), QPointF(50, 7));
    paintFrame(f);
    EXPECT_DOUBLE_EQ(image->showWidth, 250);
    EXPECT_DOUBLE_EQ(image->showHeight, 125);
    // Five moves and a release make a single content change.
    EXPECT_EQ(f.contentChanges, changes + 1);
    // The frame must be the same widget after the resize, as the steps below go on using this
    // pointer.
    ASSERT_EQ(f.surface.imageFrame(*image), frame);
    // Again 8 px more than the picture each way: 250 + 8 and 125 + 8.
    EXPECT_EQ(frame->size(), QSize(258, 133));
    ASSERT_TRUE(f.surface.grab().save(ui_kit::test::galleryPath(QStringLiteral("image_resize_frame_light"))));
    // The colours of the widgets and the theme of the editor are separate, so both are switched
    // for the dark picture and both are set back.
    ui_kit::appColor().build(ui_kit::AppThemeData::darkTheme());
    f.controller.setTheme(EditTheme::dark());
    paintFrame(f);
    // The result is kept and asserted only after the light theme is back: a failing ASSERT returns
    // at once and would leave the application's colours dark for the tests that follow.
    const bool savedDark = f.surface.grab().save(ui_kit::test::galleryPath(QStringLiteral("image_resize_frame_dark")));
    ui_kit::appColor().build(ui_kit::AppThemeData());
    f.controller.setTheme(EditTheme::light());
    ASSERT_TRUE(savedDark);

    // Opened again from what was stored, the picture keeps its new size.
    const QString stored = f.json();
    EXPECT_TRUE(stored.contains(QStringLiteral(R"("showWidth":250.0,"showHeight":125.0)"))) << stored.toStdString();
    {
        // Opened without the picture's files, in a fixture of its own, so the size has to come
        // from the stored JSON.
        ControllerFixture reopened(stored, QSize(600, 400));
        reopened.frame();
        auto *again = reopened.controller.blockManager().blocks[1]->asImage();
        ASSERT_TRUE(again);
        EXPECT_DOUBLE_EQ(again->showWidth, 250);
        EXPECT_DOUBLE_EQ(again->showHeight, 125);
    }

    // One undo takes the whole drag back.
    f.controller.undo();
    paintFrame(f);
    // Straight from 250 to 200: none of the widths between, which the five moves passed through,
    // is left as a step.
    EXPECT_DOUBLE_EQ(image->showWidth, 200);
    EXPECT_DOUBLE_EQ(image->showHeight, 100);
    EXPECT_TRUE(f.json().contains(QStringLiteral(R"("showWidth":200.0,"showHeight":100.0)")));
    EXPECT_EQ(f.surface.imageFrame(*image)->size(), QSize(208, 108));

    // The left edge dragged inwards narrows it; never to nothing.
    dragBy(frame->handle(DragResizeContainer::left), QPointF(40, 0));
    paintFrame(f);
    // For the left edge a movement to the right narrows: 200 - 40 = 160.
    EXPECT_DOUBLE_EQ(image->showWidth, 160);
    // Taken literally, 400 px inwards would leave 160 - 400 = -240; the size has to stay above
    // zero in both directions.
    dragBy(frame->handle(DragResizeContainer::left), QPointF(400, 0));
    paintFrame(f);
    EXPECT_GT(image->showWidth, 0);
    EXPECT_GT(image->showHeight, 0);
}

// The same drag on a picture in a table, where the new size must reach the cell's entry in the
// stored document and not just the laid-out cell.
TEST(ImageFrame, AnImageCellsFrameResizesTheCellAndUndoes)
{
    PictureAssets pictures({QStringLiteral("img1")});
    ControllerFixture f(docOf({para(QStringLiteral("前")), frameTable(QStringLiteral("img1"))}), QSize(600, 400),
                        &pictures.assets);
    f.surface.show();
    paintFrame(f);
    auto &table = *f.controller.blockManager().blocks[1]->asTable();
    auto *cell = ImageTableCell::of(table.cells[0][1].get());
    ASSERT_TRUE(cell);
    DragResizeContainer *frame = f.surface.imageFrame(*cell);
    ASSERT_TRUE(frame);
    // Looks the cell up again at each call, so the checks read what the document holds at that
    // moment and not a value kept from before the drag or the undo.
    const auto cellMap = [&] { return YsTable(f.controller.ysTree(), 1).getCellMap(0, 1); };
    // Read from the laid-out cell before the drag, so the expected sizes below are relative to
    // what is shown.
    const double w = cell->showWidth, h = cell->showHeight;
    dragBy(frame->handle(DragResizeContainer::right), QPointF(-30, 0));
    // Checked before the next paint, because the drag itself has to mark the cell for layout;
    // without that mark the new size would not be laid out.
    EXPECT_TRUE(cell->needLayout);
    paintFrame(f);
    EXPECT_DOUBLE_EQ(cellMap()->get(QStringLiteral("showWidth")).toDouble(), w - 30);
    // The height shrinks in proportion: at 200×100, 30 px less width gives 100 - 30 × 100 / 200 =
    // 85.
    EXPECT_DOUBLE_EQ(cellMap()->get(QStringLiteral("showHeight")).toDouble(), h - 30 * h / w);
    // 8 is the padding of 4 px on both sides; the widget has whole pixels, hence the rounding.
    EXPECT_EQ(f.surface.imageFrame(*cell)->width(), qRound(w - 30 + 8));
    // With the caret at the picture the frame shows its handles.
    f.caret(1, cell->offset + 1);
    paintFrame(f);
    EXPECT_TRUE(f.surface.imageFrame(*cell)->paintHandles);
    ASSERT_TRUE(f.surface.grab().save(ui_kit::test::galleryPath(QStringLiteral("image_cell_resize_frame"))));
    f.controller.undo();
    // The document is read directly, so no paint is needed after the undo.
    EXPECT_DOUBLE_EQ(cellMap()->get(QStringLiteral("showWidth")).toDouble(), 200);
}

TEST(ImageInfo, TheInfoIconOpensTheDialogWithTheFileAndSize)
{
    PictureAssets pictures({QStringLiteral("img1")});
    ControllerFixture f(docOf({para(QStringLiteral("前")), frameImage()}), QSize(700, 560), &pictures.assets);
    f.surface.show();
    auto *image = f.controller.blockManager().blocks[1]->asImage();
    ASSERT_TRUE(image);
    // The caret is not at the picture yet, and without it the toolbar has no buttons to hit.
    EXPECT_FALSE(image->toolbarButtonRect(ImageBlock::ToolbarButton::info));
    f.caret(1, 1);
    paintFrame(f);
    const auto info = image->toolbarButtonRect(ImageBlock::ToolbarButton::info);
    ASSERT_TRUE(info);
    QTest::mouseClick(&f.surface, Qt::LeftButton, {}, surfacePoint(f, *info));
    QCoreApplication::processEvents();
    auto *text = f.surface.window()->findChild<QLabel *>(QStringLiteral("imageInfoText"));
    ASSERT_TRUE(text);
    // The dialog gives the picture's own 400×200, not the 200×100 at which it is shown.
    EXPECT_EQ(text->text(), QStringLiteral("文件名：") + pictures.path(QStringLiteral("img1"))
                                + QStringLiteral("\n\n 尺寸：400 * 200"));
    EXPECT_TRUE(text->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    auto *dialog = f.surface.window()->findChild<ui_kit::CustomAlertDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->card()->size(), QSize(ImageInfoDialog::width, ImageInfoDialog::height));
    QStringList labels;
    for (auto *label : dialog->findChildren<QLabel *>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("图片信息")));
    QPushButton *ok = nullptr;
    for (auto *button : dialog->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("确定"))
            ok = button;
    ASSERT_TRUE(ok);
    // Qt leaves accessibleName() empty unless it is set, and the button's text then serves as its
    // name; either way the name must be this word.
    EXPECT_EQ(ok->accessibleName().isEmpty() ? ok->text() : ok->accessibleName(), QStringLiteral("确定"));
    // It opens on its text, so a Space or Enter does not close it unread.
    EXPECT_TRUE(text->hasFocus() || !QApplication::focusWidget())
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "");
    ASSERT_TRUE(f.surface.window()->grab().save(ui_kit::test::galleryPath(QStringLiteral("image_info_dialog_light"))));
    auto *popup = f.surface.window()->findChild<ui_kit::PopupWindowWidget *>();
    ASSERT_TRUE(popup);
    // Becomes null if the popup is deleted on closing, so the wait below can test it whether the
    // widget still exists or not.
    QPointer<ui_kit::PopupWindowWidget> shown = popup;
    QTest::mouseClick(ok, Qt::LeftButton);
    // Runs the event loop until the popup has gone, for at most ten seconds, as closing need not
    // be finished when the click returns.
    QTRY_VERIFY_WITH_TIMEOUT(!shown || shown->isClosed(), 10000);
    // Nothing in the document changed.
    EXPECT_TRUE(f.json().contains(QStringLiteral(R"("showWidth":200.0)")));
}

// Copies through the toolbar's menu, checks each form in which the picture was put on the
// clipboard, then pastes it back.
TEST(ImageCopy, CopyPutsTheHtmlTextAndFileOnTheClipboardAndToasts)
{
    PictureAssets pictures({QStringLiteral("img1")});
    ControllerFixture f(docOf({para(QStringLiteral("前")), frameImage()}), QSize(600, 400), &pictures.assets);
    QStringList toasts;
    f.controller.setToastSink([&](const QString &text) { toasts << text; });
    f.surface.show();
    auto *image = f.controller.blockManager().blocks[1]->asImage();
    f.caret(1, 1);
    paintFrame(f);
    const auto more = image->moreButtonRect();
    ASSERT_TRUE(more);
    QTest::mouseClick(&f.surface, Qt::LeftButton, {}, surfacePoint(f, *more));
    QCoreApplication::processEvents();
    auto *copy = dropMenuEntry(f.surface, QStringLiteral("复制图片"));
    ASSERT_TRUE(copy);
    QTest::mouseClick(copy, Qt::LeftButton);
    // The toast marks the end of the copy, so the clipboard and the copy service are read only
    // after it has come.
    QTRY_COMPARE_WITH_TIMEOUT(toasts, QStringList{QStringLiteral("复制成功！")}, 10000);

    ASSERT_TRUE(f.copyService.copyId);
    const QString id = *f.copyService.copyId;
    const QString html = f.clipboard.htmlValue.value_or(QString());
    // The body carries the id that the copy service holds beside the copied elements, which ties
    // the HTML to them.
    EXPECT_EQ(html, CopyUtils::htmlHead() + QStringLiteral("<body copyid='") + id + QStringLiteral("'>")
                        + image->imageElement->getHtml() + QStringLiteral("</body></html>"));
    EXPECT_EQ(f.clipboard.textValue, image->imageElement->getText());
    EXPECT_EQ(f.clipboard.localFilesValue, QStringList{pictures.path(QStringLiteral("img1"))});
    ASSERT_TRUE(f.copyService.copyElements);
    ASSERT_EQ(f.copyService.copyElements->size(), 1u);
    EXPECT_EQ((*f.copyService.copyElements)[0]->toJson()["id"], "img1");

    // Pasted back into the editor, the copy is the same picture again.
    f.caret(0, 1);
    f.paste();
    f.frame();
    int images = 0;
    for (const auto &block : f.controller.blockManager().blocks)
        if (const ImageBlock *shown = block->asImage(); shown && shown->imageElement->id == QLatin1String("img1"))
            ++images;
    // The picture that was there and the pasted one, both with the id img1: pasting does not give
    // the copy a new one.
    EXPECT_EQ(images, 2);
}

TEST(ImageSave, ItsToastsReachThePage)
{
    PictureAssets pictures({QStringLiteral("img1")});
    ControllerFixture f(docOf({frameImage()}), QSize(600, 400), &pictures.assets);
    QStringList toasts;
    f.controller.setToastSink([&](const QString &text) { toasts << text; });
    auto *image = f.controller.blockManager().blocks[0]->asImage();
    ASSERT_TRUE(image);
    QString suggested;
    // Stands in for the file dialog: it notes the suggested name and answers with a fixed path. A
    // coroutine lambda's captures live in the lambda object, so it has to stay stored in `actions`
    // until the save has finished.
    image->actions.saveFile = [&](QWidget *, QString name, QString, QByteArray) -> QCoro::Task<QString> {
        suggested = name;
        co_return QStringLiteral("/x/out.png");
    };
    base::test::wait(image->saveImageToLocal());
    // The suggestion is the bare name, without the .png that the asset's file has.
    EXPECT_EQ(suggested, QStringLiteral("img1"));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("图片已保存：/x/out.png")});
}

// The list spans the whole document whichever picture asks for it; only the index differs.
TEST(ImagePreview, PagesThroughTopLevelImagesAndTableImageCellsInOrder)
{
    PictureAssets pictures({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    ControllerFixture f(
        docOf({frameImage(QStringLiteral("a")), para(QStringLiteral("中")), frameTable(QStringLiteral("b")),
               frameTable(QStringLiteral("c")), frameImage(QStringLiteral("d"))}),
        QSize(600, 400), &pictures.assets);
    f.frame();
    const auto &blocks = f.controller.blockManager().blocks;
    const QStringList all{pictures.path(QStringLiteral("a")), pictures.path(QStringLiteral("b")),
                          pictures.path(QStringLiteral("c")), pictures.path(QStringLiteral("d"))};
    const auto [files, index] = blocks[4]->asImage()->previewImages();
    EXPECT_EQ(files, all);
    // Counted from zero among pictures alone: a is 0, b 1, c 2 and d 3. The paragraph and the text
    // cells take no place.
    EXPECT_EQ(index, 3);
    // From a cell of the second table: its own place among them.
    auto *cell = ImageTableCell::of(blocks[3]->asTable()->cells[0][1].get());
    ASSERT_TRUE(cell);
    const auto [cellFiles, cellIndex] = cell->previewImages();
    EXPECT_EQ(cellFiles, all);
    EXPECT_EQ(cellIndex, 2);
}

// A click where a person points: the widget under the point gets it, and
// what it leaves passes up to the editor as in the app.
void clickAt(QWidget &surface, QPoint point)
{
    // Null where no child lies under the point; the surface itself then gets the click.
    QWidget *target = surface.childAt(point);
    if (!target)
        target = &surface;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&surface, point));
    QCoreApplication::processEvents();
}

// The eye sits above the picture's right end: the toolbar's right edge is 4 px
// inside the frame's, its three 24 px icons 32 px apart, its top 20 px above
// the picture's box.
QPoint eyeOver(const QRect &frame)
{
    // QRect::right() is left + width - 1, so 1 is added to get the true edge. A frame from x = 0
    // with width 208 gives 207 + 1 - 4 = 204.
    const int barRight = frame.right() + 1 - 4;
    // The bar is 104 px wide: 8 + 3 × 24 + 2 × 8 + 8. The eye is its second icon, so its centre
    // lies 8 + 32 + 12 px from the bar's left; with a right edge of 204 that is x = 152, and y is
    // 8 px above the frame.
    return QPoint(barRight - 104 + 8 + 32 + 12, frame.top() - 20 + 12);
}

TEST(ImagePreview, TheEyeOfAnImageOrAnImageCellOpensTheHostsViewerAtThatImage)
{
    PictureAssets pictures({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    ControllerFixture f(
        docOf({frameImage(QStringLiteral("a")), para(QStringLiteral("中")), frameTable(QStringLiteral("b")),
               frameTable(QStringLiteral("c")), frameImage(QStringLiteral("d"))}),
        QSize(600, 900), &pictures.assets);
    // One entry per call to the host, so a second call for the same click would be noticed as
    // well.
    std::vector<std::pair<QStringList, int>> opened;
    f.surface.onPreviewImages = [&](const QStringList &files, int index) { opened.emplace_back(files, index); };
    f.surface.show();
    paintFrame(f);
    const QStringList all{pictures.path(QStringLiteral("a")), pictures.path(QStringLiteral("b")),
                          pictures.path(QStringLiteral("c")), pictures.path(QStringLiteral("d"))};
    const auto &blocks = f.controller.blockManager().blocks;
    const auto cellOf = [&](size_t block) { return ImageTableCell::of(blocks[block]->asTable()->cells[0][1].get()); };
    struct Case
    {
        const char *what;
        ImageBlock *image;
        int index;
    };
    const Case cases[] = {
        {"first image", blocks[0]->asImage(), 0},
        {"cell of the first table", cellOf(2), 1},
        {"cell of the second table", cellOf(3), 2},
        {"last image", blocks[4]->asImage(), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.image);
        DragResizeContainer *frame = f.surface.imageFrame(*c.image);
        ASSERT_TRUE(frame);
        // The picture first, as a person does: the caret goes to it and its toolbar shows.
        clickAt(f.surface, frame->geometry().center());
        paintFrame(f);
        ASSERT_TRUE(c.image->toolbarRect());
        const auto caretBefore = f.caretOffset();
        const QString before = f.json();
        // Drops whatever the click on the picture may have added, so the count below is the eye's
        // alone.
        opened.clear();
        // The frame is asked for again after the paint, since the eye's place is worked out from
        // its present geometry.
        clickAt(f.surface, eyeOver(f.surface.imageFrame(*c.image)->geometry()));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, all);
        EXPECT_EQ(opened[0].second, c.index);
        // The click is the toolbar's: the caret and the document stay.
        EXPECT_EQ(f.caretOffset(), caretBefore);
        EXPECT_EQ(f.json(), before);
        if (c.index == 1)
            ASSERT_TRUE(f.surface.grab().save(ui_kit::test::galleryPath(QStringLiteral("image_cell_toolbar_eye"))));
    }
    // The "i" beside it is still the information, not the viewer.
    auto *last = blocks[4]->asImage();
    // The last case left the caret at this picture, so its toolbar is still showing; 32 px to the
    // left of the eye is the centre of the neighbouring icon.
    opened.clear();
    clickAt(f.surface, eyeOver(f.surface.imageFrame(*last)->geometry()) - QPoint(32, 0));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(f.surface.window()->findChild<QLabel *>(QStringLiteral("imageInfoText")));
}

} // namespace
} // namespace editor

namespace editor {
namespace {

// A picture narrower than its toolbar at the left of a phone-wide page, free or
// in a table's first column: the toolbar stays inside the window, and its eye
// still opens the viewer.
TEST(ImageToolbar, BesideANarrowPictureAtTheLeftEdgeItStaysInsideTheWindow)
{
    // At 40 px the picture is narrower than the 104 px toolbar: aligned to the picture's right
    // edge, the bar would begin 64 px to the left of the picture.
    const QString narrow = QStringLiteral(R"({"type":"image","level":0,"id":"%1","width":40,"height":30})");
    const QString inCell = QStringLiteral(R"({"type":"table","level":0,"rows":[[%1,{"type":"text","level":0,)"
                                          R"("text":"乙"}],[{"type":"text","level":0,"text":"丙"},)"
                                          R"({"type":"text","level":0,"text":"丁"}]]})");
    PictureAssets pictures({QStringLiteral("a"), QStringLiteral("b")});
    ControllerFixture f(docOf({narrow.arg(QStringLiteral("a")), para(QStringLiteral("中")),
                               inCell.arg(narrow.arg(QStringLiteral("b")))}),
                        QSize(390, 700), &pictures.assets);
    int previews = 0;
    f.surface.onPreviewImages = [&](const QStringList &, int) { ++previews; };
    f.surface.show();
    paintFrame(f);
    const auto &blocks = f.controller.blockManager().blocks;
    struct Case
    {
        const char *what;
        ImageBlock *image;
        // Where the toolbar's coordinates start: a cell's at its place in the table.
        QPointF origin;
    };
    const TableBlock &table = *blocks[2]->asTable();
    // A free picture's toolbar is already in page coordinates and needs no origin; a cell's
    // rectangles are moved by where the cell's content begins in the table.
    const Case cases[] = {
        {"free picture", blocks[0]->asImage(), {}},
        {"picture in the first column", ImageTableCell::of(table.cells[0][0].get()), table.cellContentOrigin(0, 0)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.image);
        DragResizeContainer *frame = f.surface.imageFrame(*c.image);
        ASSERT_TRUE(frame);
        clickAt(f.surface, frame->geometry().center());
        paintFrame(f);
        const auto bar = c.image->toolbarRect();
        ASSERT_TRUE(bar);
        // The picture's own idea of its shift must agree with the table's: 0 for the free one, the
        // content's x for the cell.
        EXPECT_EQ(c.image->toolbarShiftX(), c.origin.x());
        // The same shift serves the bar and the eye, so the click below lands inside the bar whose
        // bounds were just checked.
        const QPointF toWindow = c.origin + QPointF(f.controller.viewport().floatOffsetX(), 0);
        const QRectF shown = bar->translated(toWindow);
        EXPECT_GE(shown.left(), 0);
        EXPECT_LE(shown.right(), f.surface.width());
        const auto eye = c.image->toolbarButtonRect(ImageBlock::ToolbarButton::preview);
        ASSERT_TRUE(eye);
        const int before = previews;
        clickAt(f.surface, eye->translated(toWindow).center().toPoint());
        // The counter runs on through both cases, so the difference is checked: one click, one
        // call.
        EXPECT_EQ(previews, before + 1);
        if (c.image == cases[1].image)
            ASSERT_TRUE(f.surface.grab().save(ui_kit::test::galleryPath(QStringLiteral("image_toolbar_narrow_left"))));
    }
}

} // namespace
} // namespace editor
