#include "app/theme/fixed_pitch_font.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// Whatever face and size it starts from, the font keeps its size and weight
// and draws narrow and wide characters at one advance, on any font set.
TEST(FixedPitchFont, KeepsSizeAndWeightAndDrawsEveryCharacterAtOneAdvance)
{
    struct Case
    {
        QStringList families;
        int pixels;
        QFont::Weight weight;
    };
    const QList<Case> cases{
        {{QStringLiteral("OppoSans"), QStringLiteral("Noto Sans CJK SC")}, 12, QFont::Normal},
        {{QStringLiteral("sans-serif")}, 13, QFont::Bold},
        {{}, 20, QFont::Medium},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pixels);
        QFont base;
        base.setFamilies(c.families);
        base.setPixelSize(c.pixels);
        base.setWeight(c.weight);
        const QFont mono = fixedPitchFont(base);
        EXPECT_EQ(mono.pixelSize(), c.pixels);
        EXPECT_EQ(mono.weight(), c.weight);
        const QFontMetricsF metrics(mono);
        EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("il.;")), metrics.horizontalAdvance(QStringLiteral("MW_@")));
    }
}

} // namespace
