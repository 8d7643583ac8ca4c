#include "editor/block/image/image_block.h"
#include "editor/tests/controller/controller_fixture.h"

namespace editor::test {
namespace {

// A resize, then undo and redo: the shown size follows the document each time,
// without the block being built again.
TEST(ImageResizeUndoTest, TheShownSizeFollowsUndoAndRedo)
{
    ControllerFixture f(docOf(
        {para(QStringLiteral("前")),
         QStringLiteral(
             R"({"type":"image","level":0,"id":"a","width":400,"height":200,"showWidth":200,"showHeight":100})")}));
    auto *image = f.controller.blockManager().blocks[1]->asImage();
    ASSERT_TRUE(image);
    f.frame();
    EXPECT_DOUBLE_EQ(image->showWidth, 200);
    image->setImageSize(300, 150);
    f.frame();
    EXPECT_DOUBLE_EQ(image->showWidth, 300);
    ASSERT_TRUE(f.controller.canUndo());
    f.controller.undo();
    f.frame();
    auto *shown = f.controller.blockManager().blocks[1]->asImage();
    ASSERT_EQ(shown, image);
    EXPECT_DOUBLE_EQ(shown->showWidth, 200);
    EXPECT_DOUBLE_EQ(shown->showHeight, 100);
    f.controller.redo();
    f.frame();
    EXPECT_DOUBLE_EQ(shown->showWidth, 300);
}

} // namespace
} // namespace editor::test
