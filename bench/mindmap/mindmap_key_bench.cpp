// Types 200 keys into one node's label field on maps of 5,000 and 50,000
// nodes, each key sent as key events to the real field and timed to the
// canvas's repaint; the same-run baseline is a bare QLineEdit typed the same
// way and repainted. Goals: p99 <= 12 ms at 5,000 nodes, <= 16 ms at 50,000.
#include "mindmap/controller/mind_map_controller.h"
#include "mindmap/data/mind_document.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

using namespace mindmap;

namespace {

// An unset, non-numeric or non-positive variable falls back to 200, so the timing lists below have
// at least one entry.
const int kKeys = qEnvironmentVariableIntValue("TAVRIO_BENCH_KEYS") > 0 ? qEnvironmentVariableIntValue("TAVRIO_BENCH_KEYS") : 200;

// Branching 10 under the root, 10 below each: a broad map as people draw them.
base::Json buildNodes(int count)
{
    base::Json nodes = base::Json::array();
    nodes.push_back({{"uuid", "n0"}, {"content", "中心主题"}});
    std::deque<int> queue{0};
    int made = 1;
    while (!queue.empty() && made < count) {
        const int parent = queue.front();
        queue.pop_front();
        for (int i = 0; i < 10 && made < count; ++i, ++made) {
            nodes.push_back({{"uuid", "n" + std::to_string(made)},
                             {"parentId", "n" + std::to_string(parent)},
                             {"content", "分支节点 " + std::to_string(made)}});
            queue.push_back(made);
        }
    }
    return nodes;
}

// Takes a copy, so sorting leaves the caller's times in typing order. It needs at least one value.
// With 200 times, p = 0.99 picks index 198, the second slowest; p = 1.0 would give index 200 and
// is clamped to 199, the maximum.
double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// The letters cycle through a to z, so key 27 is "b" again. sendEvent delivers before it returns
// and takes no ownership, which is why the events can live on the stack.
void typeKey(QWidget *field, int i)
{
    const QString text(QChar(u'a' + i % 26));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
}

std::vector<double> typeInto(QWidget *field, QWidget *painted)
{
    std::vector<double> times;
    for (int i = 0; i < kKeys; ++i) {
        QElapsedTimer t;
        t.start();
        typeKey(field, i);
        QCoreApplication::processEvents();
        // repaint() paints before it returns, while update() would only queue the paint and let it
        // fall outside the timed span.
        painted->repaint();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the default has to be set
    // first. A platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QWidget plain;
    plain.resize(1200, 800);
    auto *bare = new QLineEdit(&plain);
    bare->setGeometry(500, 380, 200, 40);
    plain.show();
    bare->setFocus();
    QCoreApplication::processEvents();
    // Measured once before the maps; both map sizes are compared with this p99.
    const auto baseline = typeInto(bare, &plain);
    std::printf("%-32s %8s %8s %8s\n", "200 keys into one label", "p50 ms", "p99 ms", "max ms");
    std::printf("%-32s %8.2f %8.2f %8.2f\n", "bare QLineEdit (baseline)", percentile(baseline, 0.5),
                percentile(baseline, 0.99), percentile(baseline, 1.0));

    // Each size gets its own controller and canvas. The canvas is declared after the controller it
    // refers to, so it is destroyed first.
    for (const auto &[count, goal] : {std::pair{5'000, 12.0}, std::pair{50'000, 16.0}}) {
        MindMapController controller;
        controller.setContent(MindDocument::fromJson(base::Json{{"nodes", buildNodes(count)}}), nullptr, true);
        MindMap canvas(controller);
        canvas.resize(1200, 800);
        canvas.show();
        canvas.setFocus();
        QCoreApplication::processEvents();
        // Picks n2500 or n25000. Both are leaves, since the first child of node k would be 10k +
        // 1, beyond either map's count.
        const auto node = controller.getNodeByUuid(QStringLiteral("n%1").arg(count / 2));
        controller.selectState().setSelectNode(node);
        controller.scrollToNode(node);
        QCoreApplication::processEvents();
        canvas.repaint();
        node->showEdit();
        QElapsedTimer wait;
        wait.start();
        // The field need not exist when showEdit() returns, so the loop turns events and repaints
        // until it is visible, for at most 10 seconds.
        while ((!canvas.editor() || !canvas.editor()->isVisible()) && wait.elapsed() < 10'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            canvas.repaint();
        }
        if (!canvas.editor()) {
            std::printf("the label field did not open\n");
            return 1;
        }
        canvas.editor()->setFocus();
        const auto keys = typeInto(canvas.editor(), &canvas);
        const double p99 = percentile(keys, 0.99);
        // A missed goal changes the printed word but not the exit code.
        std::printf("%-32s %8.2f %8.2f %8.2f  %.1fx the baseline p99, goal <= %.0f ms %s\n",
                    qPrintable(QStringLiteral("map of %1 nodes").arg(count)), percentile(keys, 0.5), p99,
                    percentile(keys, 1.0), p99 / percentile(baseline, 0.99), goal, p99 <= goal ? "ok" : "MISSED");
        // Flushed per size, so the first result shows before the larger map is built.
        std::fflush(stdout);
    }
    return 0;
}
