#include "canvas_fixture.h"

#include "mindmap/style/default_mind_style.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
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

// Pixels of `box` within a small distance of `colour`.
int pixelsNear(const QImage &shot, const QRect &box, const QColor &colour)
{
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                     + std::abs(c.blue() - colour.blue())
                 < 90;
        }
    return n;
}

// A picture does not hide a node's words: the root keeps its text in sight on
// a line under its picture, and the box grows to hold both.
TEST(NodeContent, APictureNodeKeepsItsTextUnderThePicture)
{
    CanvasFixture f(smallMap(), {1200, 600});
    f.controller->options.readImage = [](const QString &) { return picture(); };
    f.canvas->repaint();
    f.save(QStringLiteral("mindmap_root_text_before_picture"));
    auto root = f.node("R");
    const QColor ink = DefaultMindStyle::instance().getFontColor(*root);
    root->setImage(QStringLiteral("asset-1"), 160, 80, 1);
    f.controller->layout();
    f.scheduler.runFrames();
    f.canvas->repaint();
    const QRectF box = f.boxOf("R");
    EXPECT_GT(box.height(), 80 + 24 + 14 + 10);
    const QImage shot = f.canvas->grab().toImage();
    f.save(QStringLiteral("mindmap_root_picture_with_text"));
    const QColor blue = shot.pixelColor(
        QPointF(box.center().x() - box.width() / 5, box.top() + box.height() * 0.35).toPoint());
    EXPECT_EQ(blue, QColor(0x25, 0x63, 0xEB));
    // The band under the picture holds the text's strokes in the node's ink.
    const QRect band = QRectF(QPointF(box.left() + 8, box.top() + box.height() * 0.72),
                              QPointF(box.right() - 8, box.bottom() - 4))
                           .toRect();
    EXPECT_GT(pixelsNear(shot, band, ink), 20) << "no text under the picture";
}

// The longest run of pixels in one row of `box` that differ from its corner.
int longestRun(const QImage &shot, const QRect &box)
{
    const QColor background = shot.pixelColor(box.center().x(), box.top() + 5);
    int best = 0;
    for (int y = box.top() + 4; y < box.bottom() - 4; ++y) {
        int run = 0;
        for (int x = box.left() + 4; x < box.right() - 4; ++x) {
            run = shot.pixelColor(x, y) == background ? 0 : run + 1;
            best = std::max(best, run);
        }
    }
    return best;
}

// A formula node is typeset: the fraction bar is one long stroke, which the
// source text drawn as plain text never has.
TEST(NodeContent, FormulaNodesAreTypeset)
{
    CanvasFixture f(smallMap(), {1200, 600});
    auto b = f.node("B");
    b->setFormula(QStringLiteral("\\frac{a+b}{c}"), 90, 70);
    f.controller->layout();
    f.scheduler.runFrames();
    f.canvas->repaint();
    const QRect box = f.boxOf("B").toRect();
    EXPECT_GE(longestRun(f.canvas->grab().toImage(), box), 20);
    f.save(QStringLiteral("mindmap_formula_node"));
}

// Whether the node's field shows its caret, read off the canvas where the
// field's text caret stands: an empty node leaves nothing else there.
bool caretDrawn(MindMap &canvas, QLineEdit &field)
{
    const QImage shot = canvas.grab(field.geometry()).toImage();
    const QRect caret = field.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int dpr = int(shot.devicePixelRatio());
    int marked = 0;
    for (int y = caret.top(); y <= caret.bottom(); ++y) {
        const QColor ground = shot.pixelColor((caret.left() - 6) * dpr, y * dpr);
        for (int x = caret.left() - 1; x <= caret.right() + 1; ++x) {
            const QColor c = shot.pixelColor(x * dpr, y * dpr);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                    + std::abs(c.blue() - ground.blue())
                > 90) {
                ++marked;
                break;
            }
        }
    }
    return marked > caret.height() / 2;
}

// A dialog takes the keyboard while a node is being edited: its field shows
// no caret until the keyboard is back on the map.
TEST(NodeContent, TheEditedNodeShowsItsCaretOnlyWhileTheMapHasTheKeyboard)
{
    CanvasFixture f({{"R", nullptr, "中心主题"}, {"A", "R", ""}});
    QApplication::setActiveWindow(f.canvas.get());
    f.controller->selectState().setSelectNode(f.node("A"));
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, {});
    ASSERT_TRUE(f.canvas->onKeyEvent(&space));
    QLineEdit *field = f.canvas->editor();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_TRUE(caretDrawn(*f.canvas, *field));

    QWidget dialog;
    auto *other = new QLineEdit(&dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    other->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(other->hasFocus());
    ASSERT_EQ(f.canvas->editor(), field) << "the edit goes on under the dialog";
    EXPECT_FALSE(caretDrawn(*f.canvas, *field));
    f.save(QStringLiteral("mindmap-edit-under-dialog"));

    dialog.hide();
    QApplication::setActiveWindow(f.canvas.get());
    ASSERT_TRUE(field->hasFocus());
    EXPECT_TRUE(caretDrawn(*f.canvas, *field));
}

} // namespace
} // namespace mindmap::test
