/*
 * Turns a preset id into two or three colours and paints them as a small sample box. forPreset
 * reads the custom preset from the given palette and the others from a fixed table, with classic
 * standing in for an unknown id. The widget keeps the resolved colours, and its gradient has two
 * or three bands depending on whether there is an accent.
 */
#include "app/view/mobile/theme/mobile_preset_swatch.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

PresetSwatchColors PresetSwatchColors::forPreset(const QString &id, const CustomColors &custom)
{
    struct Row
    {
        const char *id;
        std::uint32_t primary;
        std::uint32_t background;
        std::uint32_t accent; // 0: none
    };
    // Values are 0xAARRGGBB. The lookup stops at the first matching id, so a duplicate further
    // down would have no effect.
    static constexpr Row rows[] = {
        {"classic", 0xFF2F7ED8, 0xFFF4F9FF, 0},
        {"azure", 0xFF2F7ED8, 0xFFE8F3FC, 0xFFA87831},
        {"sea", 0xFF1E6F7E, 0xFFE8F1F1, 0xFFAA7028},
        {"glacier", 0xFF416D9C, 0xFFE9F0F6, 0xFFA57936},
        {"jade", 0xFF1F6D5F, 0xFFE5F0EB, 0xFF3B6F95},
        {"butter", 0xFF7A6A1E, 0xFFFBF8E9, 0xFF4F728C},
        {"moss", 0xFF5D7550, 0xFFEDF1E8, 0xFF52778A},
        {"berry", 0xFF8A4F69, 0xFFF0E8ED, 0xFF4E778B},
        {"coral", 0xFF9A5A4A, 0xFFF4E8E3, 0xFF4F7788},
        {"iris", 0xFF67579A, 0xFFEEEAF5, 0xFFA77939},
        {"crimson", 0xFFA23D54, 0xFFF5E8EB, 0xFF4F7890},
        {"ember", 0xFFA96022, 0xFFF5EAD9, 0xFF4F778E},
        {"mono", 0xFF000000, 0xFFFFFFFF, 0},
    };
    // Handled ahead of the table, which has no custom row; the palette's "blue" serves as the
    // accent.
    if (id == QLatin1String("custom")) {
        const CustomColors n = MobileThemePresets::normalizeCustomPalette(custom);
        return {n.value(QStringLiteral("primary")), n.value(QStringLiteral("bg")), n.value(QStringLiteral("blue"))};
    }
    for (const Row &row : rows) {
        // An accent of 0 becomes nullopt, which selects the two-band gradient in paintEvent.
        if (id == QLatin1String(row.id))
            return {ArgbColor::fromArgb(row.primary), ArgbColor::fromArgb(row.background),
                    row.accent ? std::optional(ArgbColor::fromArgb(row.accent)) : std::nullopt};
    }
    // Recurses once for an unknown id. The classic row must stay in the table, or this would not
    // end.
    return forPreset(QStringLiteral("classic"), custom);
}

MobilePresetSwatch::MobilePresetSwatch(PresetSwatchColors colors, QWidget *parent)
    : QWidget(parent), _colors(std::move(colors))
{
    setFixedSize(kSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MobilePresetSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // Hard edges: each colour's band starts and ends on the same stop.
    QLinearGradient diagonal(box.topLeft(), box.bottomRight());
    const QColor primary = toQColor(_colors.primary);
    const QColor background = toQColor(_colors.background);
    diagonal.setColorAt(0, primary);
    if (_colors.accent) {
        // Bands of 46 %, 26 % and 28 %. The 0.0001 steps keep the stops distinct, as a second
        // colour set at the same position would replace the first.
        diagonal.setColorAt(0.46, primary);
        diagonal.setColorAt(0.4601, background);
        diagonal.setColorAt(0.72, background);
        diagonal.setColorAt(0.7201, toQColor(*_colors.accent));
        diagonal.setColorAt(1, toQColor(*_colors.accent));
    } else {
        diagonal.setColorAt(0.5, primary);
        diagonal.setColorAt(0.5001, background);
        diagonal.setColorAt(1, background);
    }
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    p.fillPath(shape, diagonal);
    const QColor dots[] = {QColor(255, 255, 255, 209), QColor(0, 0, 0, 56), QColor(0, 0, 0, 140)};
    constexpr double kDot = 6;
    constexpr double kGap = 3;
    // Centres the dots: (38 - 18 - 6) / 2 = 7, so they start at x 7, 16 and 25, with their tops at
    // 28 - 6 - 5 = 17.
    const double left = (box.width() - 3 * kDot - 2 * kGap) / 2;
    for (int i = 0; i < 3; ++i) {
        QPainterPath dot;
        dot.addRoundedRect(QRectF(left + i * (kDot + kGap), box.height() - kDot - 5, kDot, kDot), 3, 3);
        p.fillPath(dot, dots[i]);
    }
}

} // namespace tavrio
