#include "canvas_fixture.h"
#include "ui_kit/tests/gallery.h"

#include "mindmap/utils/export.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

namespace mindmap::test {
namespace {

TEST(MindExport, OneRootIsItsBoxPlus64EachWay)
{
    for (double ratio : {1.0, 2.0}) {
        CanvasFixture f({{"R", nullptr, "唯一节点"}});
        const QSizeF box = f.node("R")->size;
        QByteArray png;
        exportMindPng(*f.controller, ratio, [&](const QByteArray &b) { png = b; });
        QImage image;
        ASSERT_TRUE(image.loadFromData(png, "PNG"));
        EXPECT_EQ(image.size(), ((box + QSizeF(64, 64)) * ratio).toSize()) << ratio;
    }
}

TEST(MindExport, FullyExpandedAtZoomOneAndLiveMapUntouched)
{
    CanvasFixture f(smallMap());
    // The size the whole tree has at zoom 1, expanded.
    const QSizeF expanded = f.node("R")->stackSize;
    f.node("A")->info->expand = false;
    f.controller->selectState().setSelectNode(f.node("B"));
    f.canvas->zoom(-120, QPointF(0, 0));
    f.canvas->zoom(-120, QPointF(0, 0));
    const auto undoBefore = f.controller->canUndo();
    const QImage image = renderMindImage(*f.controller, 1);
    EXPECT_EQ(image.size(), (expanded + QSizeF(64, 64)).toSize());
    EXPECT_EQ(f.node("A")->info->expand, false);
    EXPECT_NEAR(f.controller->scale, 1.2, 1e-9);
    EXPECT_EQ(f.selected(), QStringLiteral("B"));
    EXPECT_EQ(f.controller->canUndo(), undoBefore);
    // The 32 pixel margin is left blank.
    for (int x = 0; x < image.width(); x += 7)
        EXPECT_EQ(image.pixelColor(x, 5), QColor(Qt::white));
    ASSERT_TRUE(image.save(ui_kit::test::galleryPath(QStringLiteral("mindmap_export_small"))));
}

// An image node is painted from the live map's assets, as on the canvas.
TEST(MindExport, ImageNodesShowTheirPicture)
{
    CanvasFixture f(smallMap(), {1200, 600});
    QImage picture(160, 80, QImage::Format_ARGB32);
    picture.fill(QColor(0xE1, 0x1D, 0x48));
    QPainter(&picture).fillRect(QRect(0, 0, 80, 80), QColor(0x25, 0x63, 0xEB));
    f.controller->options.readImage = [&](const QString &id) {
        return id == QStringLiteral("asset-1") ? picture : QImage();
    };
    f.node("B")->setImage(QStringLiteral("asset-1"), 160, 80, 1);
    f.controller->layout();
    for (int round = 0; round < 2; ++round) {
        const QImage image = renderMindImage(*f.controller, 1, false);
        int blue = 0, red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                blue += c == QColor(0x25, 0x63, 0xEB);
                red += c == QColor(0xE1, 0x1D, 0x48);
            }
        // Most of each half of the picture, scaled into the node's box.
        EXPECT_GT(blue, 2000) << round;
        EXPECT_GT(red, 2000) << round;
        if (round == 0)
            ASSERT_TRUE(image.save(ui_kit::test::galleryPath(QStringLiteral("mindmap_export_image_node"))));
    }
}

} // namespace
} // namespace mindmap::test

namespace mindmap::test {
namespace {

TEST(MindExport, ExpandControlsShowOnPhonesOnly)
{
    for (bool mobile : {false, true}) {
        CanvasFixture f(smallMap());
        f.canvas->isMobile = mobile;
        f.canvas->xAxis().jumpTo(f.canvas->xAxis().pixels() + 200);
        const auto controls = f.canvas->assemble().expandControls;
        ASSERT_EQ(controls.size(), 2u); // R and A have children
        for (const auto &c : controls)
            EXPECT_EQ(c.opaque, mobile) << mobile;
        if (mobile)
            EXPECT_TRUE(f.save(QStringLiteral("mindmap_canvas_phone")));
        // In the export, the control right of the root's box is painted or not.
        const QImage image = renderMindImage(*f.controller, 1, mobile);
        const QImage plain = renderMindImage(*f.controller, 1, false);
        EXPECT_EQ(image == plain, !mobile) << mobile;
        if (mobile)
            ASSERT_TRUE(image.save(ui_kit::test::galleryPath(QStringLiteral("mindmap_export_phone"))));
    }
}

} // namespace
} // namespace mindmap::test

