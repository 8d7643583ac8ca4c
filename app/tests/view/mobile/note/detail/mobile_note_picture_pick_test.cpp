/*
 * Picks a picture with the phone toolbar's button and checks that it becomes an image block of the
 * note. The fixture switches the process to phone mode, moves HOME to the test's folder and sets a
 * height for the on-screen keyboard, then takes these back in TearDown. The test has to write its
 * picture into that folder before the picker lists it, then it selects the row, confirms and polls
 * the editor's blocks.
 */
#include "app/tests/view/mobile/note/detail/mobile_note_detail_fixture.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/file/phone_file_picker.h"
#include "editor/commons/util/file_choice.h"
#include "editor/toolbar/mobile_toolbar.h"
#include "editor/toolbar/zolt_edit_mobile_toolbar.h"
#include "editor/widget/mobile_toolbar_controller.h"

#include <QImage>
#include <QListWidget>
#include <QPushButton>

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
        // The phone's picker starts in the home folder: the test's.
        _realHome = qgetenv("HOME");
        // The environment belongs to the whole process, so a value left behind would reach the
        // tests that run later. The real HOME is kept as raw bytes to be put back unchanged.
        qputenv("HOME", home.path().toUtf8());
        // The toolbar rides on the on-screen keyboard.
        editor::KeyboardInsets::instance().setForTesting(300);
    }
    // The environment goes back last, so the base class still tears down with the values the test
    // ran under.
    void TearDown() override
    {
        editor::FileChoice::resetForTesting();
        editor::KeyboardInsets::instance().setForTesting(std::nullopt);
        MobileNoteDetailTest::TearDown();
        qunsetenv("TAVRIO_PLATFORM");
        qputenv("HOME", _realHome);
    }

private:
    QByteArray _realHome;
};

// Looks through child widgets too, because the picker is a sheet inside the window and need not be
// a top-level widget. Only a visible one counts, so null also serves as proof that the picker has
// closed.
PhoneFilePicker *shownPicker()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *p = qobject_cast<PhoneFilePicker *>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// The toolbar's 图片 asks through the phone's picker, a sheet inside the
// window listing the pictures of the folder; the tapped picture lands in the body.
TEST_F(MobileNotePicturePickTest, TheToolbarsPictureOpensThePhonesPickerInsideTheWindow)
{
    FileDialogService::installIntoEditor();
    const auto note = createRichNote(spaceId, QStringLiteral("相册"),
                                     QStringLiteral(R"([{"type":"text","level":0,"text":"海边"}])"));
    ASSERT_TRUE(note);
    const QString picture = home.file(QStringLiteral("shot.png"));
    // Written before the picker opens, so that its first listing of the folder can already hold
    // the file.
    QImage(40, 30, QImage::Format_RGB32).save(picture, "PNG");
    open(note->uuid.toString());
    typeIntoEditor(QStringLiteral("a"));

    editor::MobileToolButton *button = nullptr;
    for (auto *b : window->findChildren<editor::MobileToolButton *>())
        if (b->toolTip() == editor::MobileToolbarTexts::image && b->isVisible())
            button = b;
    ASSERT_TRUE(button);
    tap(button);
    PhoneFilePicker *picker = nullptr;
    // The assignment inside the condition keeps the picker for the steps below. The names are
    // polled as well, since the sheet can be visible before its folder has been read.
    ASSERT_TRUE(waitUntil(
        [&] { return (picker = shownPicker()) && picker->shownNames().contains(QStringLiteral("shot.png")); }));
    // Both rectangles are in screen coordinates, so they can be compared even if the picker were a
    // window of its own.
    const QRect screen(window->mapToGlobal(QPoint()), window->size());
    EXPECT_TRUE(screen.contains(QRect(picker->mapToGlobal(QPoint()), picker->size())));
    EXPECT_TRUE(ui_kit::test::saveGallery(picker->window(), QStringLiteral("mobile_note_picture_picker")));
    QListWidget *list = picker->list();
    // The position of the name is used as the row number, which holds as long as the list shows
    // its entries in the order of shownNames. The rectangle is relative to the viewport, so the
    // click has to go there and not to the list.
    const QRect row = list->visualItemRect(list->item(int(picker->shownNames().indexOf(QStringLiteral("shot.png")))));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(waitUntil([&] { return picker->confirmButton()->isEnabled(); }));
    tap(picker->confirmButton());
    // The block turns up some time after the confirmation, hence the polling. The controller is
    // fetched anew on each try.
    ASSERT_TRUE(waitUntil([&] {
        auto *c = controller();
        if (!c || !c->editController())
            return false;
        for (const auto &block : c->editController()->blockManager().blocks)
            if (block->asImage())
                return true;
        return false;
    }));
    EXPECT_FALSE(shownPicker());
}

} // namespace
} // namespace tavrio::test
