// Opens a stored mind-map note of 5,000 nodes into the mind view and types
// 100 characters into one node's label: as typed (the content-changed step
// runs once typing pauses) and with the whole step (map JSON, outline,
// preview, cache write, note-updated event) forced after every key. The same-run baseline is the engine alone: MindDocument::fromJson
// plus the layout of the same map.
#include "app/entity/space_config.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mind_content_view.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "bench/support/bench_await.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using bench::await;

// A root, 50 branches of 10 children, each child with 9 leaves: 5,001 nodes.
QString mapOf5000()
{
    base::Json nodes = base::Json::array();
    const auto add = [&nodes](const QString &uuid, const QString &parent, const QString &label) {
        base::Json n = {{"uuid", base::toStd(uuid)}, {"content", base::toStd(label)}};
        // Only the root has no parent, and its entry leaves the key out instead of storing an
        // empty string.
        if (!parent.isEmpty())
            n["parentId"] = base::toStd(parent);
        nodes.push_back(std::move(n));
    };
    // Parents are added before their children all the way down, so a parentId always names an
    // entry earlier in the array.
    add(QStringLiteral("root"), {}, QStringLiteral("五千个节点"));
    for (int b = 0; b < 50; ++b) {
        const QString branch = QStringLiteral("b%1").arg(b);
        add(branch, QStringLiteral("root"), QStringLiteral("分支 %1").arg(b));
        for (int c = 0; c < 10; ++c) {
            const QString child = branch + QStringLiteral("c%1").arg(c);
            add(child, branch, QStringLiteral("子项 %1-%2").arg(b).arg(c));
            for (int l = 0; l < 9; ++l)
                add(child + QStringLiteral("l%1").arg(l), child, QStringLiteral("叶子 %1 号").arg(l));
        }
    }
    return base::jsonToString(base::Json{{"primaryRootId", "root"}, {"nodes", nodes}});
}