namespace mindmap::test {
namespace {

double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

struct LargeExportRow
{
    const char *name;
    int children;
    double ratio;
    bool scaled;
};

const LargeExportRow largeExportRows[] = {
    {"a small map keeps its size", 3, 2, false},
    {"5,000 nodes under one root fit the side bound", 5000, 1, true},
    {"at ratio 2 the bound holds too", 5000, 2, true},
};

TEST(MindExport, TheScaledMessageSaysWhenTextCannotBeRead)
{
    EXPECT_EQ(MindExportLimits::scaledMessage(0.8, QSizeF(20000, 900)),
              QStringLiteral("导图过大，导出的图片已缩小到原尺寸的 80%"));
    EXPECT_EQ(
        MindExportLimits::scaledMessage(0.08, QSizeF(1080, 204800.5)),
        QStringLiteral("导图过大，导出的图片已缩小到原尺寸的 8%，文字将无法辨认（导图原为 1,080 × 204,801 像素）"));
}

TEST(MindExport, LargeMapsArePaintedSmallerToFitTheBoundsAndSaySo)
{
    for (const auto &row : largeExportRows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> ids;
        ids.reserve(size_t(row.children));
        std::vector<CanvasFixture::Row> rows{{"R", nullptr, "中心主题"}};
        for (int i = 0; i < row.children; ++i)
            ids.push_back("n" + std::to_string(i));
        for (const auto &id : ids)
            rows.push_back({id.c_str(), "R", "分支节点"});
        CanvasFixture f(rows);
        {
            QFile refs(QStringLiteral("/proc/self/clear_refs"));
            if (refs.open(QIODevice::WriteOnly))
                refs.write("5");
        }
        const double before = peakMb();
        QElapsedTimer clock;
        clock.start();
        QByteArray png;
        QStringList notices;
        exportMindPng(
            *f.controller, row.ratio, [&](const QByteArray &b) { png = b; }, [&](const QString &n) { notices << n; });
        EXPECT_LT(clock.elapsed(), 60'000);
        // The 1.5 GiB the unbounded image took, against 256 MB at most now.
        EXPECT_LT(peakMb() - before, 700);
        QImage image;
        ASSERT_TRUE(image.loadFromData(png, "PNG"));
        EXPECT_LE(image.width(), 16384);
        EXPECT_LE(image.height(), 16384);
        EXPECT_LE(double(image.width()) * image.height(), MindExportLimits::maxPixels);
        EXPECT_EQ(notices.size(), row.scaled ? 1 : 0);
        if (row.scaled) {
            EXPECT_TRUE(notices.value(0).startsWith(QStringLiteral("导图过大，导出的图片已缩小到原尺寸的")));
            const QSizeF full = (f.node("R")->stackSize + QSizeF(64, 64)) * row.ratio;
            // Shrunk this far, the text is a few pixels high: the person is told so.
            EXPECT_LT(MindExportLimits::fitScale(full), MindExportLimits::legibleScale);
            EXPECT_TRUE(notices.value(0).contains(QStringLiteral("文字将无法辨认"))) << notices.value(0).toStdString();
            EXPECT_NEAR(double(image.height()) / image.width(), full.height() / full.width(),
                        full.height() / full.width() * 0.05);
            ASSERT_TRUE(
                image.save(ui_kit::test::galleryPath(QStringLiteral("mindmap_export_large_%1x").arg(row.ratio))));
        }
    }
}

} // namespace
} // namespace mindmap::test
