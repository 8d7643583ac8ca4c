/*
 * Checks the tables and plain rules behind the mobile theme views against values written out here:
 * preset swatches, nearest named colour, size options, check mark contrast and hex codes. No shell
 * or window is set up; the tests feed rows of input to static or free functions and name the row
 * that fails. A changed preset, colour or size therefore has to be changed here as well.
 */
#include "app/service/theme/mobile_theme_presets.h"
#include "app/view/mobile/theme/mobile_color_dialog.h"
#include "app/view/mobile/theme/mobile_mask_color_item.h"
#include "app/view/mobile/theme/mobile_preset_swatch.h"
#include "app/view/mobile/theme/mobile_theme_colors.h"
#include "app/view/mobile/theme/mobile_theme_size_option.h"

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

TEST(MobileThemeTables, PresetSwatchesInPresetOrder)
{
    struct Row
    {
        const char *id;
        std::uint32_t primary, background, accent;
    };
    // The order counts, as row i is compared with preset i. An accent of 0 stands for a swatch
    // without one.
    const Row rows[] = {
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
        {"custom", 0xFF2F7ED8, 0xFFF7F8FA, 0xFF3293E6},
    };
    const auto &presets = MobileThemePresets::presets();
    // An assert, because the loop indexes rows by the preset's position and would run past the
    // array if there were more presets.
    ASSERT_EQ(presets.size(), int(std::size(rows)));
    for (int i = 0; i < presets.size(); ++i) {
        const Row &row = rows[i];
        EXPECT_EQ(presets[i].id, QString::fromLatin1(row.id));
        // The empty palette matters only for custom, whose row then expects the default colours.
        const auto s = PresetSwatchColors::forPreset(presets[i].id, {});
        EXPECT_EQ(s.primary.argb(), row.primary) << row.id;
        EXPECT_EQ(s.background.argb(), row.background) << row.id;
        EXPECT_EQ(s.accent.has_value(), row.accent != 0) << row.id;
        if (s.accent)
            EXPECT_EQ(s.accent->argb(), row.accent) << row.id;
    }
    // The custom swatch follows the palette it is given.
    const auto custom = PresetSwatchColors::forPreset(
        "custom", {{"primary", ArgbColor::fromArgb(0xFF112233)}, {"blue", ArgbColor::fromArgb(0xFF445566)}});
    EXPECT_EQ(custom.primary.argb(), 0xFF112233u);
    EXPECT_EQ(custom.background.argb(), 0xFFF7F8FAu);
    EXPECT_EQ(custom.accent->argb(), 0xFF445566u);
}

TEST(MobileThemeTables, NearestThemeColourTiesToTheEarlier)
{
    struct Case
    {
        std::uint32_t argb;
        const char *name;
        int distance;
    };
    // The distance is the sum of the differences in red, green and blue. For 0x2F7ED8 against
    // blue, 0x2196F3, that is 14 + 24 + 27 = 65. Pure white is still 15 away from the table's
    // "white".
    for (const Case &c : {Case{0xFF2196F3, "blue", 0}, Case{0xFF2F7ED8, "blue", 65}, Case{0xFF00A9AE, "teal", 57},
                          Case{0xFFEE304C, "pink", 46}, Case{0xFF222222, "black", 3}, Case{0xFFFFFFFF, "white", 15}}) {
        const ArgbColor colour = ArgbColor::fromArgb(c.argb);
        const QString name = nearestThemeColorName(colour);
        EXPECT_EQ(name, QString::fromLatin1(c.name)) << std::hex << c.argb;
        EXPECT_EQ(themeColorDistance(colour, themeColorByName(name)->argb()), c.distance) << c.name;
    }
    // The classic preset's primary: indigo is further off.
    EXPECT_EQ(themeColorDistance(ArgbColor::fromArgb(0xFF2F7ED8), 0xFF3F51B5), 96);
    // teal and cyan are equally near 0x00A9AE; teal comes first.
    EXPECT_EQ(themeColorDistance(ArgbColor::fromArgb(0xFF00A9AE), 0xFF00BCD4), 57);
    EXPECT_FALSE(themeColorByName("gold"));
    EXPECT_EQ(themeColorTable().size(), 13);
}

