// Types 1,000 characters at the end and in the middle of a note of about
// 100,000 characters through the rich content controller, each keystroke
// with the whole content-changed step (element JSON, Markdown, preview, cache
// write, note-updated event), against the editor controller alone over the
// same document in the same run. Then the same keys once more while another
// writer on this device stores a note every 5 ms (another note, and every
// fifth time this one), as the MCP server or an AI tool does: what the open
// page's reaction to those writes adds.
#include "app/entity/space_config.h"
#include "app/service/content/content_support.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "bench/support/bench_await.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/commons/service/copy_service.h"
#include "editor/crdt/doc_utils.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using bench::await;

// Builds the note as element JSON, one text block per turn, until the texts together reach the
// wanted length. Total counts block text only, so the returned string is longer than characters by
// its JSON keys and brackets. Zero or less gives an empty array.
QString noteOf(int characters)
{
    const QString sentence = QStringLiteral(
        "这是一段用于性能测试的正文，其中混有 English words 与数字 12345，模拟真实笔记。");
    QStringList blocks;
    int total = 0;
    for (int i = 0; total < characters; ++i) {
        // Block 0, 20, 40 and so on is a short level 2 heading; the rest carry the sentence three
        // times at level 0. A list item needs i % 5 == 3, which no multiple of 20 meets, so a
        // heading is never a list item.
        const QString text = (i % 20 == 0 ? QStringLiteral("第 %1 节").arg(i / 20) : sentence.repeated(3));
        const int level = i % 20 == 0 ? 2 : 0;
        const QString item = i % 5 == 3 ? QStringLiteral(",\"itemType\":\"li\"") : QString();
        // The two-argument arg fills %2 and %3 in one pass, so the text put in for %2 isn't
        // searched for place markers again. The text goes in unescaped and must hold no quotes or
        // backslashes.
        blocks << QStringLiteral(R"({"type":"text","level":%1%3,"text":"%2"})").arg(level).arg(text, item);
        total += int(text.size());
    }
    return QLatin1Char('[') + blocks.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Puts the caret behind the last character of a block, so typed keys append to it. The index isn't
// checked and must lie within the block list.
void caretAt(editor::YsEditController &editor, int block)
{
    auto &target = *editor.blockManager().blocks[size_t(block)];
    auto position = target.getCursorPosition(editor::TextPosition{target.length()});
    // The block index is set by hand here, so that the cursor update gets the index the caller
    // asked for.
    position.blockIndex = block;
    editor.updateCursor(position, false, true);
}

// Milliseconds of each keystroke: the input and everything it started.
std::vector<double> typeInto(editor::YsEditController &editor, int block, int count)
{
    // The caret is placed before any timer starts, so moving it isn't part of a keystroke's time.
    caretAt(editor, block);
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        timer.start();
        // The letters run from a to z and start over: key 25 types z, key 26 types a again.
        editor.onInputText(editor::TextEditingValue{QString(QChar(u'a' + i % 26)), {}, std::nullopt});
        // Turning the event loop inside the timed span counts the work the key queued. A timer
        // that isn't due yet doesn't fire here, which is why the deferred step is measured on its
        // own further down.
        QCoreApplication::processEvents();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    // Both variables must be in place before the code that reads them runs; Qt picks its platform
    // plugin while the QApplication is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before app, so the directory is removed only after the application object is gone.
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
    // The stored note replaces the local one, so the controller and the later writes work with
    // what the service gave back and not with the draft.
    note = *await(NoteServiceImpl::getInstance(QStringLiteral("bench")).createNote(note));
    // The second note is never opened in an editor here; it is the target of most of the
    // background writes.
    cloud_client::ZoltNote other;
    other.title = QStringLiteral("别的笔记");
    other.noteType = QStringLiteral("richtext");
    other.noteContent = QStringLiteral(R"([{"type":"text","level":0,"text":"另一篇"}])");
    other = *await(NoteServiceImpl::getInstance(QStringLiteral("bench")).createNote(other));

    constexpr int kKeys = 1000;
    std::printf("note_edit: %d keystrokes into a note of %lld characters\n", kKeys, qlonglong(content.size()));
    std::printf("%-8s %-26s %8s %8s %8s\n", "where", "path", "p50 ms", "p99 ms", "max ms");

    // Each pass builds its own document, editor and controller, so text typed at the end isn't in
    // the editor alone's document when the middle is measured.
    for (const bool middle : {false, true}) {
        // The editor alone, on its own surface.
        editor::CopyService copies;
        auto doc = editor::jsonToYDoc(content);
        editor::YsEditController bare(&copies, doc, nullptr, QMarginsF(16, 16, 16, 16));
        editor::EditSurface surface;
        surface.resize(1000, 800);
        surface.setController(&bare);
        // Layout and the first frame are done before typing, so the first key isn't charged with
        // them. The controller's editor gets the same size and the same two calls.
        bare.onLayoutBuild(QSizeF(1000, 800));
        bare.flushFrame();
        const int bareBlock = middle ? int(bare.blockManager().blocks.size() / 2)
                                     : int(bare.blockManager().blocks.size()) - 1;
        const auto baseline = typeInto(bare, bareBlock, kKeys);
        // Detaches the surface before the second measurement, so that it no longer shows the bare
        // editor while the rich content controller is being timed.
        surface.setController(nullptr);

        // The view refers to the controller and is declared after it, so it is destroyed first.
        ZoltRichContentController controller(std::make_unique<ZoltNoteProvider>(note, QStringLiteral("bench")));
        ZoltRichContentView view(controller);
        view.resize(1000, 800);
        controller.onInit();
        // The editor controller isn't there at once after onInit, so events are run until it
        // appears. This wait has no time limit.
        while (!controller.editController())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        auto &editor = *controller.editController();
        // The view is resized but not shown, so the layout is driven by hand, at the size the bare
        // editor had.
        editor.onLayoutBuild(QSizeF(1000, 800));
        editor.flushFrame();
        const int block = middle ? int(editor.blockManager().blocks.size() / 2)
                                 : int(editor.blockManager().blocks.size()) - 1;
        const auto full = typeInto(editor, block, kKeys);
        std::vector<double> added(full.size());
        const char *where = middle ? "middle" : "end";
        std::printf("%-8s %-26s %8.3f %8.3f %8.3f\n", where, "editor alone", percentile(baseline, 0.5),
                    percentile(baseline, 0.99), percentile(baseline, 1.0));
        std::printf("%-8s %-26s %8.3f %8.3f %8.3f\n", where, "rich content controller", percentile(full, 0.5),
                    percentile(full, 0.99), percentile(full, 1.0));
        // This is the difference of two percentiles, not a percentile of differences key by key:
        // medians of 3 ms and 1 ms give 2 ms.
        std::printf("%-8s %-26s %8.3f %8.3f\n", where, "added (p-to-p)",
                    percentile(full, 0.5) - percentile(baseline, 0.5),
                    percentile(full, 0.99) - percentile(baseline, 0.99));
        // The deferred step itself, as it runs once typing pauses.
        std::vector<double> steps;
        // Each turn types one character first, so there is a change to flush, and starts the timer
        // after it, so only the flush is measured. With 50 samples the 0.99 percentile reads index
        // 49, which is also the maximum.
        for (int i = 0; i < 50; ++i) {
            editor.onInputText(editor::TextEditingValue{QStringLiteral("z"), {}, std::nullopt});
            QElapsedTimer timer;
            timer.start();
            await(controller.flushPendingChange());
            steps.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("%-8s %-26s %8.3f %8.3f %8.3f\n", where, "idle step (per pause)", percentile(steps, 0.5),
                    percentile(steps, 0.99), percentile(steps, 1.0));
        // Another writer stores notes while the keys come.
        int writes = 0;
        QTimer writer;
        writer.setInterval(5);
        // Runs on the UI thread, in the event turns typeInto makes between keys. The counter goes
        // up before the test, so writes 1 to 4 go to the other note and write 5 to the open one.
        QObject::connect(&writer, &QTimer::timeout, [&] {
            cloud_client::ZoltNote written = ++writes % 5 == 0 ? note : other;
            // The write number in the text makes each stored content different from the one
            // before.
            written.noteContent = QStringLiteral(R"([{"type":"text","level":0,"text":"写入 %1"}])").arg(writes);
            written.updateTime = base::DateTime::now();
            // The note is passed as a parameter, because parameters live in the coroutine's frame;
            // a capture would die with the temporary lambda at the first suspension.
            content::startDetached(
                [](cloud_client::ZoltNote n) -> QCoro::Task<void> {
                    co_await NoteServiceImpl::getInstance(QStringLiteral("bench")).updateNote(std::move(n));
                }(std::move(written)),
                QStringLiteral("bench write"));
        });
        writer.start();
        // Types three times as many keys as the quiet run. How many writes fall in that time
        // depends on how long the keys take, so the count is printed with the result.
        const auto busy = typeInto(editor, block, 3 * kKeys);
        writer.stop();
        // Stopping the timer only ends new writes. Those already started are waited for, so they
        // don't run on into the disposal below or the next pass.
        while (content::runningDetached() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::printf("%-8s %-26s %8.3f %8.3f %8.3f  (%d writes)\n", where, "keys while others write",
                    percentile(busy, 0.5), percentile(busy, 0.99), percentile(busy, 1.0), writes);
        // Disposal is awaited while view and controller both still exist; they go out of scope
        // right after.
        await(controller.onDispose());
    }
    return 0;
}
