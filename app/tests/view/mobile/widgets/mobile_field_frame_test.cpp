#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/mobile/widgets/mobile_field_frame.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace tavrio::test {
namespace {

// The frame's outline follows its editor's focus: the primary colour, two
// pixels wide, while typing; the outline colour otherwise.
TEST(MobileFieldFrameTest, TheOutlineTurnsPrimaryAndThickWhileTheEditorHasTheFocus)
{
    useTheme(false);
    QWidget window;
    window.resize(320, 140);
    auto *column = new QVBoxLayout(&window);
    auto *edit = new QLineEdit;
    edit->setFrame(false);
    auto *frame = new MobileFieldFrame(edit, QMargins(40, 4, 12, 4),
                                       {.icon = QStringLiteral("badge"), .iconBox = QRectF(8, 0, 28, 0)});
    frame->setMinimumHeight(48);
    column->addWidget(frame);
    auto *elsewhere = new QLineEdit;
    column->addWidget(elsewhere);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(frame->editor(), edit);

    const MobileKitStyle k = MobileKitStyle::current();
    // The second pixel column, half-way down: covered by a two-pixel outline, half by a one-pixel one.
    const auto edgeAt = [frame] {
        const QImage shot = frame->grab().toImage();
        return shot.pixelColor(QPoint(1, frame->height() / 2) * shot.devicePixelRatio());
    };
    elsewhere->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return elsewhere->hasFocus(); }, 2000));
    EXPECT_NE(edgeAt().rgb(), k.primary.rgb());
    edit->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 2000));
    EXPECT_EQ(edgeAt().rgb(), k.primary.rgb());
    EXPECT_TRUE(ui_kit::test::saveGallery(&window, QStringLiteral("mobile_field_frame_focused_light")));
}

} // namespace
} // namespace tavrio::test
