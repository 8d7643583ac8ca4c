#include "mindmap/utils/export.h"

#include "mindmap/controller/mind_map_controller.h"
#include "mindmap/data/node_assembly.h"
#include "mindmap/style/default_mind_style.h"
#include "mindmap/widgets/line_path_painter.h"
#include "mindmap/widgets/mind_node_painter.h"

#include <QBuffer>
#include <QPainter>

#include <stdexcept>

namespace mindmap {

namespace {
constexpr double kMargin = 32;
}

QImage renderMindImage(MindMapController &live, double pixelRatio, bool isMobile)
{
    if (!live.document())
        throw std::runtime_error("no mind map to export");
    MindMapOptions options;
    options.isCaptureMode = true;
    options.docRootDir = live.options.docRootDir;
    options.clock = live.options.clock;
    options.scheduler = live.options.scheduler;
    MindMapController capture(options);
    capture.setContent(live.getContent(), nullptr, true);
    auto root = capture.root();
    root->visitChildren([](const MindNodePtr &n) { n->info->expand = true; });
    capture.textStyle = live.textStyle;
    capture.layout();

    const QSizeF size = root->stackSize;
    AssemblyOptions o;
    o.buildAll = true;
    o.isMobile = isMobile;
    const NodeAssembly a = assembleNodes(root, size, &DefaultMindStyle::instance(), o);

    const QSizeF logical(size.width() + 2 * kMargin, size.height() + 2 * kMargin);
    QImage image((logical * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(kMargin, kMargin);
    p.setClipRect(QRectF(QPointF(), size));
    paintLinePaths(p, size, a.lines);
    NodePaintFlags flags;
    flags.captureMode = true;
    for (const auto &placed : a.nodes)
        paintMindNode(p, capture, *placed.node, placed.box, 1, flags);
    for (const auto &c : a.expandControls)
        paintExpandControl(p, c, 1);
    p.end();
    return image;
}

void exportMindPng(MindMapController &live, double pixelRatio, const std::function<void(const QByteArray &)> &done)
{
    const QImage image = renderMindImage(live, pixelRatio);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("PNG encoding failed");
    if (done)
        done(bytes);
}

} // namespace mindmap
