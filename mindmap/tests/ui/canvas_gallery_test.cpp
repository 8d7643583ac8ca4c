#include "canvas_fixture.h"
#include "ui_kit/tests/gallery.h"

#include "mindmap/utils/export.h"

#include <gtest/gtest.h>

namespace mindmap::test {
namespace {

// A root, five branches and 34 leaves; a to-do, a link and a collapsed branch.
std::vector<CanvasFixture::Row> fortyNodes()
{
    static std::vector<std::string> ids;
    static std::vector<QByteArray> labels;
    ids.clear();
    labels.clear();
    ids.reserve(40);
    labels.reserve(40);
    std::vector<CanvasFixture::Row> rows;
    const char *branches[] = {"产品规划", "技术方案", "市场推广", "团队建设", "风险评估"};
    ids.push_back("R");
    labels.push_back("年度计划");
    for (int b = 0; b < 5; ++b) {
        ids.push_back("B" + std::to_string(b));
        labels.push_back(branches[b]);
    }
    for (int i = 0; i < 34; ++i) {
        ids.push_back("L" + std::to_string(i));
        labels.push_back(QStringLiteral("任务 %1 %2")
                             .arg(i + 1)
                             .arg(i % 4 == 0 ? QStringLiteral("需要较长的说明文字") : QString())
                             .trimmed()
                             .toUtf8());
    }
    rows.push_back({ids[0].c_str(), nullptr, labels[0].constData()});
    for (int b = 0; b < 5; ++b)
        rows.push_back({ids[1 + b].c_str(), "R", labels[1 + b].constData()});
    for (int i = 0; i < 34; ++i)
        rows.push_back({ids[6 + i].c_str(), ids[1 + i % 5].c_str(), labels[6 + i].constData()});
    return rows;
}

void decorate(CanvasFixture &f)
{
    f.controller->selectState().setSelectNode(f.node("L0"));
    f.controller->toggleTodo();
    f.node("L5")->setChecked(true);
    f.node("L5")->setTodo(true);
    f.node("L7")->setLink(QStringLiteral("示例"), QStringLiteral("https://example.com"));
    f.node("B4")->info->expand = false;
    f.controller->layout();
    f.controller->selectState().setSelectNode(f.node("B1"));
}

TEST(CanvasGallery, FortyNodesLightAndDark)
{
    for (bool dark : {false, true}) {
        CanvasFixture f(fortyNodes(), QSize(1400, 1000));
        ASSERT_EQ(f.controller->getContent().nodes.size(), 40u);
        decorate(f);
        for (int i = 0; i < 5; ++i)
            f.canvas->zoom(120, QPointF(0, 0));
        QPalette pal = f.canvas->palette();
        pal.setColor(QPalette::Window, dark ? QColor(0x1E, 0x1F, 0x22) : QColor(0xF7, 0xF8, 0xFA));
        f.canvas->setPalette(pal);
        f.canvas->assemble();
        const QRectF root = f.boxOf("R");
        f.canvas->yAxis().jumpTo(f.canvas->yAxis().pixels() + root.center().y() - f.canvas->height() / 2.0);
        f.canvas->xAxis().jumpTo(f.canvas->xAxis().pixels() + root.left() - 80);
        const QRectF from = f.boxOf("L3"), to = f.boxOf("L13");
        f.canvas->panStart(from.topLeft() + QPointF(-10, -6));
        f.canvas->panUpdate(to.bottomRight() + QPointF(10, 6));
        ASSERT_TRUE(f.save(dark ? "mindmap_canvas_dark" : "mindmap_canvas_light"));
        f.canvas->panEnd();
    }
}

// The root's black box on a canvas about as dark keeps a visible edge, and on
// the light canvas it needs none.
TEST(CanvasGallery, RootStandsOutOnTheDarkCanvas)
{
    for (bool dark : {false, true}) {
        CanvasFixture f(smallMap(), QSize(800, 500));
        QPalette pal = f.canvas->palette();
        const QColor ground = dark ? QColor(0x1E, 0x1F, 0x22) : QColor(0xF7, 0xF8, 0xFA);
        pal.setColor(QPalette::Window, ground);
        f.canvas->setPalette(pal);
        f.canvas->assemble();
        const QRectF root = f.boxOf("R");
        const QImage shot = f.canvas->grab().toImage();
        // Down the middle of the root's top edge, above its text.
        int brightest = 0;
        for (int y = int(root.top()); y < int(root.top() + 12 * f.controller->scale); ++y)
            brightest = std::max(brightest, shot.pixelColor(int(root.center().x()), y).lightness());
        if (dark)
            EXPECT_GT(brightest, ground.lightness() + 40) << brightest;
        ASSERT_TRUE(f.save(dark ? "mindmap_root_dark" : "mindmap_root_light"));
    }
}

TEST(CanvasGallery, FortyNodeExport)
{
    CanvasFixture f(fortyNodes(), QSize(1400, 1000));
    decorate(f);
    QByteArray png;
    exportMindPng(*f.controller, 1, [&](const QByteArray &b) { png = b; });
    QImage image;
    ASSERT_TRUE(image.loadFromData(png));
    EXPECT_GT(image.height(), 1000);
    ASSERT_TRUE(image.save(ui_kit::test::galleryPath(QStringLiteral("mindmap_export_forty"))));
}

} // namespace
} // namespace mindmap::test
