// Scrolls 100,000 rows top to bottom offscreen, frame by frame, in the indexed
// list (variable heights) and in a QListView with uniform sizes over the same
// texts, and reports the frame times of both.
#include "ui_kit/utils/indexed_list/indexed_list_view.h"
#include "ui_kit/utils/indexed_list/indexed_list_view_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

constexpr int rowCount = 100000;
constexpr int viewWidth = 480;
constexpr int viewHeight = 640;
constexpr int stepPx = 320; // half a viewport per frame

// Heights run from 24 to 80 px and depend on the index alone: rows 0, 1 and 2 get 24, 61 and 41.
// As 37 and 57 share no factor, any 57 rows in a row use each height once, 52 px on average.
int rowHeight(int index)
{
    return 24 + (index * 37) % 57;
}

// The size hint follows index, so whoever changes index has to call updateGeometry() afterwards.
class BenchRow final : public QWidget
{
public:
    using QWidget::QWidget;
    int index = 0;
    QString text;
    QSize sizeHint() const override { return {viewWidth, rowHeight(index)}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawText(rect().adjusted(8, 0, 0, 0), Qt::AlignVCenter, text);
    }
};

struct Figures
{
    std::vector<double> frames; // milliseconds
};

// Percentiles come from a sorted copy, while slow frames are listed from the original order so
// their numbers tell where in the scroll they fell. At least one frame is needed; scroll() always
// records one. With 200 frames, p99 is entry 198.
void report(const char *name, const Figures &f)
{
    std::vector<double> sorted = f.frames;
    std::sort(sorted.begin(), sorted.end());
    const double total = std::accumulate(sorted.begin(), sorted.end(), 0.0);
    const auto over = std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 16.0; });
    std::printf("%-26s frames %6zu  mean %.3f ms  median %.3f ms  p99 %.3f ms  max %.3f ms  over 16 ms: %ld\n",
                name, sorted.size(), total / double(sorted.size()), sorted[sorted.size() / 2],
                sorted[sorted.size() * 99 / 100], sorted.back(), long(over));
    for (size_t i = 0; i < f.frames.size(); ++i) {
        if (f.frames[i] > 16.0)
            std::printf("    slow frame %zu: %.3f ms\n", i, f.frames[i]);
    }
}

// One frame: move the view, then paint its viewport into an image.
template<typename Move>
Figures scroll(QAbstractScrollArea *view, Move move)
{
    Figures figures;
    QImage frame(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    view->viewport()->render(&frame); // warm-up: fonts and glyph caches, not timed
    QElapsedTimer timer;
    // move() reports whether the view got further. The frame in which it did not is still painted
    // and recorded, so there is one more frame than there are real moves.
    while (true) {
        timer.start();
        const bool moved = move();
        // Rendering is synchronous, so the time holds both the move and the painting.
        view->viewport()->render(&frame);
        figures.frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!moved)
            break;
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Both views show these texts. The row builder refers to them without copying, so they are
    // declared before the list and outlive it.
    QStringList texts;
    texts.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i)
        texts << QStringLiteral("第 %1 行").arg(i);

    auto *controller = new ui_kit::IndexedListViewController;
    std::unique_ptr<ui_kit::IndexedListView> list(ui_kit::IndexedListView::builder(
        controller,
        [&texts](QWidget *context, int index, QWidget *reuse) -> QWidget * {
            // The cast holds because this builder creates nothing but BenchRow. A reused row still
            // has its old index and text, so both are set before its size is announced as changed.
            auto *row = reuse ? static_cast<BenchRow *>(reuse) : new BenchRow(context);
            row->index = index;
            row->text = texts[index];
            row->updateGeometry();
            return row;
        },
        rowCount));
    // From here the list owns the controller and deletes it.
    controller->setParent(list.get());
    list->resize(viewWidth, viewHeight);
    list->show();
    // Finishes the first layout before timing starts.
    list->layoutNow();
    const Figures indexed = scroll(list.get(), [&] {
        const double before = list->scrollOffset();
        controller->jumpTo(before + stepPx);
        return list->scrollOffset() > before;
    });

    QStringListModel model(texts);
    QListView reference;
    reference.setUniformItemSizes(true);
    // Makes the bar count pixels; counted in items, a step of 320 would skip 320 rows.
    reference.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    reference.setModel(&model);
    reference.resize(viewWidth, viewHeight);
    reference.show();
    // Lets the pending layout run, so the scroll bar has its range before the first step.
    QApplication::processEvents();
    QScrollBar *bar = reference.verticalScrollBar();
    // setValue() stops at the maximum, which ends the run. With a maximum of 1000 the values are
    // 320, 640, 960, 1000 and 1000 again, five frames.
    const Figures uniform = scroll(&reference, [&] {
        const int before = bar->value();
        bar->setValue(before + stepPx);
        return bar->value() > before;
    });

    std::printf("rows %d, viewport %dx%d, %d px per frame\n", rowCount, viewWidth, viewHeight, stepPx);
    report("IndexedListView (varied)", indexed);
    report("QListView (uniform)", uniform);
    // The two extents differ because the row heights do, so the frame counts above differ too.
    std::printf("scrolled extent: indexed %.0f px, reference %d px\n", list->scrollOffset(), bar->value());
    return 0;
}
