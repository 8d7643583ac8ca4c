/*
 * Checks the parts of the image export that need no page: where the background patterns put their
 * shapes, how the file is named, which colours the palettes hold and which note types can be
 * exported. The pattern tests ask for the shapes of a cell size and an area, reduce them to
 * positions or rectangles with the helpers, and compare these with lists worked out by hand. The
 * lists are compared in order, so the order in which shapes are made is part of what is tested.
 */
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/note/note_types.h"
#include "app/view/mobile/note/export/mobile_note_export_controller.h"
#include "app/view/mobile/note/export/note_export_palette.h"
#include "app/view/mobile/note/export/note_export_pattern.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

// Gives the x of each vertical line or the y of each horizontal one, in the order of the shapes.
// It takes every path to be a single line, so element 0 is its start and element 1 its end; equal
// x values mark it as vertical. Use it for the grid only.
QList<double> starts(const QList<NoteExportPatternShape> &shapes, bool vertical)
{
    QList<double> out;
    for (const auto &shape : shapes) {
        const QPointF a = shape.path.elementAt(0);
        const QPointF b = shape.path.elementAt(1);
        if ((a.x() == b.x()) == vertical)
            out << (vertical ? a.x() : a.y());
    }
    return out;
}

// A dot is symmetrical, so the centre of its bounding box is the dot's own centre.
QList<QPointF> centres(const QList<NoteExportPatternShape> &shapes)
{
    QList<QPointF> out;
    for (const auto &shape : shapes)
        out << shape.path.boundingRect().center();
    return out;
}

TEST(NoteExportPatternTest, GridLinesSitOnEveryCellEdgeInsideTheArea)
{
    const auto shapes = NoteExportPattern::shapes(PatternType::grid, 20, QSizeF(100, 60));
    // Both edges get a line: 100 / 20 = 5 cells need 6 vertical lines, and 60 / 20 = 3 cells need
    // 4 horizontal ones.
    EXPECT_EQ(starts(shapes, true), (QList<double>{0, 20, 40, 60, 80, 100}));
    EXPECT_EQ(starts(shapes, false), (QList<double>{0, 20, 40, 60}));
    for (const auto &shape : shapes) {
        EXPECT_FALSE(shape.filled);
        EXPECT_DOUBLE_EQ(shape.strokeWidth, 1.0);
        EXPECT_EQ(shape.opacity, 0.3);
    }
    // A width that is no multiple of the cell keeps the last line inside.
    EXPECT_EQ(starts(NoteExportPattern::shapes(PatternType::grid, 20, QSizeF(50, 10)), true),
              (QList<double>{0, 20, 40}));
}

TEST(NoteExportPatternTest, DotsKeepTheirCentresInsideTheArea)
{
    struct Case
    {
        QSizeF size;
        QList<QPointF> dots;
    };
    // The first centre lies half a cell in, at 10, and the next ones follow 20 apart. A centre
    // right on the edge still counts: width 50 keeps the one at 50, while width 45 drops it. The
    // last case also shows the order, row by row.
    const QList<Case> cases{
        {QSizeF(50, 20), {{10, 10}, {30, 10}, {50, 10}}},
        {QSizeF(45, 20), {{10, 10}, {30, 10}}},
        {QSizeF(40, 40), {{10, 10}, {30, 10}, {10, 30}, {30, 30}}},
    };
    for (const Case &c : cases) {
        const auto shapes = NoteExportPattern::shapes(PatternType::dots, 20, c.size);
        EXPECT_EQ(centres(shapes), c.dots) << c.size.width();
        for (const auto &shape : shapes) {
            EXPECT_TRUE(shape.filled);
            EXPECT_DOUBLE_EQ(shape.path.boundingRect().width(), 3.0);
            // Dots bring no opacity of their own, unlike grid lines with 0.3 and tinted cells with
            // 0.1.
            EXPECT_FALSE(shape.opacity.has_value());
        }
    }
}

TEST(NoteExportPatternTest, ChecksAndStripesTintTheOddCells)
{
    struct Case
    {
        PatternType type;
        QSizeF size;
        QList<QRectF> cells;
    };
    // Cells count from 0. The checks tint those whose column and row add up to an odd number, the
    // stripes the odd rows or columns. Shapes are not cut at the edge: in a width of 70 the fourth
    // column still runs from 60 to 80.
    const QList<Case> cases{
        {PatternType::checkered, QSizeF(40, 40), {QRectF(20, 0, 20, 20), QRectF(0, 20, 20, 20)}},
        {PatternType::horizontalStripes, QSizeF(30, 60), {QRectF(0, 20, 30, 20)}},
        {PatternType::verticalStripes, QSizeF(70, 10), {QRectF(20, 0, 20, 10), QRectF(60, 0, 20, 10)}},
    };
    for (const Case &c : cases) {
        QList<QRectF> cells;
        for (const auto &shape : NoteExportPattern::shapes(c.type, 20, c.size)) {
            EXPECT_TRUE(shape.filled);
            EXPECT_EQ(shape.opacity, 0.1);
            cells << shape.path.boundingRect();
        }
        EXPECT_EQ(cells, c.cells) << patternName(c.type).toStdString();
    }
}

