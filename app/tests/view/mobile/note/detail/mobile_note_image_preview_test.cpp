/*
 * Opens the image viewer from a note page in phone mode, once from an image block and once from an
 * image in a table cell. Both pictures belong to one note, so the viewer has to count two and
 * start at the tapped one. The viewer is closed before the next case, so each case opens its own.
 */
#include "app/tests/view/desktop/note/image_preview_steps.h"
#include "app/tests/view/mobile/note/detail/mobile_note_detail_fixture.h"

namespace tavrio::test {
namespace {

// The phone's note page, with the editor in its phone mode.
class MobileNoteImagePreviewTest : public MobileNoteDetailTest
{
protected:
    void SetUp() override
    {
        MobileNoteDetailTest::SetUp();
        // Set before a test opens its page, so the editor is built with the variable in place.
        qputenv("TAVRIO_PLATFORM", "mobile");
    }
    void TearDown() override
    {
        MobileNoteDetailTest::TearDown();
        // The environment belongs to the whole process, so the variable is removed for the tests
        // that follow.
        qunsetenv("TAVRIO_PLATFORM");
    }
};

// A picture on its own and one in a table, of different shapes, so the
// viewer's picture tells which one it shows.
TEST_F(MobileNoteImagePreviewTest, TheEyeOpensTheViewerAtTheTappedImageOrImageCell)
{
    useTheme(false);
    // The width to height ratios are 2.0 and 0.625, too far apart to be confused.
    const QSize wide(400, 200), tall(200, 320);
    const QString top = storePicture(spaceId, wide, QColor(0x4C, 0xAF, 0x50));
    const QString inCell = storePicture(spaceId, tall, QColor(0xFF, 0xC1, 0x07));
    ASSERT_FALSE(top.isEmpty() || inCell.isEmpty());
    const auto note = makeNote(QStringLiteral("手机图片"),
                               doc({imageJson(top, wide), para(QStringLiteral("表格")), tableWithImage(inCell, tall)}));
    open(note.uuid.toString());
    QApplication::setActiveWindow(window.get());
    editor::EditSurface *s = surface();
    ASSERT_TRUE(s);
    editor::YsEditController &editor = *controller()->editController();
    editor::ImageBlock *image = editor.blockManager().blocks[0]->asImage();
    // Block 0 is the image, 1 the paragraph and 2 the table that holds the cell.
    editor::ImageTableCell *cell = imageCellOf(editor, 2);
    ASSERT_TRUE(image && cell);
    // Both blocks need their file before the viewer is opened on them.
    ASSERT_TRUE(waitUntil([&] { return !image->imageElement->file.isEmpty() && !cell->imageElement->file.isEmpty(); }));

    struct Case
    {
        const char *what;
        editor::ImageBlock *image;
        int index;
        QSize size;
        const char *png;
    };
    // The index follows document order, image 0 and cell 1. The cell goes first, so a viewer that
    // simply starts at 0 fails at once.
    const Case cases[] = {
        {"image cell", cell, 1, tall, "mobile_note_image_viewer_from_table_cell"},
        {"image", image, 0, wide, "mobile_note_image_viewer_from_image"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ImageViewer *viewer = openThroughTheEye(*s, *c.image);
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->count(), 2);
        EXPECT_EQ(viewer->index(), c.index);
        const QRectF shown = viewer->imageRect();
        ASSERT_GT(shown.height(), 0);
        // The shown size depends on the window, so the ratio is compared instead; 0.02 leaves room
        // for rounding.
        EXPECT_NEAR(shown.width() / shown.height(), double(c.size.width()) / c.size.height(), 0.02);
        settleUi();
        EXPECT_TRUE(ui_kit::test::saveGallery(window.get(), QString::fromLatin1(c.png)));
        // Closing may delete the viewer or merely hide it. The QPointer turns null on deletion, so
        // the wait below covers both.
        QPointer<ImageViewer> open(viewer);
        tap(viewer->closeButton());
        ASSERT_TRUE(waitUntil([&] { return !open || !open->isVisible(); }));
    }
}

} // namespace
} // namespace tavrio::test
