#include "canvas_fixture.h"

#include "mindmap/utils/export.h"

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
    QDir().mkpath(QStringLiteral("screens"));
    ASSERT_TRUE(image.save(QStringLiteral("screens/mindmap_export_small.png")));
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
            ASSERT_TRUE(image.save(QStringLiteral("screens/mindmap_export_phone.png")));
    }
}

} // namespace
} // namespace mindmap::test
