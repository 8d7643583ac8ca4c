/*
 * Shows four kinds of mobile button in pairs, one enabled and one disabled, and measures how
 * strongly each stands out from the window behind it. The measurement reads pixels from a grab of
 * the whole window, so the window is painted in the same surface colour that the measurement takes
 * as background. The theme is set before the kit style is read and before the buttons are built.
 * Each disabled button then receives pointer events and must measure exactly as it did before.
 */
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/mobile/search/mobile_text_button.h"
#include "app/view/mobile/user/kit/mobile_link_button.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tavrio::test {
namespace {

struct ButtonKind
{
    const char *name;
    // Called twice per kind. The new button has no parent until the grid layout hands it to the
    // window, which then deletes it.
    std::function<DesktopPressable *()> make;
};

// How far the most inked pixel of `box` in `shot` stands from the background.
double inkOf(const QImage &shot, const QRect &box, const QColor &background)
{
    // Ink is the sum of the three channel differences, from 0 for the background itself to 3 for
    // black on white. Taking the maximum keeps the result independent of how much of the box the
    // glyphs cover.
    double most = 0;
    const qreal ratio = shot.devicePixelRatio();
    // The box is in logical pixels and the image in device pixels. QRect::bottom() is the last row
    // inside the box, hence the + 1: at ratio 2, rows 0 to 9 become pixel rows 0 to 19.
    for (int y = int(box.top() * ratio); y < int((box.bottom() + 1) * ratio); ++y)
        for (int x = int(box.left() * ratio); x < int((box.right() + 1) * ratio); ++x) {
            const QColor c = shot.pixelColor(x, y);
            const double ink = std::abs(c.redF() - background.redF()) + std::abs(c.greenF() - background.greenF())
                               + std::abs(c.blueF() - background.blueF());
            most = std::max(most, ink);
        }
    return most;
}

class MobileDisabledButtonTest : public ::testing::TestWithParam<bool>
{
};

// A disabled phone button is drawn faded, hovered or not, so a tap that does
// nothing is no surprise: the icon button of a title bar (员工详情's 发送消息),
// the flat text button, the account link and the filled button.
TEST_P(MobileDisabledButtonTest, FadesAndTakesNoHover)
{
    const bool dark = GetParam();
    useTheme(dark);
    const MobileKitStyle k = MobileKitStyle::current();
    const ButtonKind kinds[] = {
        {"icon", [] { return new MobileIconButton(QStringLiteral("send"), QStringLiteral("发送消息")); }},
        {"text", [] { return new MobileTextButton(QStringLiteral("导出")); }},
        {"link", [] { return new MobileLinkButton(QStringLiteral("保存"), &MobileKitStyle::primary, 16); }},
        {"filled", [] { return new MobileFilledButton(QStringLiteral("创建")); }},
    };
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, k.surface);
    window.setPalette(palette);
    auto *grid = new QGridLayout(&window);
    std::vector<std::pair<DesktopPressable *, DesktopPressable *>> pairs;
    for (int row = 0; row < int(std::size(kinds)); ++row) {
        DesktopPressable *on = kinds[row].make();
        DesktopPressable *off = kinds[row].make();
        off->setEnabled(false);
        grid->addWidget(on, row, 0);
        grid->addWidget(off, row, 1);
        pairs.emplace_back(on, off);
    }
    window.resize(300, 260);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    for (size_t i = 0; i < pairs.size(); ++i) {
        auto [on, off] = pairs[i];
        SCOPED_TRACE(kinds[i].name);
        const QImage calm = window.grab().toImage();
        const double enabled = inkOf(calm, on->geometry(), k.surface);
        const double disabled = inkOf(calm, off->geometry(), k.surface);
        // The enabled button must be clearly visible first, or the ratio below would compare two
        // near-blank boxes.
        EXPECT_GT(enabled, 0.3);
        // With an enabled ink of 2.0, the disabled button has to stay below 1.5.
        EXPECT_LT(disabled, enabled * 0.75) << "enabled " << enabled << ", disabled " << disabled;
        // The pointer over it changes nothing.
        QTest::mouseMove(off, off->rect().center());
        QEnterEvent enter(QPointF(off->rect().center()), QPointF(off->rect().center()),
                          QPointF(off->mapToGlobal(off->rect().center())));
        // sendEvent delivers at once, so the next grab already shows any reaction to the pointer.
        // Unchanged pixels give the identical sum, which is why the doubles can be compared
        // exactly.
        QCoreApplication::sendEvent(off, &enter);
        EXPECT_EQ(inkOf(window.grab().toImage(), off->geometry(), k.surface), disabled);
    }
    EXPECT_TRUE(ui_kit::test::saveGallery(
        &window, dark ? QStringLiteral("mobile_disabled_buttons_dark") : QStringLiteral("mobile_disabled_buttons_light")));
}

INSTANTIATE_TEST_SUITE_P(Themes, MobileDisabledButtonTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