TEST(NoteExportPatternTest, NothingForAnInvalidAreaCellOrPattern)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        PatternType type;
        double cell;
        QSizeF size;
    };
    // NaN is there because every ordered comparison with it is false, so a test for "zero or less"
    // alone would let it through. An infinite width would keep a loop that steps by the cell size
    // from ending. The cloud pattern has a valid cell and area but still gives no shapes.
    const QList<Case> cases{{PatternType::grid, 0, QSizeF(10, 10)},        {PatternType::grid, -5, QSizeF(10, 10)},
                            {PatternType::dots, nan, QSizeF(10, 10)},      {PatternType::dots, 20, QSizeF(0, 10)},
                            {PatternType::checkered, 20, QSizeF(inf, 10)}, {PatternType::cloud, 20, QSizeF(100, 100)}};
    for (const Case &c : cases)
        EXPECT_TRUE(NoteExportPattern::shapes(c.type, c.cell, c.size).isEmpty()) << patternName(c.type).toStdString();
}

TEST(NoteExportNameTest, TitleTimeAndPngMadeSafe)
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1709626020000);
    // The time in the name depends on the time zone of the machine, so the expected text is
    // computed here instead of being written out.
    const QString time = ZoltDateUtils::getDateTimeFileString(now);
    ASSERT_EQ(time.size(), 15);
    struct Case
    {
        std::optional<QString> title;
        QString name;
    };
    // A null and an empty title share the same fallback. A slash and a colon each turn into one
    // underscore, as in a_b_c, while the two dots at the start of "../秘密" disappear and only the
    // slash leaves its mark.
    const QList<Case> cases{
        {QStringLiteral("周报"), QStringLiteral("周报-") + time + QStringLiteral(".png")},
        {std::nullopt, QStringLiteral("未命名-") + time + QStringLiteral(".png")},
        {QString(), QStringLiteral("未命名-") + time + QStringLiteral(".png")},
        {QStringLiteral("a/b:c"), QStringLiteral("a_b_c-") + time + QStringLiteral(".png")},
        {QStringLiteral("../秘密"), QStringLiteral("_秘密-") + time + QStringLiteral(".png")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MobileNoteExportController::exportFileName(c.title, now), c.name)
            << c.title.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(NoteExportPaletteTest, ModesHaveFifteenSwatchesAndTheirDefaults)
{
    EXPECT_EQ(NoteExportPalette::backgrounds(false).size(), 15);
    EXPECT_EQ(NoteExportPalette::backgrounds(true).size(), 15);
    EXPECT_EQ(NoteExportPalette::backgrounds(false).first(), QColor(Qt::white));
    EXPECT_EQ(NoteExportPalette::backgrounds(true).first(), QColor::fromRgba(0xFF121212));
    // A tolerance is needed because a colour stores its alpha in whole steps: 0.3 of 255 would be
    // 76.5.
    EXPECT_NEAR(NoteExportPalette::defaultGridColor(false).alphaF(), 0.3, 0.01);
    EXPECT_NEAR(NoteExportPalette::defaultGridColor(true).alphaF(), 0.4, 0.01);
    EXPECT_EQ(NoteExportPalette::gridColors(Qt::red).size(), 6);
    // The colour passed in, here red, is offered as the last of the six.
    EXPECT_EQ(NoteExportPalette::gridColors(Qt::red).last(), QColor(Qt::red));
}

TEST(NoteTypeRulesTest, VersionPreviewsTakeTheExactTypeAndImageExportsTheLowerCasedOne)
{
    struct Case
    {
        std::optional<QString> type;
        bool exactRich;
        bool exactMind;
        bool exportsImage;
    };
    // The exact checks know only the lower-case spellings, so "RichText" and "MindMap" are neither
    // rich nor a map to them. The export check lowers the case first and turns down just the two
    // map names, so a missing, empty or unknown type such as "textmind" can be exported.
    const QList<Case> cases{
        {std::nullopt, false, false, true},
        {QString(), false, false, true},
        {QStringLiteral("richtext"), true, false, true},
        {QStringLiteral("rich"), true, false, true},
        {QStringLiteral("RichText"), false, false, true},
        {QStringLiteral("mindmap"), false, true, false},
        {QStringLiteral("mind"), false, true, false},
        {QStringLiteral("MindMap"), false, false, false},
        {QStringLiteral("textmind"), false, false, true},
    };
    for (const Case &c : cases) {
        const std::string label = c.type.value_or(QStringLiteral("<none>")).toStdString();
        EXPECT_EQ(NoteTypes::isExactRichText(c.type), c.exactRich) << label;
        EXPECT_EQ(NoteTypes::isExactMindMap(c.type), c.exactMind) << label;
        EXPECT_EQ(NoteTypes::isLowerCaseRichText(c.type), c.exportsImage) << label;
    }
}

} // namespace
} // namespace tavrio::test
