/*
 * Paints a whole mind map into one image and encodes it as PNG. renderMindImage loads the live
 * map's content into a second controller, expands and lays it out there, then paints lines, nodes
 * and expand controls in that order. MindExportLimits supplies the scale that keeps the image
 * within its side and area bounds, and the message shown when that scale is below 1. Failures are
 * thrown as std::runtime_error.
 */
#include "mindmap/utils/export.h"

#include "mindmap/controller/mind_map_controller.h"
#include "mindmap/data/node_assembly.h"
#include "mindmap/style/default_mind_style.h"
#include "mindmap/widgets/line_path_painter.h"
#include "mindmap/widgets/mind_node_painter.h"

#include <QBuffer>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mindmap {

namespace {
// Added on each side in logical pixels: a map of 1000 by 500 gives an image of 1064 by 564 before
// scaling.
constexpr double kMargin = 32;
}

// The sides are fitted first, then the area that remains. 32768 by 1000 gives 0.5 from its width
// alone. 16384 by 16384 passes the side check but has four times the allowed area, so it also
// gives 0.5.
double MindExportLimits::fitScale(QSizeF pixels)
{
    double fit = 1;
    if (pixels.width() > maxSide)
        fit = std::min(fit, maxSide / pixels.width());
    if (pixels.height() > maxSide)
        fit = std::min(fit, maxSide / pixels.height());
    const double area = pixels.width() * pixels.height() * fit * fit;
    // Area changes with the square of the scale, hence the root.
    if (area > maxPixels)
        fit *= std::sqrt(maxPixels / area);
    return fit;
}

QSize MindExportLimits::boundedSize(QSizeF pixels)
{
    const int side = int(maxSide);
    // Rounding can land just outside the bounds or at zero; the clamp keeps a side between 1 and
    // maxSide, as an image with a zero side would be null.
    return pixels.toSize().boundedTo(QSize(side, side)).expandedTo(QSize(1, 1));
}

QString MindExportLimits::scaledMessage(double fit, QSizeF full)
{
    // The percentage is cut to a whole number but never shown as 0: a scale of 0.004 reads as 1.
    const QString scaled = QStringLiteral("导图过大，导出的图片已缩小到原尺寸的 %1%").arg(std::max(1, int(fit * 100)));
    if (fit >= legibleScale)
        return scaled;
    const QLocale chinese(QLocale::Chinese);
    return scaled
           + QStringLiteral("，文字将无法辨认（导图原为 %1 × %2 像素）")
                 .arg(chinese.toString(qint64(std::ceil(full.width()))),
                      chinese.toString(qint64(std::ceil(full.height()))));
}

QImage renderMindImage(MindMapController &live, double pixelRatio, bool isMobile, double *scaledTo, QSizeF *fullSize)
{
    if (!live.document())
        throw std::runtime_error("no mind map to export");
    MindMapOptions options;
    options.isCaptureMode = true;
    options.docRootDir = live.options.docRootDir;
    options.clock = live.options.clock;
    options.scheduler = live.options.scheduler;
    // Image nodes read the live map's assets; without this they are empty boxes.
    options.readImage = live.options.readImage;
    MindMapController capture(options);
    capture.setContent(live.getContent(), nullptr, true);
    auto root = capture.root();
    // Must come before layout(), so that the measured size has room for nodes that are collapsed
    // in the live map. The text style below is set before it for the same reason.
    root->visitChildren([](const MindNodePtr &n) { n->info->expand = true; });
    capture.textStyle = live.textStyle;
    capture.layout();

    const QSizeF size = root->stackSize;
    AssemblyOptions o;
    o.buildAll = true;
    o.isMobile = isMobile;
    const NodeAssembly a = assembleNodes(root, size, &DefaultMindStyle::instance(), o);

    const QSizeF logical(size.width() + 2 * kMargin, size.height() + 2 * kMargin);
    // The bounds apply to device pixels, so the pixel ratio goes in first: a logical width of
    // 10000 at ratio 2 counts as 20000 and gives a scale of 0.8192.
    const double fit = MindExportLimits::fitScale(logical * pixelRatio);
    if (scaledTo)
        *scaledTo = fit;
    if (fullSize)
        *fullSize = logical * pixelRatio;
    // A map past the bounds is painted smaller, never into a larger image.
    const double ratio = pixelRatio * fit;
    QImage image(MindExportLimits::boundedSize(logical * ratio), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw std::runtime_error("no memory for the exported image");
    // With the ratio set, all painting below uses logical coordinates and the painter does the
    // scaling.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(kMargin, kMargin);
    // Set after the translation, so the clip covers the map's own area and the margin stays white.
    p.setClipRect(QRectF(QPointF(), size));
    // Lines go first so that the node boxes cover their ends.
    paintLinePaths(p, size, a.lines);
    NodePaintFlags flags;
    flags.captureMode = true;
    for (const auto &placed : a.nodes)
        paintMindNode(p, capture, *placed.node, placed.box, 1, flags);
    for (const auto &c : a.expandControls)
        paintExpandControl(p, c, 1);
    // The painter must let go of the image before it is returned.
    p.end();
    return image;
}

// Runs synchronously: `notice` is called before encoding, and `done` before this returns. When
// rendering or encoding throws, `done` is not called.
void exportMindPng(MindMapController &live, double pixelRatio, const std::function<void(const QByteArray &)> &done,
                   const std::function<void(const QString &)> &notice)
{
    double fit = 1;
    QSizeF full;
    const QImage image = renderMindImage(live, pixelRatio, ui_kit::platformIsMobile(), &fit, &full);
    if (fit < 1 && notice)
        notice(MindExportLimits::scaledMessage(fit, full));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("PNG encoding failed");
    if (done)
        done(bytes);
}

} // namespace mindmap