// Needs at least one value; sorts its own copy. With 5 values p 0.5 gives index 2, the middle one.
// p 1.0 would give index 5, one past the end, and the cap brings it back to 4, the maximum.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication is constructed, which is when Qt chooses the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("TAVRIO_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    using namespace tavrio;
    await(ConfigServiceImpl::instance().init(home.filePath(QStringLiteral("config"))));
    SpaceConfig space;
    space.uuid = QStringLiteral("bench");
    space.storagePath = home.filePath(QStringLiteral("space"));
    await(SpaceConfigService::instance().addConfig(space));
    await(SpaceConfigService::instance().updateCurrentSpace(QStringLiteral("bench")));

    const QString json = mapOf5000();
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("五千个节点");
    note.noteType = QStringLiteral("mindmap");
    note.noteContent = json;
    // The note that createNote returns replaces the local one, and every view below is opened from
    // it.
    note = *await(NoteServiceImpl::getInstance(QStringLiteral("bench")).createNote(note));

    constexpr int kRuns = 5;
    std::vector<double> baseline, firstPaint;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        // The baseline covers building the controller, parsing the JSON text, fromJson and
        // setContent.
        timer.start();
        mindmap::MindMapController bare;
        bare.setContent(mindmap::MindDocument::fromJson(base::parseJson(json)), nullptr, true);
        // The reading is taken before events are processed, so work left in the queue is not
        // charged to the baseline.
        baseline.push_back(ms(timer));
        QCoreApplication::processEvents();
    }
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Each run builds a new provider, controller and view inside the timed span, so no run
        // profits from a map that is already open.
        ZoltMindContentController controller(std::make_unique<ZoltNoteProvider>(note, QStringLiteral("bench")));
        ZoltMindContentView view(controller);
        view.resize(1200, 800);
        view.show();
        controller.onInit();
        // The canvas does not have to exist when onInit() returns, so events are pumped, for about
        // a millisecond at a time, until it does.
        while (!view.canvas())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // repaint() paints before it returns, whereas update() would only queue a paint and the
        // reading would miss it.
        view.canvas()->repaint();
        firstPaint.push_back(ms(timer));
        // Disposal stays outside the reading but is finished before the view and then the
        // controller are destroyed at the end of the round.
        await(controller.onDispose());
    }
    std::printf("mind_note: a stored map of %d nodes (%lld bytes of JSON)\n", 5001, qlonglong(json.size()));
    std::printf("%-34s %8s %8s\n", "open", "p50 ms", "max ms");
    std::printf("%-34s %8.1f %8.1f\n", "fromJson + layout (baseline)", percentile(baseline, 0.5),
                percentile(baseline, 1.0));
    std::printf("%-34s %8.1f %8.1f\n", "mind view, first paint", percentile(firstPaint, 0.5),
                percentile(firstPaint, 1.0));
    std::printf("%-34s %8.2f\n", "ratio (p50)", percentile(firstPaint, 0.5) / percentile(baseline, 0.5));

    // One view stays open for all the typing below, so the cost of opening it is in none of the
    // keystroke readings.
    ZoltMindContentController controller(std::make_unique<ZoltNoteProvider>(note, QStringLiteral("bench")));
    ZoltMindContentView view(controller);
    view.resize(1200, 800);
    view.show();
    controller.onInit();
    while (!view.canvas())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    auto *map = controller.mindMapController();
    const auto node = map->getNodeByUuid(QStringLiteral("b25c5"));
    map->selectState().setSelectNode(node);
    node->showEdit();
    view.canvas()->repaint();
    // The editor may appear only after some events have run. Its pointer is tested before its
    // visibility, because it can still be null here.
    while (!view.canvas()->editor() || !view.canvas()->editor()->isVisible())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QLineEdit *field = view.canvas()->editor();
    field->setFocus();
    // sendEvent() returns only after the field has handled the key, so that work falls inside the
    // caller's timer, and the events can live on the stack. Letters run from a to z and start
    // again: i = 25 types z, 26 types a, 99 types v.
    const auto type = [field](int i) {
        const QString text(QChar(u'a' + i % 26));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, text);
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, text);
        QApplication::sendEvent(field, &release);
    };
    // As typed: each key and its repaint; the content step waits for a pause.
    std::vector<double> keys;
    for (int i = 0; i < 100; ++i) {
        QElapsedTimer timer;
        timer.start();
        type(i);
        // Lets work queued by the key run before the repaint, so that both are part of the
        // reading.
        QCoreApplication::processEvents();
        view.canvas()->repaint();
        keys.push_back(ms(timer));
    }
    QElapsedTimer pause;
    pause.start();
    // Runs the step that the typing left pending, awaited to its end, so the reading covers the
    // whole step.
    await(controller.flushPendingChange());
    const double pauseStep = ms(pause);
    // Worst case: the step forced after every key.
    std::vector<double> forced, steps;
    for (int i = 0; i < 100; ++i) {
        QElapsedTimer timer;
        timer.start();
        type(i);
        // This timer sits inside the outer one, so each value in steps is a part of the matching
        // value in forced, which adds the key itself and the repaint.
        QElapsedTimer step;
        step.start();
        await(controller.flushPendingChange());
        steps.push_back(ms(step));
        view.canvas()->repaint();
        forced.push_back(ms(timer));
    }
    // The engine's own canvas over the same map, typed the same way.
    std::vector<double> engineKeys;
    {
        mindmap::MindMapController bare;
        bare.setContent(mindmap::MindDocument::fromJson(base::parseJson(json)), nullptr, true);
        // Declared after the controller it refers to and therefore destroyed before it.
        mindmap::MindMap canvas(bare);
        canvas.resize(1200, 800);
        canvas.show();
        canvas.setFocus();
        // Handles the events from showing the canvas now, so they are not charged to the first
        // keystroke.
        QCoreApplication::processEvents();
        const auto target = bare.getNodeByUuid(QStringLiteral("b25c5"));
        bare.selectState().setSelectNode(target);
        // What the label field does on each edit: the label through the controller.
        QString label = target->info->content.value_or(QString());
        // Goes straight to the controller, with no key events and no text field, so the difference
        // from the view's figures includes those. The label grows by one letter each time, as it
        // does when typed.
        const auto typeBare = [&bare, &target, &label](int i) {
            label += QChar(u'a' + i % 26);
            bare.updateNodeLabel(target, label);
        };
        for (int i = 0; i < 100; ++i) {
            QElapsedTimer timer;
            timer.start();
            typeBare(i);
            QCoreApplication::processEvents();
            canvas.repaint();
            engineKeys.push_back(ms(timer));
        }
    }
    std::printf("%-34s %8s %8s %8s\n", "100 keystrokes into one label", "p50 ms", "p99 ms", "max ms");
    std::printf("%-34s %8.2f %8.2f %8.2f\n", "engine canvas alone (baseline)", percentile(engineKeys, 0.5),
                percentile(engineKeys, 0.99), percentile(engineKeys, 1.0));
    std::printf("%-34s %8.2f %8.2f %8.2f\n", "keystroke (step after a pause)", percentile(keys, 0.5),
                percentile(keys, 0.99), percentile(keys, 1.0));
    std::printf("%-34s %8.2f\n", "content step once typing pauses", pauseStep);
    std::printf("%-34s %8.2f %8.2f %8.2f\n", "keystroke, step forced each key", percentile(forced, 0.5),
                percentile(forced, 0.99), percentile(forced, 1.0));
    std::printf("%-34s %8.2f %8.2f %8.2f\n", "  of which the content step", percentile(steps, 0.5),
                percentile(steps, 0.99), percentile(steps, 1.0));
    {
        QElapsedTimer t;
        t.start();
        // Splits the work into stages, each fed by the one before: the map gives a document, the
        // document JSON and the JSON text. Only the outline is read from the map itself. The timer
        // restarts after each reading, so the stages do not overlap.
        const auto document = map->getContent();
        const double content = ms(t);
        t.restart();
        const auto encoded = document.toJson();
        const double toJson = ms(t);
        t.restart();
        const QString text = base::jsonToString(encoded);
        const double toText = ms(t);
        t.restart();
        const QString outline = ZoltMindContentController::textOutline(*map);
        const double outlineMs = ms(t);
        std::printf("%-34s %8.2f / %.2f / %.2f / %.2f (%lld chars)\n", "  getContent / toJson / text / outline",
                    content, toJson, toText, outlineMs, qlonglong(text.size() + outline.size()));
    }
    // Shows that the keys arrived: when all of them reached the label, its last ten letters are
    // those for i = 90 to 99, "mnopqrstuv".
    std::printf("label now: %s\n", qPrintable(node->info->content.value_or(QString()).right(10)));
    // Awaited before main returns, while the view, the controller and the application still exist.
    await(controller.onDispose());
    return 0;
}
