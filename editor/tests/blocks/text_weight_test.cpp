#include "editor/tests/blocks/test_host.h"
#include "ui_kit/tests/gallery.h"

#include <QImage>

#include <gtest/gtest.h>

namespace editor {
namespace {

using test::paragraph;

// How much of the text colour lies on the ground: each pixel's distance from
// the background over the text colour's, summed.
double ink(const QImage &shot, const QColor &ground, const QColor &text)
{
    const double full = std::abs(text.red() - ground.red());
    double sum = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            sum += std::abs(shot.pixelColor(x, y).red() - ground.red()) / full;
    return sum;
}

// The same paragraphs in both themes carry about the same ink: light text on
// dark used to come out a sixth heavier than dark text on light.
TEST(TextWeight, DarkTextIsAsHeavyAsLight)
{
    double weight[2] = {0, 0};
    for (const bool dark : {false, true}) {
        EditSurface surface;
        if (dark)
            surface.ownTheme = EditTheme::dark();
        surface.resize(560, 200);
        surface.setElements({paragraph(QStringLiteral("正文段落，深浅两色应当一样粗细。")),
                             paragraph(QStringLiteral("The quick brown fox jumps over the lazy dog."))});
        surface.layoutBlocks();
        const QImage shot = surface.grab().toImage();
        const EditTheme &theme = surface.editTheme();
        const QColor ground = shot.pixelColor(2, 2);
        weight[dark] = ink(shot, ground, theme.textColor);
        ASSERT_TRUE(shot.save(ui_kit::test::galleryPath(QStringLiteral("editor_text_weight_%1").arg(dark ? "dark" : "light"))));
    }
    ASSERT_GT(weight[0], 100);
    const double ratio = weight[1] / weight[0];
    EXPECT_GT(ratio, 0.93) << ratio;
    EXPECT_LT(ratio, 1.07) << ratio;
}

} // namespace
} // namespace editor
