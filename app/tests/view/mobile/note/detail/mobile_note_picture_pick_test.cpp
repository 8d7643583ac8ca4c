#include "app/tests/view/mobile/note/detail/mobile_note_detail_fixture.h"
#include "app/tests/widgets/file_dialog_steps.h"
#include "app/widgets/file/file_dialog_service.h"
#include "editor/commons/util/file_choice.h"
#include "editor/toolbar/mobile_toolbar.h"
#include "editor/toolbar/zolt_edit_mobile_toolbar.h"
#include "editor/widget/mobile_toolbar_controller.h"

#include <QImage>

namespace tavrio::test {
namespace {

// The phone's note page with the editor in its phone mode, so its toolbar shows.
class MobileNotePicturePickTest : public MobileNoteDetailTest
{
protected:
    void SetUp() override
    {
        MobileNoteDetailTest::SetUp();
        qputenv("TAVRIO_PLATFORM", "mobile");
        // The toolbar rides on the on-screen keyboard.
        editor::KeyboardInsets::instance().setForTesting(300);
    }
    void TearDown() override
    {
        editor::FileChoice::resetForTesting();
        editor::KeyboardInsets::instance().setForTesting(std::nullopt);
        MobileNoteDetailTest::TearDown();
        qunsetenv("TAVRIO_PLATFORM");
    }
};

// The toolbar's 图片 asks through the app's file dialog, which on the phone
// opens inside the window with both its buttons in reach; the chosen
// picture lands in the body.
TEST_F(MobileNotePicturePickTest, TheToolbarsPictureOpensTheAppsDialogInsideThePhoneWindow)
{
    FileDialogService::installIntoEditor();
    const auto note = createRichNote(spaceId, QStringLiteral("相册"),
                                     QStringLiteral(R"([{"type":"text","level":0,"text":"海边"}])"));
    ASSERT_TRUE(note);
    const QString picture = home.file(QStringLiteral("shot.png"));
    QImage(40, 30, QImage::Format_RGB32).save(picture, "PNG");
    open(note->uuid.toString());
    typeIntoEditor(QStringLiteral("a"));

    editor::MobileToolButton *button = nullptr;
    for (auto *b : window->findChildren<editor::MobileToolButton *>())
        if (b->toolTip() == editor::MobileToolbarTexts::image && b->isVisible())
            button = b;
    ASSERT_TRUE(button);
    tap(button);
    ASSERT_TRUE(waitUntil([&] { return shownFileDialog(window.get()) != nullptr; }));
    QFileDialog *dialog = shownFileDialog(window.get());
    expectInsideWindow(dialog, window.get(), ui_kit::test::galleryPath(QStringLiteral("mobile_note_picture_dialog")));
    chooseFile(dialog, picture);
    ASSERT_TRUE(waitUntil([&] {
        auto *c = controller();
        if (!c || !c->editController())
            return false;
        for (const auto &block : c->editController()->blockManager().blocks)
            if (block->asImage())
                return true;
        return false;
    }));
    EXPECT_FALSE(shownFileDialog(window.get()));
}

} // namespace
} // namespace tavrio::test
