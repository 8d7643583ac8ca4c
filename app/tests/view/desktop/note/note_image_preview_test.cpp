/*
 * Opens the image viewer from a picture inside a table cell and checks that it starts at that very
 * picture and can page to the others. The same test runs once per layout, with the parameter
 * choosing the phone layout through an environment variable that is set before the page is built.
 * From there the page's edit surface is found through whichever view exists, and the viewer is
 * identified by the proportions of what it shows.
 */
#include "app/tests/view/desktop/note/image_preview_steps.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/zolt_mobile_rich_content_view.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"

#include <QApplication>

namespace tavrio::test {
namespace {

// The note page on the desktop and in the phone layout a TAVRIO_PLATFORM=mobile run uses.
class NoteImagePreviewTest : public NotePageTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        NotePageTest::SetUp();
        if (phone())
            qputenv("TAVRIO_PLATFORM", "mobile");
    }
    // Cleared in both layouts; unsetting a variable that was not set does no harm. Left behind, it
    // would turn later tests into phone runs.
    void TearDown() override
    {
        qunsetenv("TAVRIO_PLATFORM");
        NotePageTest::TearDown();
    }
    static bool phone() { return GetParam(); }
    // A page has either the desktop view or the mobile one. Null means that neither is there yet,
    // which the test's wait relies on.
    static editor::EditSurface *surfaceOf(NoteContentHost &page)
    {
        if (auto *view = page.view())
            return view->surface();
        if (auto *view = qobject_cast<ZoltMobileRichContentView *>(page.mobileView()))
            return view->surface();
        return nullptr;
    }
};

// A picture on its own, then one in each of two tables: each differs in shape,
// so the viewer's picture tells which one it shows.
TEST_P(NoteImagePreviewTest, TheEyeOfATablesImageCellOpensTheViewerAtThatImage)
{
    const QSize wide(400, 200), square(300, 300), tall(200, 320);
    const QString top = storePicture(spaceId, wide, QColor(0x4C, 0xAF, 0x50));
    const QString first = storePicture(spaceId, square, QColor(0x21, 0x96, 0xF3));
    const QString second = storePicture(spaceId, tall, QColor(0xFF, 0xC1, 0x07));
    ASSERT_FALSE(top.isEmpty() || first.isEmpty() || second.isEmpty());
    const auto note = makeNote(QStringLiteral("图片"),
                               doc({imageJson(top, wide), para(QStringLiteral("两张表")), tableWithImage(first, square),
                                    tableWithImage(second, tall)}));
    NoteContentHost page(note.uuid.toString());
    page.resize(phone() ? QSize(390, 844) : QSize(900, 900));
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, 5000));
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(waitUntil([&] { return page.controller() && page.controller()->editController() && surfaceOf(page); }));
    EXPECT_EQ(page.mobileView() != nullptr, phone());
    editor::EditSurface *surface = surfaceOf(page);
    editor::YsEditController &editor = *page.controller()->editController();
    // Blocks count from 0: picture, paragraph, first table, second table. So 3 is the table with
    // the tall picture.
    editor::ImageTableCell *cell = imageCellOf(editor, 3);
    ASSERT_TRUE(cell);
    // Its file is found once the asset is looked up.
    ASSERT_TRUE(waitUntil([&] { return !cell->imageElement->file.isEmpty(); }));
    // The list covers the whole note in order, the lone picture included, so the tall one is
    // third, at index 2.
    const auto [files, index] = cell->previewImages();
    ASSERT_EQ(files.size(), 3);
    ASSERT_EQ(index, 2);

    ImageViewer *viewer = openThroughTheEye(*surface, *cell);
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->count(), 3);
    EXPECT_EQ(viewer->index(), 2);
    const QRectF shown = viewer->imageRect();
    ASSERT_GT(shown.height(), 0);
    // 200 by 320 gives 0.625, far from the 2.0 and 1.0 of the other two, so the tolerance of 0.02
    // cannot confuse them.
    EXPECT_NEAR(shown.width() / shown.height(), double(tall.width()) / tall.height(), 0.02);
    savePicture(page, phone() ? QStringLiteral("image-viewer-from-table-cell-phone-layout")
                              : QStringLiteral("image-viewer-from-table-cell-desktop"));
    // Paging back reaches the first table's picture.
    QTest::keyClick(viewer, Qt::Key_Left);
    EXPECT_EQ(viewer->index(), 1);
    EXPECT_NEAR(viewer->imageRect().width() / viewer->imageRect().height(), 1.0, 0.02);
    viewer->close();
}

INSTANTIATE_TEST_SUITE_P(Layouts, NoteImagePreviewTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "phone" : "desktop"; });

} // namespace
} // namespace tavrio::test
