// Types 1,000 characters at the end of a note of about 100,000 characters
// through the mobile note editor's controller, each keystroke with whatever
// snapshot it starts (element JSON, Markdown, preview, cache write,
// note-updated event; a note this large is snapshotted once typing pauses),
// against the rich content controller alone over the same note in the same
// run; then the snapshot step itself. BENCH_PARTS=1 splits one snapshot.
#include "app/entity/space_config.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/view/mobile/note/detail/mobile_note_content.h"
#include "app/view/mobile/note/detail/mobile_note_detail_controller.h"
#include "app/view/mobile/note/detail/mobile_note_detail_view.h"
#include "app/widgets/note/note_editor.h"
#include "bench/support/bench_await.h"
#include "editor/crdt/ys_edit_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::await;

// Adds blocks until their text reaches the requested count, so the result overshoots by less than
// one block. Only the text is counted, not the JSON around it. The text goes in unescaped, which
// works because the sample sentence holds no quotes or backslashes; a changed sentence has to keep
// to that. A count of zero gives an empty array.
QString noteOf(int characters)
{
    const QString sentence = QStringLiteral(
        "这是一段用于性能测试的正文，其中混有 English words 与数字 12345，模拟真实笔记。");
    QStringList blocks;
    int total = 0;
    for (int i = 0; total < characters; ++i) {
        const QString text = (i % 20 == 0 ? QStringLiteral("第 %1 节").arg(i / 20) : sentence.repeated(3));
        // Blocks 0, 20, 40 and so on are level 2 headings; the rest are body text at level 0.
        const int level = i % 20 == 0 ? 2 : 0;
        // Blocks 3, 8, 13 and so on are list items. Multiples of 20 leave remainder 0 here, so a
        // heading is never one.
        const QString item = i % 5 == 3 ? QStringLiteral(",\"itemType\":\"li\"") : QString();
        // The first arg fills %1, then the two-argument call fills %2 with the text and %3 with
        // the item type, which is empty for an ordinary block.
        blocks << QStringLiteral(R"({"type":"text","level":%1%3,"text":"%2"})").arg(level).arg(text, item);
        total += int(text.size());
    }
    return QLatin1Char('[') + blocks.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Needs at least one block, since the index of the last one would otherwise be -1. The position is
// asked of the block alone, so its index in the document is set afterwards.
void caretAtEnd(editor::YsEditController &editor)
{
    const int block = int(editor.blockManager().blocks.size()) - 1;
    auto &target = *editor.blockManager().blocks[size_t(block)];
    auto position = target.getCursorPosition(editor::TextPosition{target.length()});
    position.blockIndex = block;
    editor.updateCursor(position, false, true);
}

// Milliseconds of each keystroke: the input and everything it started on the event loop.
std::vector<double> typeInto(editor::YsEditController &editor, int count, const std::function<bool()> &settled)
{
    // Placed once, before any timing; later keys go in wherever the previous one left the caret.
    caretAtEnd(editor);
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        timer.start();
        // Key 26 starts again at "a". The run "abcdefg" this leaves in the note is what main looks
        // for at the end.
        editor.onInputText(editor::TextEditingValue{QString(QChar(u'a' + i % 26)), {}, std::nullopt});
        // The loop body runs before settled() is asked, so even a condition that is already true
        // gets one pass of the event loop into the time.
        do
            QCoreApplication::processEvents();
        while (!settled());
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

// Sorts its own copy and takes index p * size, cut to a whole number and capped at the last. Of
// 1,000 values, 0.5 gives index 500 and 1.0 gives 1,000, capped to 999, the maximum. Of 50 values,
// 0.99 gives 49, so p99 and max are the same there. The list must not be empty, as size() - 1
// would wrap around.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// Has no time limit, so the condition must be one that handling events will bring about. The 5
// caps a pass at about 5 ms before done() is asked again.
void waitFor(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before app and so destroyed after it: the directory is removed last.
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

    const QString content = noteOf(100'000);
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("性能");
    note.noteType = QStringLiteral("richtext");
    note.noteContent = content;
    // Keeps the note the service hands back, because its uuid is what the mobile controller is
    // opened with.
    note = *await(NoteServiceImpl::getInstance(QStringLiteral("bench")).createNote(note));

    constexpr int kKeys = 1000;
    std::printf("mobile_note_edit: %d keystrokes into a note of %lld characters\n", kKeys, qlonglong(content.size()));
    std::printf("%-30s %8s %8s %8s\n", "path", "p50 ms", "p99 ms", "max ms");

    // Baseline: the rich content controller alone.
    std::vector<double> baseline;
    {
        // The enclosing scope ends this controller and its view before the mobile page is built,
        // so the two are not alive together.
        ZoltRichContentController controller(std::make_unique<ZoltNoteProvider>(note, QStringLiteral("bench")));
        ZoltRichContentView view(controller);
        view.resize(390, 800);
        controller.onInit();
        waitFor([&] { return controller.editController() != nullptr; });
        auto &editor = *controller.editController();
        // Layout and a first frame are done here to keep their cost out of the first keystroke.
        editor.onLayoutBuild(QSizeF(390, 800));
        editor.flushFrame();
        baseline = typeInto(editor, kKeys, [] { return true; });
        await(controller.onDispose());
    }

    // The mobile editor's controller on its page, a snapshot per keystroke.
    std::vector<double> mobile;
    std::vector<double> steps;
    {
        auto *controller = new MobileNoteDetailController(note.uuid.toString());
        MobileNoteDetailView view(controller);
        view.resize(390, 844);
        // The editor pointer is dereferenced only after loading has ended and it is set.
        waitFor([&] { return !controller->isLoading() && controller->editController(); });
        auto &editor = *controller->editController();
        // The same 390 × 800 as the baseline, although this view is 844 high, so both editors are
        // laid out for one size.
        editor.onLayoutBuild(QSizeF(390, 800));
        editor.flushFrame();
        // A key is done when no snapshot is pending or when snapshots are put off. Without the
        // second case, a large note would have the wait for the typing pause counted into its
        // keystrokes.
        mobile = typeInto(editor, kKeys,
                          [&] { return !controller->snapshotPending() || controller->snapshotsDeferred(); });
        // The snapshot itself, as it runs once typing pauses.
        for (int i = 0; i < 50; ++i) {
            // Gives the flush a new change to work on, and comes before the timer starts so that
            // the input itself is not counted.
            editor.onInputText(editor::TextEditingValue{QStringLiteral("z"), {}, std::nullopt});
            QElapsedTimer timer;
            timer.start();
            await(controller->flushSnapshot());
            steps.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        // Only the variable's presence is tested, so BENCH_PARTS=0 turns this on too.
        if (qEnvironmentVariableIsSet("BENCH_PARTS")) {
            QElapsedTimer t;
            // Restarts the timer after printing, which keeps the printf out of the next part's
            // time.
            auto lap = [&](const char *what) {
                std::printf("  %-20s %8.3f ms\n", what, double(t.nsecsElapsed()) / 1e6);
                t.start();
            };
            t.start();
            const QString json = controller->noteEditor()->toJson();
            lap("element json");
            const auto digest = MobileNoteContent::digest(editor);
            lap("digest");
            const auto noteJson = controller->note->toJson();
            lap("note toJson");
            const QString text = base::jsonToString(noteJson);
            lap("jsonToString");
            ConfigServiceImpl::instance().writeConfig(QStringLiteral("bench.x"), text);
            lap("config write");
            auto extra = controller->noteProvider()->updateExtra();
            lap("event extra");
            (void)json;
            (void)digest;
            (void)extra;
        }
        // The generated note has no "abcdefg", so finding it shows that typed keys reached the
        // element JSON. A failure prints a warning and leaves the exit code at 0.
        if (!controller->hasUnsavedChanges || !controller->noteEditor()->toJson().contains(QStringLiteral("abcdefg")))
            std::printf("warning: the typed text did not reach the cached copy\n");
    }

    std::printf("%-30s %8.3f %8.3f %8.3f\n", "rich content controller", percentile(baseline, 0.5),
                percentile(baseline, 0.99), percentile(baseline, 1.0));
    std::printf("%-30s %8.3f %8.3f %8.3f\n", "mobile editor controller", percentile(mobile, 0.5),
                percentile(mobile, 0.99), percentile(mobile, 1.0));
    // Subtracts percentile from percentile, not key from key: medians of 2.5 and 2.0 ms give 0.5
    // ms. Noise can make the result negative.
    std::printf("%-30s %8.3f %8.3f\n", "added per keystroke (p-to-p)",
                percentile(mobile, 0.5) - percentile(baseline, 0.5),
                percentile(mobile, 0.99) - percentile(baseline, 0.99));
    std::printf("%-30s %8.3f %8.3f %8.3f\n", "snapshot step (per pause)", percentile(steps, 0.5),
                percentile(steps, 0.99), percentile(steps, 1.0));
    return 0;
}
