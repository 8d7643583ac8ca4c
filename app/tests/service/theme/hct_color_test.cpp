/*
 * Compares the HCT conversion, the tonal palettes and the content scheme with reference values
 * read from a JSON file. Each layer is tested from reference input, so a failure points to the
 * layer at fault. Readings in floating point get a small tolerance, while finished ARGB colours
 * must match exactly.
 */
#include "app/service/theme/content_scheme.h"
#include "app/service/theme/hct_color.h"
#include "base/json_util.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// Values from an independent implementation of the same colour science
// (golden/generate_m3_golden.mjs, the package version pinned there).
base::Json golden()
{
    // The path depends on an environment variable; if that is unset it starts at "/app" and the
    // message shows the path that was tried.
    QFile file(qEnvironmentVariable("TAVRIO_SOURCE_DIR") + "/app/tests/service/theme/golden/m3_golden.json");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return base::parseJson(file.readAll());
}

// Colours are stored as hexadecimal text; stoul throws if the text does not start with a number.
std::uint32_t hex(const base::Json &text)
{
    return std::uint32_t(std::stoul(text.get<std::string>(), nullptr, 16));
}

} // namespace

TEST(HctColor, ReadingsMatchTheReference)
{
    const base::Json data = golden();
    // Keeps a file with few or no seeds from passing simply because the loop has little to do.
    ASSERT_GE(data["seeds"].size(), 10u);
    for (const auto &seed : data["seeds"]) {
        const HctColor hct = HctColor::fromArgb(hex(seed["seed"]));
        SCOPED_TRACE(seed["seed"].get<std::string>());
        EXPECT_NEAR(hct.tone(), seed["tone"].get<double>(), 1e-6);
        EXPECT_NEAR(hct.chroma(), seed["chroma"].get<double>(), 1e-6);
        // Hue is an angle, and near zero chroma it is decided by rounding noise, so it is compared
        // only for colours that have some chroma.
        if (hct.chroma() > 1e-3)
            EXPECT_NEAR(hct.hue(), seed["hue"].get<double>(), 1e-6);
    }
}

TEST(TonalPalette, EveryToneMatchesTheReference)
{
    const base::Json data = golden();
    for (const auto &seed : data["seeds"]) {
        // Built from the reference hue and chroma rather than from the seed colour, so an error in
        // fromArgb() cannot show up here.
        const TonalPalette palette(seed["hue"].get<double>(), seed["chroma"].get<double>());
        // The keys are tone numbers as text and the values are the colours expected at those
        // tones.
        for (auto it = seed["tones"].begin(); it != seed["tones"].end(); ++it) {
            EXPECT_EQ(palette.tone(std::stod(it.key())), hex(it.value()))
                << seed["seed"].get<std::string>() << " tone " << it.key();
        }
    }
}

TEST(HctColor, RoundTripsInGamutColours)
{
    // These colours lie inside the sRGB gamut by construction, so their own chroma can be reached
    // and the way back must give the identical value. Pure green sits at a corner of that gamut.
    for (std::uint32_t argb : {0xFF2196F3u, 0xFF6750A4u, 0xFF00FF00u, 0xFF123456u}) {
        const HctColor hct = HctColor::fromArgb(argb);
        EXPECT_EQ(HctColor::from(hct.hue(), hct.chroma(), hct.tone()).argb(), argb) << std::hex << argb;
    }
}

TEST(ContentScheme, RolesMatchTheReference)
{
    const base::Json data = golden();
    for (const auto &seed : data["seeds"]) {
        for (const bool dark : {false, true}) {
            const ContentScheme s = ContentScheme::fromSeed(hex(seed["seed"]), dark);
            const auto &expected = seed["content"][dark ? "dark" : "light"];
            // Pairing each value with its JSON key lets a failure name the role as well as the
            // seed and brightness.
            const std::pair<const char *, std::uint32_t> roles[] = {
                {"primary", s.primary},           {"onPrimary", s.onPrimary},
                {"secondary", s.secondary},       {"onSecondary", s.onSecondary},
                {"tertiary", s.tertiary},         {"onTertiary", s.onTertiary},
                {"error", s.error},               {"onError", s.onError},
                {"errorContainer", s.errorContainer}, {"onErrorContainer", s.onErrorContainer},
                {"inversePrimary", s.inversePrimary}};
            for (const auto &[name, value] : roles)
                EXPECT_EQ(value, hex(expected[name]))
                    << seed["seed"].get<std::string>() << (dark ? " dark " : " light ") << name;
        }
    }
}
