// Lays out a map of 10,000 nodes (branching 5, depth 6), then again after one
// label edit, and times both against a plain recursive walk that computes the
// same box and subtree sizes.
#include "mindmap/data/mind_node.h"
#include "mindmap/style/default_mind_style.h"

#include "mindmap/utils/font_metrics_measurer.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

using namespace mindmap;

namespace {

// The count, not the depth, ends the build. With five children per node, and the root as depth 0,
// the levels down to depth 5 hold 1 + 5 + 25 + 125 + 625 + 3,125 = 3,906 nodes, so the remaining
// 6,094 partly fill depth 6, which could take 15,625.
constexpr int nodeCount = 10000;
constexpr int branching = 5;
constexpr int maxDepth = 6;
// Odd, so that the median is a true middle value: index 10 of 21 sorted times.
constexpr int runs = 21;

// Width by character count, so the runs time the layout, not a font engine.
class CharMeasurer final : public TextMeasurer
{
public:
    // A label without a font size is measured at 14. "node 12" then has 7 characters and comes out
    // 7 * 14 * 0.6 = 58.8 wide and 14 * 1.3 = 18.2 high.
    QSizeF lineSize(const QString &text, const TextStyle &style) const override
    {
        const double size = style.fontSize.value_or(14);
        return {text.size() * size * 0.6, size * 1.3};
    }
};

MindNodePtr buildTree()
{
    auto root = MindNode::create(MindNodeInfo::create());
    root->info->content = "root";
    std::deque<MindNodePtr> queue{root};
    int made = 1;
    while (!queue.empty() && made < nodeCount) {
        auto parent = queue.front();
        queue.pop_front();
        if (parent->depth >= maxDepth)
            continue;
        // made starts at 1 for the root and counts across parents. Both loops test it, so the tree
        // stops at exactly nodeCount nodes even in the middle of one parent's children.
        for (int i = 0; i < branching && made < nodeCount; ++i, ++made) {
            auto child = MindNode::create(MindNodeInfo::create());
            child->info->content = QString("node %1").arg(made);
            parent->addNodeToChildren(child);
            queue.push_back(child);
        }
    }
    return root;
}

// The plain walk: measure every box afresh and add up the subtree sizes.
QSizeF plainWalk(MindNode &node, const TextStyle &text, double hGap, double vGap)
{
    const auto m = MindStyle::metricsForDepth(node.depth);
    TextStyle style = text;
    style.fontSize = m.fontSize;
    const QSizeF t = TextMeasurer::of(style).lineSize(node.info->content.value_or(QString()), style);
    // The minimum width of 60 and the extra 14 on each axis have to match the layout's own box
    // sizes, or the final comparison prints NO.
    const QSizeF box(std::max(60.0, t.width() + 2 * m.horizontalPadding + 14), t.height() + 2 * m.verticalPadding + 14);
    if (node.children.empty())
        return box;
    // Children stand in a column beside the box. A 100 x 40 box with subtrees of 80 x 30 and 120 x
    // 50, gaps 50 and 20, gives widest 170 and sum 30 + 50 + 20 = 100, so 270 x 100. The early
    // return for a leaf also keeps size() - 1 from wrapping round at zero.
    double widest = 0, sum = 0;
    for (const auto &c : node.children) {
        const QSizeF s = plainWalk(*c, text, hGap, vGap);
        widest = std::max(widest, s.width() + hGap);
        sum += s.height();
    }
    sum += vGap * double(node.children.size() - 1);
    return {box.width() + widest, std::max(box.height(), sum)};
}

template <typename F>
double medianMs(F &&f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f(i);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int runWith(const TextMeasurer &measurer, const char *name)
{
    std::printf("-- text measuring: %s\n", name);
    const TextStyle text{QString(), std::nullopt, &measurer};
    const MindStyle *style = &DefaultMindStyle::instance();
    auto root = buildTree();
    int count = 0;
    root->visitChildren([&](const MindNodePtr &) { ++count; });
    std::vector<MindNodePtr> leaves;
    root->visitChildren([&](const MindNodePtr &n) {
        if (n->isLeaf())
            leaves.push_back(n);
    });

    // Dropping measuredStyle along with marking the node makes each run measure again instead of
    // reusing the last run's result. This reset is inside the timed part.
    const double first = medianMs([&](int) {
        root->visitChildren([](const MindNodePtr &n) { n->markNeedLayout(); n->measuredStyle = nullptr; });
        root->layout(text, style, 50, 1, 20);
    });
    // Each run edits another leaf with a new text, so no run repeats an edit already laid out.
    const double relayout = medianMs([&](int i) {
        leaves[size_t(i) % leaves.size()]->setContent(QString("edit %1").arg(i));
        root->layout(text, style, 50, 1, 20);
    });
    QSizeF walked;
    // Runs after the edits, so the walk and the final layout below see the same labels.
    const double walk = medianMs([&](int) { walked = plainWalk(*root, text, 50, 20); });

    // Checks that the layout computed the same subtree size as the walk.
    root->layout(text, style, 50, 1, 20);
    // The two sides may add their doubles in a different order, hence a tolerance instead of
    // equality.
    const bool same = std::abs(walked.width() - root->stackSize.width()) < 1e-6 &&
                      std::abs(walked.height() - root->stackSize.height()) < 1e-6;
    std::printf("nodes %d, median of %d runs\n", count, runs);
    std::printf("full layout (measuring every node): %.3f ms\n", first);
    std::printf("relayout after one label edit:      %.3f ms\n", relayout);
    std::printf("plain recursive size walk:          %.3f ms\n", walk);
    std::printf("same root stack size: %s\n", same ? "yes" : "NO");
    return same ? 0 : 1;
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // QFontMetricsF needs a living QGuiApplication, so the measurers are made after it.
    CharMeasurer chars;
    FontMetricsMeasurer fonts;
    // A plain | evaluates both operands, so a mismatch with one measurer doesn't skip the other,
    // and either one makes the exit code 1.
    return runWith(chars, "by character count") | runWith(fonts, "QFontMetricsF");
}
