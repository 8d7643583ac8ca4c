/*
 * Checks the background patterns from name to screen: the shapes laid out for a cell size and an
 * area, the cache that records them, and the container that shows a pattern, a wallpaper or the
 * plain canvas. Geometry is compared through bounding boxes, the cache through its size and its
 * count of recordings, and painting through single pixels. The container tests use process-wide
 * services, which a fixture resets around each test.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/theme/background_pattern_notifier.h"
#include "app/service/theme/desktop_theme_presets.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/widgets/container/background_container.h"
#include "app/widgets/container/pattern_cache.h"
#include "app/widgets/container/pattern_geometry.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// Returns where the unfilled shapes of one direction lie, as x for vertical lines and y for the
// others, in the order the shapes come.
QList<double> lineOffsets(const QList<PatternShape> &shapes, bool vertical)
{
    QList<double> out;
    for (const auto &shape : shapes) {
        if (shape.filled)
            continue;
        const QRectF box = shape.path.boundingRect();
        // A vertical line has a bounding box of zero width. Comparing that with the flag keeps
        // such lines when it is true and the remaining unfilled shapes when it is false.
        if (vertical == (box.width() == 0))
            out << (vertical ? box.left() : box.top());
    }
    return out;
}

} // namespace

TEST(PatternType, NamesRoundTripAndUnknownMeansNone)
{
    // The cast relies on the enum values running from 0 to kPatternTypeCount - 1 without a gap.
    for (int i = 0; i < kPatternTypeCount; ++i)
        EXPECT_EQ(patternFromString(patternName(PatternType(i))), PatternType(i));
    EXPECT_FALSE(patternFromString(QStringLiteral("none")).has_value());
    EXPECT_FALSE(patternFromString(QStringLiteral("stars")).has_value());
    EXPECT_FALSE(patternFromString(std::nullopt).has_value());
}

TEST(PatternGeometry, GridLines)
{
    const auto shapes = patternShapes(PatternType::grid, 20, QSizeF(100, 40));
    // Lines stand on both edges of the area, so a width of 100 with cells of 20 gives six of them
    // and not five.
    EXPECT_EQ(lineOffsets(shapes, true), (QList<double>{0, 20, 40, 60, 80, 100}));
    EXPECT_EQ(lineOffsets(shapes, false), (QList<double>{0, 20, 40}));
    // A cell size of 0 yields no shapes, not even a background.
    EXPECT_TRUE(patternShapes(PatternType::grid, 0, QSizeF(100, 40)).isEmpty());
}

TEST(PatternGeometry, CheckeredStartsWithTheBackground)
{
    const auto shapes = patternShapes(PatternType::checkered, 20, QSizeF(40, 20));
    ASSERT_EQ(shapes.size(), 2);
    EXPECT_EQ(shapes[0].ink, PatternShape::Ink::background);
    EXPECT_EQ(shapes[1].ink, PatternShape::Ink::pattern);
    EXPECT_EQ(shapes[1].path.boundingRect(), QRectF(20, 0, 20, 20));
    // 53 rows and 75 columns cover 1500 by 1050 with cells of 20.
    EXPECT_EQ(patternShapes(PatternType::checkered, 20, QSizeF(1500, 1050)).size(), 53 * 75);
}

TEST(PatternGeometry, ShapesSitWhereTheirCellSays)
{
    const auto dots = patternShapes(PatternType::dots, 20, QSizeF(20, 20));
    ASSERT_EQ(dots.size(), 2); // background, then one dot
    // The dot is 8 across and centred in its cell of 20: 6 + 4 = 10 both ways.
    EXPECT_EQ(dots[1].path.boundingRect(), QRectF(6, 6, 8, 8));
    const auto leaf = patternShapes(PatternType::bambooLeaf, 100, QSizeF(100, 100));
    // Index 0 is the background. The leaf, 12 by 40, is centred on (50, 50).
    EXPECT_EQ(leaf[1].path.boundingRect(), QRectF(44, 30, 12, 40));
    const auto plum = patternShapes(PatternType::plumBlossom, 100, QSizeF(100, 100));
    ASSERT_EQ(plum.size(), 3);
    // The first petal stands straight above the centre, 15 from it.
    EXPECT_NEAR(plum[2].path.boundingRect().top(), 50 - 15 - 10, 1e-9);
    // The leading 1 in these sums is the background shape.
    EXPECT_EQ(patternShapes(PatternType::wave, 20, QSizeF(50, 40)).size(), 1 + 2);
    EXPECT_EQ(patternShapes(PatternType::lantern, 20, QSizeF(20, 20)).size(), 1 + 3);
    EXPECT_EQ(patternShapes(PatternType::chineseKnot, 20, QSizeF(20, 20)).size(), 1 + 5);
}

TEST(PatternCache, RecordsOnceAndGrowsByHalf)
{
    const PatternStyle light = PatternStyle::forBrightness(false);
    const PatternStyle dark = PatternStyle::forBrightness(true);
    PatternCache cache;
    // An infinite or an empty area is refused and not recorded, which is why the count is still 1
    // after the first two accepted calls.
    EXPECT_FALSE(cache.ensure(PatternType::dots, 20, light, QSizeF(qInf(), 100)));
    EXPECT_FALSE(cache.ensure(PatternType::dots, 20, light, QSizeF(0, 100)));
    ASSERT_TRUE(cache.ensure(PatternType::dots, 20, light, QSizeF(1000, 700)));
    // Half as much again in both directions: 1000 becomes 1500 and 700 becomes 1050.
    EXPECT_EQ(cache.size(), QSizeF(1500, 1050));
    // 1400 by 700 fits within the recorded 1500 by 1050, so the recording is used again.
    cache.ensure(PatternType::dots, 20, light, QSizeF(1400, 700));
    EXPECT_EQ(cache.recordings(), 1);
    cache.ensure(PatternType::dots, 20, light, QSizeF(1600, 700));
    // The new size starts from the larger of the asked and the recorded length in each direction:
    // 1600 * 1.5 = 2400, and 1050 * 1.5 = 1575 although only 700 was asked for.
    EXPECT_EQ(cache.size(), QSizeF(2400, 1575));
    cache.ensure(PatternType::dots, 20, dark, QSizeF(1600, 700));
    cache.ensure(PatternType::dots, 20, light, QSizeF(1600, 700));
    // One recording is held at a time, so going to dark and back to light costs two more on top of
    // the first and the enlarged one.
    EXPECT_EQ(cache.recordings(), 4);
    // Another pattern is recorded anew even though the area asked for is far smaller than the
    // recorded one.
    cache.ensure(PatternType::grid, 20, light, QSizeF(100, 100));
    EXPECT_EQ(cache.recordings(), 5);
}

TEST(PatternCache, PixelsOfTheDots)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    // Starting from transparent, the alpha of a pixel shows just what the pattern painted there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const PatternStyle style = PatternStyle::forBrightness(true);
    PatternCache::paintShapes(painter, PatternType::dots, 20, style, QSizeF(40, 40));
    // The painter has to be finished before the image is read.
    painter.end();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_NEAR(qAlpha(image.pixel(10, 10)), 38, 1); // 0.15 of 255
    // Centre of the dot in the second cell both ways. At alpha 38 one step of the premultiplied
    // value is worth about 255 / 38 = 6.7 in the plain channel, so rounding alone can shift the
    // result by more than 3.
    EXPECT_NEAR(image.pixelColor(30, 30).red(), 0x42, 4);
}

namespace {

class BackgroundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigServiceImpl::resetForTesting();
        ThemeServiceImpl::resetForTesting();
        BackgroundPatternNotifier::resetForTesting();
        // Opened after the resets, so the theme service and the notifier start again on this store
        // and keep nothing of an earlier test's.
        base::test::wait(ConfigServiceImpl::instance().init(home.file("config")));
    }
    void TearDown() override
    {
        BackgroundPatternNotifier::resetForTesting();
        ThemeServiceImpl::resetForTesting();
        ConfigServiceImpl::resetForTesting();
    }
    // Belongs to the fixture object and so outlasts TearDown, which keeps the store's folder in
    // place until the services are gone.
    base::test::TempHome home;
};

} // namespace

TEST_F(BackgroundTest, PatternFollowsTheSettingAndNotifiesOnlyOnChange)
{
    auto &config = ConfigServiceImpl::instance();
    // An unknown name counts as no pattern, so the page begins on the canvas and the later write
    // of dots is a real change.
    config.writeConfig(BackgroundPatternNotifier::kKey, QStringLiteral("stars"));
    BackgroundContainer page;
    page.resize(200, 120);
    EXPECT_EQ(page.showing(), BackgroundContainer::Showing::canvas);
    int changes = 0;
    QObject::connect(&BackgroundPatternNotifier::instance(), &BackgroundPatternNotifier::changed, [&] { ++changes; });
    config.writeConfig(BackgroundPatternNotifier::kKey, QStringLiteral("dots"));
    // Events are run after each write, so a notification that arrives late is still counted before
    // the check.
    QCoreApplication::processEvents();
    config.writeConfig(BackgroundPatternNotifier::kKey, QStringLiteral("dots"));
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(page.showing(), BackgroundContainer::Showing::pattern);
    EXPECT_FALSE(page.grab().isNull());
    // The page's 200 by 120 enlarged by half, as in the cache test above.
    EXPECT_EQ(page.patternCache().size(), QSizeF(300, 180));
}

TEST_F(BackgroundTest, AWallpaperWinsAndAMissingOneShowsTheCanvas)
{
    // A valid pattern is set first, so the wallpaper has to win over something.
    ConfigServiceImpl::instance().writeConfig(BackgroundPatternNotifier::kKey, QStringLiteral("grid"));
    BackgroundContainer page;
    page.resize(120, 80);
    const QString path = home.file("wall.png");
    QImage wall(60, 40, QImage::Format_RGB32);
    wall.fill(QColor(0, 0, 255));
    ASSERT_TRUE(wall.save(path));
    base::test::wait(ThemeServiceImpl::instance().setBackgroundImage(path));
    base::test::wait(ThemeServiceImpl::instance().setBackgroundImageOpacity(0.5));
    base::test::wait(ThemeServiceImpl::instance().setBackgroundImageColor(ArgbColor::fromArgb(0x40FF0000)));
    EXPECT_EQ(page.showing(), BackgroundContainer::Showing::image);
    const QImage shot = page.grab().toImage();
    // The wallpaper is pure blue and the tint pure red at alpha 0x40, about a quarter. Neither
    // adds to green, so comparing the channels with it works without knowing the exact blend.
    const QColor middle = shot.pixelColor(60, 40);
    EXPECT_GT(middle.blue(), middle.green()); // the wallpaper shows through
    EXPECT_GT(middle.red(), middle.green()); // under the tint
    // No setting changes here: showing() has to notice by itself that the file is gone. It answers
    // canvas although the grid is still configured.
    QFile::remove(path);
    EXPECT_EQ(page.showing(), BackgroundContainer::Showing::canvas);
}
