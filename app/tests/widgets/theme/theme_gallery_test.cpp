#include "app/service/theme/desktop_theme_presets.h"
#include "app/widgets/container/pattern_container.h"
#include "ui_kit/tests/gallery.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

constexpr int kTileW = 150;
constexpr int kTileH = 110;
constexpr int kLabelH = 22;
constexpr int kColumns = 5;

QColor qcolor(const ArgbColor &c)
{
    return QColor::fromRgba(c.argb());
}

// One half of the gallery: the fifteen patterns over one palette's canvas,
// then the palette's roles as swatches.
QImage half(bool dark)
{
    const DesktopThemePalette &palette = dark ? DesktopThemePresets::defaultPreset().dark
                                              : DesktopThemePresets::defaultPreset().light;
    const int rows = (kPatternTypeCount + kColumns - 1) / kColumns;
    const int swatchRows = 6;
    QImage image(kColumns * (kTileW + 10) + 10, rows * (kTileH + kLabelH + 10) + swatchRows * 34 + 40,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(qcolor(palette.bg));
    QPainter p(&image);
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    for (int i = 0; i < kPatternTypeCount; ++i) {
        const int x = 10 + (i % kColumns) * (kTileW + 10);
        const int y = 10 + (i / kColumns) * (kTileH + kLabelH + 10);
        const QRect tile(x, y, kTileW, kTileH);
        p.fillRect(tile, qcolor(palette.surface));
        PatternContainer container(PatternType(i), 20, PatternStyle::forBrightness(dark));
        container.resize(kTileW, kTileH);
        // Without the widget's own window fill, so the pattern lies on this palette's surface.
        container.render(&p, tile.topLeft(), QRegion(), QWidget::DrawChildren);
        p.setPen(qcolor(palette.line));
        p.drawRect(tile.adjusted(0, 0, -1, -1));
        p.setPen(qcolor(palette.text));
        p.drawText(QRect(x, y + kTileH, kTileW, kLabelH), Qt::AlignCenter, patternName(PatternType(i)));
    }
    // Token sample: every role of the palette.
    QStringList names;
    QList<ArgbColor> colours;
#define TAVRIO_SWATCH(name)                                                                                            \
    names << QStringLiteral(#name);                                                                                    \
    colours << palette.name;
    TAVRIO_DESKTOP_PALETTE_ROLES(TAVRIO_SWATCH)
#undef TAVRIO_SWATCH
    const int top = 10 + rows * (kTileH + kLabelH + 10) + 10;
    const int swatchW = (image.width() - 20) / 5;
    for (int i = 0; i < names.size(); ++i) {
        const QRect box(10 + (i % 5) * swatchW, top + (i / 5) * 34, swatchW - 6, 28);
        p.fillRect(box, qcolor(palette.surface));
        p.fillRect(box.adjusted(2, 2, -box.width() + 26, -2), qcolor(colours[i]));
        p.setPen(qcolor(palette.muted));
        p.drawText(box.adjusted(32, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, names[i]);
    }
    return image;
}

} // namespace

TEST(ThemeGallery, FifteenPatternsAndTheTokensInLightAndDark)
{
    const QImage light = half(false);
    const QImage dark = half(true);
    QImage gallery(light.width() * 2, light.height(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&gallery);
    p.drawImage(0, 0, light);
    p.drawImage(light.width(), 0, dark);
    p.end();
    ASSERT_TRUE(gallery.save(ui_kit::test::galleryPath(QStringLiteral("theme_gallery"))));
    // Every tile shows something besides the canvas.
    for (int i = 0; i < kPatternTypeCount; ++i) {
        PatternContainer container(PatternType(i), 20, PatternStyle::forBrightness(false));
        container.resize(kTileW, kTileH);
        const QImage tile = container.grab().toImage();
        bool inked = false;
        for (int y = 0; y < tile.height() && !inked; ++y)
            for (int x = 0; x < tile.width() && !inked; ++x)
                inked = qAlpha(tile.pixel(x, y)) > 0;
        EXPECT_TRUE(inked) << patternName(PatternType(i)).toStdString();
    }
}
