#include "canvas_fixture.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace mindmap::test {
namespace {

QImage picture()
{
    QImage image(160, 80, QImage::Format_ARGB32);
    image.fill(QColor(0xE1, 0x1D, 0x48));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 80, 80), QColor(0x25, 0x63, 0xEB));
    return image;
}

// An image node shows the picture its host reads, scaled into the node's
// box; without a host the box stays empty, and the host is asked once.
TEST(NodeContent, ImageNodesShowThePictureTheHostReads)
{
    for (bool withHost : {true, false}) {
        CanvasFixture f(smallMap(), {1200, 600});
        int reads = 0;
        if (withHost)
            f.controller->options.readImage = [&](const QString &id) {
                ++reads;
                return id == QStringLiteral("asset-1") ? picture() : QImage();
            };
        auto b = f.node("B");
        b->setImage(QStringLiteral("asset-1"), 160, 80, 1);
        f.controller->layout();
        f.scheduler.runFrames();
        f.canvas->repaint();
        const QRectF box = f.boxOf("B");
        const QImage shot = f.canvas->grab().toImage();
        const QColor left = shot.pixelColor((box.center() - QPointF(box.width() / 5, 0)).toPoint());
        const QColor right = shot.pixelColor((box.center() + QPointF(box.width() / 5, 0)).toPoint());
        EXPECT_EQ(left == QColor(0x25, 0x63, 0xEB), withHost) << withHost;
        EXPECT_EQ(right == QColor(0xE1, 0x1D, 0x48), withHost) << withHost;
        f.canvas->repaint();
        EXPECT_EQ(reads, withHost ? 1 : 0);
        if (withHost)
            f.save(QStringLiteral("mindmap_image_node"));
    }
}

} // namespace
} // namespace mindmap::test