TEST(MobileThemeTables, SizeOptionsMarkTheNearestAndDescribeThemselves)
{
    struct Case
    {
        double size;
        const char *marked;
    };
    // The options are 14, 16, 18 and 20. Halfway sizes go to the smaller one, so 15, 17 and 19
    // mark 14, 16 and 18, while 17.5 is nearer to 18. Sizes beyond either end mark the end option.
    for (const Case &c : {Case{12, "紧凑"}, Case{13, "紧凑"}, Case{15, "紧凑"}, Case{16, "标准"}, Case{17, "标准"},
                          Case{17.5, "舒展"}, Case{19, "舒展"}, Case{20, "大号"}, Case{26, "大号"}})
        EXPECT_EQ(currentThemeSizeOption(c.size).title, QString::fromUtf8(c.marked)) << c.size;
    QStringList lines;
    for (const auto &option : themeSizeOptions())
        lines << themeSizeOptionLine(option);
    EXPECT_EQ(lines, (QStringList{"更高信息密度 · 14 px", "设计稿默认尺寸 · 16 px", "更轻松的阅读节奏 · 18 px",
                                  "更醒目的文字层级 · 20 px"}));
    // The sample is smaller than the size it stands for, by 2 at 14 and 20 but only by 1 at 12.
    EXPECT_EQ(themeSizeSamplePixels(14), 12);
    EXPECT_EQ(themeSizeSamplePixels(12), 11);
    EXPECT_EQ(themeSizeSamplePixels(20), 18);
}

TEST(MobileThemeTables, MaskCheckContrastIgnoresAlpha)
{
    struct Case
    {
        std::uint32_t argb;
        Qt::GlobalColor check;
    };
    // The grey pair pins the switch: 0x808080 takes a black check and 0x7F7F7F a white one, even
    // at an alpha of 1.
    for (const Case &c : {Case{0x80FFFFFF, Qt::black}, Case{0x80000000, Qt::white}, Case{0x80E3F2FD, Qt::black},
                          Case{0x80F5F5F5, Qt::black}, Case{0x60FFFFFF, Qt::black}, Case{0x60000000, Qt::white},
                          Case{0xFF808080, Qt::black}, Case{0x017F7F7F, Qt::white}})
        EXPECT_EQ(mobile::MaskColorItem::contrastColor(c.argb), QColor(c.check)) << std::hex << c.argb;
    EXPECT_EQ(wallpaperMaskColors().size(), 7);
    EXPECT_EQ(wallpaperMaskColors().first(), 0x00FFFFFFu);
}

TEST(MobileThemeTables, HexCodeRule)
{
    struct Case
    {
        const char *text;
        std::uint32_t argb; // 0: refused
    };
    // Blanks are trimmed at the ends only: "# 2F7ED" has the right length but a blank inside and
    // is refused.
    for (const Case &c :
         {Case{"#2F7ED8", 0xFF2F7ED8}, Case{"#2f7ed8", 0xFF2F7ED8}, Case{"  #A1b2C3 ", 0xFFA1B2C3}, Case{"#FFF", 0},
          Case{"2F7ED8", 0}, Case{"#FF2F7ED8", 0}, Case{"#GG0000", 0}, Case{"# 2F7ED", 0}, Case{"", 0}}) {
        const auto colour = MobileColorDialog::parseCode(QString::fromLatin1(c.text));
        // 0 can mark a refusal because an accepted code comes back opaque, with 0xFF on top, and
        // so can't be 0.
        EXPECT_EQ(colour.has_value(), c.argb != 0) << c.text;
        if (colour)
            EXPECT_EQ(colour->argb(), c.argb) << c.text;
    }
}

} // namespace
} // namespace tavrio::test
