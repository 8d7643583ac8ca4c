// Paints a 10,000-node map scrolled to its middle on the canvas, and times it
// against painting only the visible nodes' boxes with a bare QPainter.
#include "mindmap/widgets/line_path_painter.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

using namespace mindmap;

namespace {

// Unlike a limit on depth, the count alone bounds this tree, so the last parent may get fewer than
// five children.
constexpr int nodeCount = 10000;
constexpr int branching = 5;
constexpr int runs = 21;

// Breadth-first, with each parent listed before its children: node k hangs under (k - 1) / 5, so
// n1 to n5 are under n0 and n6 to n10 under n1.
base::Json buildNodes()
{
    base::Json nodes = base::Json::array();
    nodes.push_back({{"uuid", "n0"}, {"content", "root"}});
    std::deque<int> queue{0};
    int made = 1;
    while (!queue.empty() && made < nodeCount) {
        const int parent = queue.front();
        queue.pop_front();
        for (int i = 0; i < branching && made < nodeCount; ++i, ++made) {
            nodes.push_back({{"uuid", "n" + std::to_string(made)},
                             {"parentId", "n" + std::to_string(parent)},
                             {"content", "node " + std::to_string(made)}});
            queue.push_back(made);
        }
    }
    return nodes;
}

template <typename F>
double medianMs(F &&f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MindMapController controller;
    controller.setContent(MindDocument::fromJson(base::Json{{"nodes", buildNodes()}}), nullptr, true);
    MindMap canvas(controller);
    canvas.resize(1400, 1000);
    canvas.assemble();
    // Scrolls both axes to the midpoint of their extents; a range from -300 to 500 would give 100.
    // Near the middle the view has nodes around it on all sides to be left out.
    canvas.xAxis().jumpTo((canvas.xAxis().minExtent() + canvas.xAxis().maxExtent()) / 2);
    canvas.yAxis().jumpTo((canvas.yAxis().minExtent() + canvas.yAxis().maxExtent()) / 2);

    // All the paints below go into this one image. Premultiplied ARGB is a format the raster
    // QPainter handles quickly.
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    int visible = 0;
    const double canvasMs = medianMs([&] { canvas.render(&image); });
    // Assembled once outside the timer, so the connector time covers painting alone.
    const NodeAssembly forLines = canvas.assemble();
    const double linesMs = medianMs([&] {
        QPainter p(&image);
        paintLinePaths(p, canvas.size(), forLines.lines);
    });
    int drawn = 0;
    for (const auto &l : forLines.lines) {
        // The overlap is tested by hand because QRectF::intersects() returns false for a rectangle
        // of zero height, which is what a level connector gives. Merely touching an edge doesn't
        // count: a line from x = -50 to x = -5 has right() <= 0 and is skipped.
        const QRectF b = QRectF(l.start, l.end).normalized();
        if (!(b.right() <= 0 || canvas.width() <= b.left() || b.bottom() <= 0 || canvas.height() <= b.top()))
            ++drawn;
    }
    std::size_t assembled = 0;
    const double assemblyMs = medianMs([&] { assembled = canvas.assemble().nodes.size(); });
    // The baseline computes a rectangle for each node it visits but draws just those that meet the
    // view, with no text and no connectors.
    const double boxesMs = medianMs([&] {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(image.rect(), Qt::white);
        p.setBrush(QColor(0xE0, 0xE0, 0xE0));
        // Reset in each run, or the count would add up over all 21 runs.
        visible = 0;
        const QSizeF view = canvas.size();
        const QRectF all(QPointF(), view);
        controller.root()->visitExpandChildren([&](const MindNodePtr &n) {
            const QRectF r = n->getStackRect(view, canvas.xAxis().pixels(), canvas.yAxis().pixels(), controller.scale);
            if (r.intersects(all)) {
                p.drawRoundedRect(r, 8, 8);
                ++visible;
            }
        });
    });
    std::printf("nodes %d, visible %d\n", nodeCount, visible);
    std::printf("canvas paint (median of %d): %.2f ms\n", runs, canvasMs);
    // Assembly and connectors were timed in separate runs, so they indicate shares of the canvas
    // time and needn't add up to it.
    std::printf("  of which assembly:         %.2f ms (%zu node boxes kept)\n", assemblyMs, assembled);
    std::printf("  of which connectors:       %.2f ms (%zu lines listed, %d on the canvas)\n", linesMs,
                forLines.lines.size(), drawn);
    std::printf("visible boxes only:         %.2f ms\n", boxesMs);
    return 0;
}
