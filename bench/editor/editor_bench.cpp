// Lays out and paints the final text of the automerge-paper trace, one block
// per paragraph, and relays out one block after a keystroke; QTextDocument
// lays out the same text in the same run for comparison. Then replays the
// whole trace as keystrokes through the editor controller, with a layout
// after each as the surface does, against the bare shared-text replay.
// With --keys: real key events into a shown surface at the end and in the
// middle of a 100,000-character document, a paint after each, against a
// QTextEdit holding the same text.
// With --paste: large pastes (1 MB and 10 MB of HTML paragraphs, a 1,000 x 100
// HTML table, 5,000-column HTML and Markdown tables) and hostile ones (a 50 MB
// HTML line, 100,000-deep nesting, 10 MB of unclosed spans) through the
// controller: wall and CPU time, the bare gumbo / cmark-gfm parse of the same
// bytes and the HTML import alone, peak memory against the input size.
// With --long-block: a note whose paragraph is a pasted log of 40,000 lines
// (or `lines`; `paragraphs` of them), opened, Control+End and typed into at
// its end and at line 10, against a QTextEdit holding the same text; then the
// same with its paragraphs centred.
// Usage: editor_bench [trace folder] [--replay-only [keystrokes] | --keys [keys]]
//        editor_bench --paste [case index]
//        editor_bench --long-block [lines [keys [paragraphs]]]
//        editor_bench --long-line [lines [keys]]  (the log as one line of about 20 MB)
//
// On the shared 8-core build machine, Release, offscreen, 1,000 keys:
//   key to paint at the end of 100,000 characters: CPU p99 5.8 ms against
//   QTextEdit's 5.4 ms (1.07x), wall p99 9.6 ms against 9.4 ms (1.02x); in the
//   middle CPU p99 5.6 ms against 7.2 ms.
//   paste, before the parse's freed pages were given back (load average
//   0.2-4.5): 1 MB of HTML 0.95-0.99 s, peak 208 MB; 10 MB 8.3-9.3 s, peak
//   2.1 GB; a 1,000 x 100 table 1.21-1.62 s, peak 472 MB. After (load 4-8):
//   1 MB 0.77-0.88 s wall, 0.79 s CPU of all threads, peak 168 MB; 10 MB
//   7.6-10.2 s wall, 9.0 s CPU, peak 1.6 GB; the table 1.11-1.44 s wall,
//   1.29 s CPU, peak 393 MB. The peak is now what the pasted document itself
//   keeps (1.57 GB for the 265,000 paragraphs of 10 MB, about 6 KB each: the
//   shared-text items of a paragraph, its map and text objects and its run
//   elements), so it grows linearly with the paste.
//   With the source bounded before gumbo (load 44): a 50 MB HTML line 0.61 s,
//   peak 59 MB, one toast (before: not done after 100 s); 10 MB of unclosed
//   spans 0.93 s, 59 MB, two toasts (before: 3.2 s, 126 MB, one paragraph of
//   1.1 million characters); 100,000-deep divs 0.12 s, 9 MB. gumbo alone on
//   the raw 50 MB line or the spans runs past 18 GB. 10 MB of paragraphs 8.3 s
//   (CPU 8.1 s against gumbo's 0.74 s, 11x; the import to elements 3.1 s of
//   it); peak 1.6 GB (163x the input), what the document keeps.
//   "kept MB" is the heap the pasted document holds (1 MB: 142 MB, 5.4 KB a
//   paragraph; a bare shared-text document of the same content alone holds
//   87 MB of it), "read MB" the same after scrolling to 200 places through
//   it: before paragraphs far from the view gave their layout back 403 MB
//   (1 MB) and 1,653 MB (10 MB), after 142 and 1,370 MB (load 13-23).
//   The 100 x 5,000 Markdown table: cmark-gfm's own parse of it takes 5.8-6.0
//   s (each row's cells go into a list walked from its head); with rows cut
//   to a few hundred cells before the parse the paste takes 2.5-5.2 s
//   instead of 8.2-9.8 s, most of it laying out its 20,000 cells.
//   "frame ms" is a layout and paint with nothing changed: 17.7 ms at 10 MB
//   and 3.2 ms over the Markdown table while the document's height was
//   summed and the table walked every cell each frame; 0.9-1.7 and 0.06 ms
//   after.
//   Slimmer document (load 10-28, each pair from the old and new binaries
//   run one after the other): 1 MB 0.71-1.12 s, peak 177 MB, kept 143 MB
//   (5.5 KB a paragraph) -> 0.52-0.88 s, 113 MB, 84 MB (3.2 KB); 10 MB
//   7.46-10.12 s, 1,647 MB, 1,382 MB (5.3 KB) -> 6.59-7.38 s, 1,022-1,032
//   MB, 790-798 MB (3.0 KB). Items went from 176 to 112 bytes (no optional flag
//   words, a shared key pointer, redone copies beside them), text blocks
//   read their runs from the map when first used, a text keeps no position
//   caches once it joins the document, block maps take their attributes and
//   runs from the element directly, and the paste makes and inserts its maps
//   8,192 at a time, trimming the import's freed heap between batches. "imp
//   MB" is the import alone: 79 MB at 1 MB and 788 MB at 10 MB, so the
//   import's own peak (gumbo's tree, the styled tree, the runs) is what
//   stands between this and 500 MB now, with the 3.0 KB a paragraph kept.
//   The styled tree copies the attributes it reads out of gumbo's tree, so
//   the paste drops gumbo's document before the walk (load 5-11, old and
//   new binaries alternated): import alone 79 -> 60-67 MB at 1 MB, 788 ->
//   671 MB at 10 MB (2.3-3.3 s either way); the paste 5.5-7.0 s and 1,022-
//   1,034 MB either way, the document it keeps being the peak. Freeing each
//   DOM subtree while lexing took the import to 597 MB but made the 10 MB
//   paste 1-2 s slower (6.5-9.3 s against 5.5-6.3 s), so it was left out.
//   The import's worker arena (load 10-12, old and new binaries alternated):
//   elements freed one by one between the document's own allocations left
//   their chunks in this thread's allocator cache, which handed them to the
//   document, so some 15 MB of document chunks pinned about 300 MB of the
//   worker's freed pages, which no trim could give back. Freeing a batch's
//   elements only once its maps are in, and copying the run texts the
//   document keeps, gives those pages back: 10 MB 6.8-7.4 s -> 6.0-6.5 s,
//   peak 1,034 -> 808 MB (81x the input), kept 790 -> 754 MB (2.9 KB a
//   paragraph, with blocks keeping their selection and hover marks in a word
//   each); 1 MB 0.51-0.66 s, 112-114 MB -> 0.58-0.66 s, 102-103 MB; the
//   table 1.05-1.26 s, 264 MB -> 1.05-1.09 s, 218 MB. The peak is now the
//   walk's elements at its end, about the document's size; the document
//   itself is shared-text items (about 950 B a paragraph), its map and text
//   objects (530 B) and their contents, with the editor's blocks about
//   330 B of it.
//   Compact paragraphs, a streamed body, one block handler (load 24-33,
//   old and new binaries alternated, three pairs): the walk gathers each
//   paragraph's runs as it goes and keeps it as one text and a style index
//   per run until its map is made, a pasted page without images lexes the
//   body's children one at a time beside gumbo's parse, a pasted plain
//   paragraph's map leaves out level 0, and the block tree has one handler
//   on its root instead of one per block map. 10 MB 5.6-6.9 s -> 4.3-5.4 s
//   (3.8 s against 7.1 s in a quieter pair), peak 763 -> 581-620 MB, kept
//   651 -> 578 MB (2.2 KB a paragraph), import alone 671 -> 305 MB (gumbo's
//   parse 240 MB, beside which the whole styled tree was another 261 MB;
//   the compact paragraphs 73 MB); 1 MB 0.50-0.62 s, 92 MB -> 0.51-0.58 s,
//   72 MB; the 1,000 x 100 table 0.84-1.37 s, 184 MB -> 1.10-1.16 s, 164 MB.
//   The peak is now the document itself: per paragraph of this input 12
//   shared-text items (the block's entry, "type", "text", five strings,
//   four format marks), its map and text, and some 350 B of the editor's
//   block records.
//   Smaller per-paragraph records (taskset -c 5-7, load 4-13, old and new
//   binaries alternated, six pairs): a text block keeps what its layout built
//   in one record made by the layout, a block record no longer keeps its
//   tree and is held through a one-word counted reference, format items and
//   single any-content values share one record per short value (both 96-byte
//   heap chunks instead of 128), and the caret after a change reads the
//   change's counts instead of a delta listing every inserted map and id
//   (some 30 MB at the end of a 10 MB paste). 10 MB 3.41-3.77 s (median
//   3.48) -> 3.15-3.40 s (median 3.27), peak 458 -> 387 MB (45.8x -> 38.7x),
//   kept 462 -> 408 MB; 1 MB 0.32-0.34 s, 60 MB -> 0.30-0.33 s, 55 MB; the
//   1,000 x 100 table 0.68 -> 0.58 s, 138 -> 121 MB. Per block of this input,
//   in heap chunks: a formatted paragraph holds 1,870 B of shared text (12
//   items 1,264, the five strings' characters 176, its map and text 288, the
//   map's key slots 32, the store's item list about 110) and an empty line
//   between paragraphs 670 B (3 items 320, map and text 288, key slots 32,
//   list 27); the editor adds about 300 B to each (text block 128, its map
//   reader 32, block record 64, the map's attachment 48, two lists 24). The
//   shared text alone averages 1,270 B a block, above the 1,130 B that 30x
//   the input would allow.
//   One-word type records (taskset -c 8-10, load 5-7, old and new binaries
//   alternated, three pairs): a shared type keeps its handlers, counters and
//   attachments in one word and its key table in another (a map or a text
//   112 B instead of 144; a block map's extras, its record's slot in them,
//   48 B as its attachment took), a client's struct list grows in
//   place by realloc, a pasted paragraph's runs share one copy of its
//   characters, a block record is 48 B instead of 64, and the block tree
//   reads the root's items in place. 10 MB 2.36-2.50 s -> 2.50-2.62 s,
//   peak 387 -> 350 MB (38.7x -> 35.0x), kept 407 -> 374 MB; 1 MB 0.26 ->
//   0.22 s, 55 -> 52 MB; the table 0.79 -> 0.48 s, 120 -> 113 MB; keystroke
//   p99 against QTextEdit unchanged (1.03x -> 0.99x at the end, 0.88x ->
//   0.87x in the middle). Per paragraph and empty line of this input the
//   shared text now holds some 2,380 B in heap chunks, 15 items of it 1,584
//   B (an item is 72 bytes before its content, so a string item is a
//   112-byte chunk and a format, map value or type item 96 or 112), the
//   editor about 460 B (two text blocks 128 each, their map readers 32,
//   records 48): with 132,700 of them at 10 MB, the shared text alone is
//   about 315 MB, so 300 MB needs smaller items, not smaller records.
//   56-byte items, gumbo's own blocks, sources in place, 96-byte types
//   (taskset -c 8-10, load 4-6, old and new binaries alternated, seven pairs
//   of the 10 MB case): a struct keeps its id in two 32-bit words and an item
//   its origins as clocks of its own client (other clients' or wider ones
//   beside the items), so a string item is a 96-byte chunk and a format or
//   map value 80; gumbo's parse takes its memory from 4 MB blocks given back
//   whole; a text block not built yet keeps its map or pasted paragraph in
//   its element's place; a map or a text keeps its length and counts in one
//   word and what it holds before joining the document beside it, 96 bytes
//   with its count instead of 112. 10 MB 2.72-3.26 s -> 2.95-3.54 s (the
//   side records a map and a text make and drop as they join cost about
//   0.3 s), peak 350 -> 337 MB (35.0x -> 33.7x), kept 374 -> 327 MB, import
//   alone 305 -> 277 MB; 1 MB 0.25-0.31 s, 52 -> 0.29-0.37 s, 47 MB; the
//   table 0.56-0.69 s, 113 -> 0.64-0.73 s, 99 MB; keystroke p99 against
//   QTextEdit within the noise (0.88-1.48x -> 0.61-1.12x). The peak fell less
//   than what the document keeps: the resident size the paste starts from
//   is 27 MB smaller now that the import's parse leaves no freed pages for
//   the document to reuse, and the document at the paste's end is the peak
//   (the import's own top inside the paste, gumbo's tree and the compact
//   paragraphs, some 280 MB above the start). Per paragraph and empty line the document
//   holds some 2,440 B of heap chunks: 15 items 1,344 B (each at the
//   smallest chunk its content allows), the two maps and texts 384, the two
//   text blocks 256, block records and attachments 192, key tables 64,
//   characters 64, the struct list 120. 300 MB needs about 280 B a pair
//   less; a text block at 112 B instead of 128 (its marks packed) and the
//   block record inside the map's attachment would give about 130 B of it.
//   A pool of exact-size chunks (taskset -c 12-14, load 3-5, the old and new
//   binaries alternated, three pairs of the 10 MB case): items, shared types,
//   their extras and key tables, text blocks and block records take chunks
//   of 8-byte steps from 256 KB slabs, without the system allocator's header
//   and its rounding to 16 bytes, and an item's content keeps no table of
//   virtual functions (its kind is in the item's flags): a string item is
//   80 bytes instead of a 96-byte chunk, a format or map value 64 instead of
//   80, a type item 72 instead of 96, a map or text 88 instead of 96. The
//   paste also gives back the buffer of its pasted blocks before the
//   blocks are built, since the pool cannot reuse those pages. 10 MB
//   3.53-4.09 s -> 3.26-3.42 s, peak 338 -> 294-297 MB (33.8x -> 29.4-29.7x),
//   kept 327 -> 275 MB; in one run of every case: 1 MB 0.36 -> 0.24 s, 47 MB
//   either way; the 1,000 x 100 table CPU 0.87 s either way, 92 -> 84 MB;
//   the Markdown table 2.01 -> 1.71 s; the 10 MB case after the others
//   peaks at 327 -> 252 MB. The shared-text bench's formatted paragraph
//   holds 1,450 B instead of 1,687, its encoding unchanged.
#include "editor/block/block_manager.h"
#include "editor/block/text/text_block.h"
#include "editor/commons/service/assets_importer.h"
#include "editor/commons/service/copy_service.h"
#include "editor/commons/util/html.h"
#include "editor/commons/util/rich_clipboard.h"
#include "editor/crdt/doc_utils.h"
#include "editor/crdt/ys_edit_controller.h"

#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/small_pool.h"
#include "crdt/utils/y_doc.h"
#include "editor/tests/large_paste.h"
#include "editor/tests/memory_probe.h"
#include "editor/widget/edit_surface.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>
#include <gumbo.h>
#include <malloc.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int viewWidth = 800;
constexpr int viewHeight = 1000;
constexpr int rounds = 5;

std::string gunzip(const QString &path)
{
    gzFile f = gzopen(path.toLocal8Bit().constData(), "rb");
    if (!f)
        return {};
    std::string out;
    char buf[1 << 16];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    gzclose(f);
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The thread's own CPU time: on a loaded machine wall time also counts the
// slices other processes got.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The CPU time of all the process's threads: the paste parses on a pool
// thread and inserts on this one.
double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

struct Patch
{
    qint64 position;
    qint64 deleted;
    QString inserted;
};

void report(const char *name, const std::vector<double> &times)
{
    double total = 0;
    for (double t : times)
        total += t;
    std::printf("  %-30s median %7.4f ms  p99 %7.4f ms  max %8.3f ms  total %9.1f ms\n", name, median(times),
                percentile(times, 0.99), percentile(times, 1.0), total);
}

// Every keystroke of the trace through the controller into a document of
// paragraphs ("\n" is Enter, a deleted line end is Delete at the end of its
// line), the surface's layout after each.
void replayTrace(const std::vector<Patch> &patches, const QString &endContent)
{
    auto doc = editor::jsonToYDoc(QStringLiteral("[]"));
    editor::CopyService copies;
    editor::MemoryClipboard clipboard;
    editor::YsEditController controller(&copies, doc, nullptr, QMarginsF(20, 20, 20, 20), {}, &clipboard);
    controller.setShiftPressed([] { return false; });
    editor::EditSurface surface;
    surface.resize(viewWidth, viewHeight);
    surface.setController(&controller);
    const QSizeF view(viewWidth, viewHeight);
    controller.onLayoutBuild(view);
    controller.flushFrame();

    std::vector<qint64> lengths{0};
    const auto locate = [&](qint64 position) {
        size_t b = 0;
        while (b + 1 < lengths.size() && position > lengths[b]) {
            position -= lengths[b] + 1;
            ++b;
        }
        return std::make_pair(b, position);
    };
    const auto moveCaret = [&](size_t b, qint64 o) {
        const auto &caret = controller.cursorState().cursorPosition();
        if (caret && caret->blockIndex == int(b) && caret->textPosition && caret->textPosition->offset == o)
            return;
        auto &block = *controller.blockManager().blocks[b];
        auto p = block.getCursorPosition(editor::TextPosition{o});
        p.blockIndex = int(b);
        controller.updateCursor(p, true, true);
    };

    std::vector<double> times, layoutTimes, cpuTimes;
    cpuTimes.reserve(patches.size());
    times.reserve(patches.size());
    layoutTimes.reserve(patches.size());
    std::vector<std::pair<double, qint64>> slowest;
    QElapsedTimer t;
    QElapsedTimer tl;
    for (const Patch &patch : patches) {
        t.restart();
        const double cpuStart = cpuMs();
        for (qint64 d = 0; d < patch.deleted; ++d) {
            const auto [b, o] = locate(patch.position);
            moveCaret(b, o);
            controller.deleteInput(false);
            if (o == lengths[b]) {
                lengths[b] += lengths[b + 1];
                lengths.erase(lengths.begin() + long(b) + 1);
            } else {
                --lengths[b];
            }
        }
        qint64 position = patch.position;
        for (const QChar c : patch.inserted) {
            const auto [b, o] = locate(position);
            moveCaret(b, o);
            if (c == QLatin1Char('\n')) {
                controller.enter();
                lengths.insert(lengths.begin() + long(b) + 1, lengths[b] - o);
                lengths[b] = o;
            } else {
                controller.onInputText(editor::TextEditingValue{QString(c), {}, std::nullopt});
                ++lengths[b];
            }
            ++position;
        }
        tl.restart();
        controller.onLayoutBuild(view);
        controller.flushFrame();
        // The turn of the event loop the surface would get.
        QCoreApplication::sendPostedEvents();
        layoutTimes.push_back(ms(tl));
        times.push_back(ms(t));
        cpuTimes.push_back(cpuMs() - cpuStart);
        if (times.back() > 8)
            slowest.emplace_back(times.back(), lengths[locate(std::min<qint64>(patch.position, position)).first]);
    }

    QStringList lines;
    for (const auto &element : editor::yDocToPryxElements(*doc))
        lines << element->getText();
    const bool same = lines.join(QLatin1Char('\n')) == endContent;
    std::printf("controller replay: %zu keystrokes, %zu paragraphs, result %s\n", patches.size(), lengths.size(),
                same ? "equals endContent" : "DIFFERS from endContent");

    crdt::YDoc bare;
    auto text = bare.get<crdt::YText>(QStringLiteral("text"), [] { return std::make_shared<crdt::YText>(); });
    // Per patch only wall time: a CPU-clock read costs more than a patch.
    std::vector<double> bareTimes;
    bareTimes.reserve(patches.size());
    const double bareCpuStart = cpuMs();
    for (const Patch &patch : patches) {
        t.restart();
        if (patch.deleted > 0)
            text->remove(patch.position, patch.deleted);
        if (!patch.inserted.isEmpty())
            text->insert(patch.position, patch.inserted);
        bareTimes.push_back(ms(t));
    }
    const double bareCpuTotal = cpuMs() - bareCpuStart;
    report("controller keystroke (wall)", times);
    report("  of which layout (wall)", layoutTimes);
    report("controller keystroke (CPU)", cpuTimes);
    std::sort(slowest.begin(), slowest.end());
    std::printf("  keystrokes over 8 ms: %zu", slowest.size());
    if (!slowest.empty())
        std::printf(" (slowest %.1f ms in a paragraph of %lld chars)", slowest.back().first, slowest.back().second);
    std::printf("\n");
    report("bare YText patch (wall)", bareTimes);
    std::printf("  bare YText patches: CPU total %.1f ms\n", bareCpuTotal);
    double a = 0, b = 0;
    for (double v : times)
        a += v;
    for (double v : bareTimes)
        b += v;
    std::printf("  ratio controller / YText (wall): total %.1fx, median %.1fx, p99 %.1fx\n", a / b,
                median(times) / median(bareTimes), percentile(times, 0.99) / percentile(bareTimes, 0.99));
    double ca = 0;
    for (double v : cpuTimes)
        ca += v;
    std::printf("  ratio controller / YText (CPU):  total %.1fx\n", ca / bareCpuTotal);
}

// One key press and release with its text, then the paint a window would
// do for it, timed together: wall time and the thread's CPU time (which a
// loaded machine does not inflate).
std::pair<double, double> keyToPaint(QWidget &target, QWidget &painted, QChar c)
{
    QElapsedTimer t;
    t.start();
    const double cpuStart = cpuMs();
    const int key = c.isLetter() ? Qt::Key_A + (c.toLower().unicode() - 'a') : Qt::Key_Space;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(&target, &release);
    painted.repaint();
    QCoreApplication::sendPostedEvents();
    return {ms(t), cpuMs() - cpuStart};
}

struct KeyTimes
{
    std::vector<double> wall;
    std::vector<double> cpu;
    void add(std::pair<double, double> times)
    {
        wall.push_back(times.first);
        cpu.push_back(times.second);
    }
};

void keyBench(const QString &fullText, int keys)
{
    const QString text = fullText.left(100'000);
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    const QString typed = QStringLiteral("the quick brown fox jumps over the lazy dog ");
    std::printf("key to paint: %lld chars, %lld paragraphs, %d keys per run, a paint per key\n", qint64(text.size()),
                qint64(paragraphs.size()), keys);
    struct Place
    {
        const char *name;
        bool atEnd;
    };
    for (const Place place : {Place{"end", true}, Place{"middle", false}}) {
        std::vector<editor::PryxElementPtr> elements;
        for (const QString &p : paragraphs)
            elements.push_back(editor::PryxTextElement::make({.text = p}));
        auto doc = std::make_shared<crdt::YDoc>();
        crdt::AnyList maps;
        for (const auto &element : elements)
            maps.push_back(crdt::Any(element->getYMap()));
        doc->getArray()->insert(0, maps);
        editor::CopyService copies;
        editor::MemoryClipboard clipboard;
        editor::YsEditController controller(&copies, doc, nullptr, QMarginsF(20, 20, 20, 20), {}, &clipboard);
        controller.setShiftPressed([] { return false; });
        editor::EditSurface surface;
        surface.resize(viewWidth, viewHeight);
        surface.setController(&controller);
        surface.show();
        surface.setFocus(Qt::OtherFocusReason);
        QApplication::setActiveWindow(&surface);
        surface.repaint();
        QCoreApplication::processEvents();
        const size_t b = place.atEnd ? controller.blockManager().blocks.size() - 1
                                     : controller.blockManager().blocks.size() / 2;
        auto &block = *controller.blockManager().blocks[b];
        auto caret = block.getCursorPosition(editor::TextPosition{block.length()});
        caret.blockIndex = int(b);
        controller.updateCursor(caret, true, true);
        surface.repaint();
        QCoreApplication::processEvents();
        KeyTimes editorTimes;
        for (int i = 0; i < keys; ++i)
            editorTimes.add(keyToPaint(surface, surface, typed[i % typed.size()]));

        QTextEdit edit;
        edit.resize(viewWidth, viewHeight);
        QFont font;
        font.setPixelSize(16);
        edit.setFont(font);
        edit.setPlainText(QStringLiteral("日志\n") + text);
        edit.show();
        edit.setFocus(Qt::OtherFocusReason);
        QApplication::setActiveWindow(&edit);
        QTextCursor cursor(edit.document()->findBlockByNumber(int(b)));
        cursor.movePosition(QTextCursor::EndOfBlock);
        edit.setTextCursor(cursor);
        edit.ensureCursorVisible();
        edit.repaint();
        QCoreApplication::processEvents();
        KeyTimes editTimes;
        for (int i = 0; i < keys; ++i)
            editTimes.add(keyToPaint(*edit.viewport(), *edit.viewport(), typed[i % typed.size()]));
        std::printf(" at the %s:\n", place.name);
        report("editor key to paint (wall)", editorTimes.wall);
        report("QTextEdit key to paint (wall)", editTimes.wall);
        report("editor key to paint (CPU)", editorTimes.cpu);
        report("QTextEdit key to paint (CPU)", editTimes.cpu);
        std::printf("  ratio editor / QTextEdit: wall median %.2fx, p99 %.2fx; CPU median %.2fx, p99 %.2fx\n",
                    median(editorTimes.wall) / median(editTimes.wall),
                    percentile(editorTimes.wall, 0.99) / percentile(editTimes.wall, 0.99),
                    median(editorTimes.cpu) / median(editTimes.cpu),
                    percentile(editorTimes.cpu, 0.99) / percentile(editTimes.cpu, 0.99));
    }
}

// A note of a heading and one paragraph of `lines` short lines joined by
// single newlines, as a pasted log is, opened in a shown surface and typed into at its end,
// against a QTextEdit holding the same text in the same run: the opening to
// its first paint, Control+End to its paint (the end must then be in view),
// a key to its paint at the end, a frame with nothing changed (the caret's
// blink) and a round of the questions a screen reader asks of an idle editor.
struct LongBlockTimes
{
    double open = 0;
    double toEnd = 0;
    KeyTimes keys;
    KeyTimes line10;
    std::vector<double> frames;
    std::vector<double> accessible;
    double readThrough = 0;
    double readMb = 0;
    // The note page's save of the whole note after a key: the elements read from
    // the document, their stored JSON, and the search text (Markdown) of each.
    double saveRead = 0;
    double saveJson = 0;
    double saveMarkdown = 0;
    double savedMb = 0;
};

QString logLines(int lines)
{
    QStringList all;
    all.reserve(lines);
    for (int i = 0; i < lines; ++i)
        all << QStringLiteral("2024-05-01 12:%1:%2 INFO worker[%3] request %4 handled in %5 ms path=/api/v1/items/%6")
                   .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .arg(i % 16)
                   .arg(i)
                   .arg(i * 7 % 977)
                   .arg(i * 31 % 100003);
    return all.join(QLatin1Char('\n'));
}

std::vector<double> accessibleRounds(QWidget &widget, int rounds)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&widget);
        QAccessibleTextInterface *text = face ? face->textInterface() : nullptr;
        if (!text) {
            std::printf("  (no accessible text on %s)\n", widget.metaObject()->className());
            return {qQNaN()};
        }
        const int count = text->characterCount();
        const int caret = text->cursorPosition();
        text->characterRect(caret);
        text->text(std::max(0, caret - 80), caret);
        int start = 0;
        int end = 0;
        text->textAtOffset(std::max(0, caret - 1), QAccessible::LineBoundary, &start, &end);
        if (count <= 0 || end < start)
            std::printf("  (odd accessible answer: %d characters, line %d-%d)\n", count, start, end);
        times.push_back(ms(t));
    }
    return times;
}

void sendKey(QWidget &target, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(&target, &release);
}

void reportPair(const char *what, const KeyTimes &editor, const KeyTimes &edit)
{
    std::printf(" %s:\n", what);
    report("editor key to paint (wall)", editor.wall);
    report("QTextEdit key to paint (wall)", edit.wall);
    report("editor key to paint (CPU)", editor.cpu);
    report("QTextEdit key to paint (CPU)", edit.cpu);
    std::printf("  ratio editor / QTextEdit: wall median %.2fx, p99 %.2fx; CPU median %.2fx, p99 %.2fx\n",
                median(editor.wall) / median(edit.wall), percentile(editor.wall, 0.99) / percentile(edit.wall, 0.99),
                median(editor.cpu) / median(edit.cpu), percentile(editor.cpu, 0.99) / percentile(edit.cpu, 0.99));
}

// A note of a heading and `paragraphs` paragraphs of `lines` short lines
// each, joined by single newlines, as a pasted log is, opened in a shown
// surface and typed into, against a QTextEdit holding the same text in the
// same run: the opening to its first paint, Control+End to its paint (the
// end must then be in view), a key to its paint at the end and at the end of
// the last paragraph's line 10, a frame with nothing changed (the caret's
// blink) and a round of the questions a screen reader asks of an idle editor.
void longBlockBench(int lines, int keys, int paragraphs, bool oneLine = false)
{
    // One line: the log's lines joined by spaces, with no line break at all.
    const QString text = oneLine ? logLines(lines).replace(QLatin1Char('\n'), QLatin1Char(' ')) : logLines(lines);
    const QString typed = QStringLiteral("the quick brown fox jumps over the lazy dog ");
    std::printf("long block: %d paragraph(s) of %d lines, %lld chars each; %d keys at the end and at line 10, a "
                "paint per key\n",
                paragraphs, lines, qint64(text.size()), keys);
    const qint64 line10 = [&] {
        qint64 at = 0;
        for (int i = 0; i < 10; ++i)
            at = text.indexOf(QLatin1Char('\n'), at) + 1;
        return std::max<qint64>(0, at - 1);
    }();
    constexpr int frames = 20;
    constexpr int asked = 5;
    // The editor's run, left-aligned as a pasted log is, or with the paragraphs centred.
    const auto runEditor = [&](std::optional<QString> alignment) {
    LongBlockTimes editorTimes;
    {
        auto doc = std::make_shared<crdt::YDoc>();
        // A heading above the log, as a note has.
        crdt::AnyList maps{
            crdt::Any(editor::PryxTextElement::make({.text = QStringLiteral("日志"), .level = 2})->getYMap())};
        for (int i = 0; i < paragraphs; ++i)
            maps.push_back(crdt::Any(editor::PryxTextElement::make({.text = text, .alignment = alignment})->getYMap()));
        doc->getArray()->insert(0, maps);
        editor::CopyService copies;
        editor::MemoryClipboard clipboard;
        QElapsedTimer t;
        t.start();
        editor::YsEditController controller(&copies, doc, nullptr, QMarginsF(20, 20, 20, 20), {}, &clipboard);
        controller.setShiftPressed([] { return false; });
        editor::EditSurface surface;
        surface.resize(viewWidth, viewHeight);
        surface.setController(&controller);
        surface.show();
        surface.setFocus(Qt::OtherFocusReason);
        QApplication::setActiveWindow(&surface);
        surface.repaint();
        editorTimes.open = ms(t);
        QCoreApplication::processEvents();
        t.restart();
        sendKey(surface, Qt::Key_End, Qt::ControlModifier);
        surface.repaint();
        QCoreApplication::sendPostedEvents();
        editorTimes.toEnd = ms(t);
        const auto &caret = controller.cursorState().cursorPosition();
        const auto &blocks = controller.blockManager().blocks;
        const bool atEnd = caret && caret->textPosition && caret->blockIndex == int(blocks.size()) - 1
                           && caret->textPosition->offset == blocks.back()->length();
        const auto shown = surface.caretRectInView();
        if (!atEnd || !shown || !QRectF(surface.rect()).contains(*shown))
            std::printf("  Control+End did not bring the end into view (caret at the end %s, shown %s at %.1f-%.1f)\n",
                        atEnd ? "yes" : "no", shown ? "yes" : "no", shown ? shown->top() : 0.0,
                        shown ? shown->bottom() : 0.0);
        qint64 typedFrom = blocks.back()->length();
        for (int i = 0; i < keys; ++i)
            editorTimes.keys.add(keyToPaint(surface, surface, typed[i % typed.size()]));
        if (blocks.back()->length() != typedFrom + keys)
            std::printf("  %lld of %d typed keys landed\n", blocks.back()->length() - typedFrom, keys);
        for (int i = 0; i < frames; ++i) {
            t.restart();
            surface.repaint();
            editorTimes.frames.push_back(ms(t));
        }
        editorTimes.accessible = accessibleRounds(surface, asked);
        // Read through: the view scrolls to 200 places down the document, a paint at
        // each; what that leaves in memory.
        editor::test::resetPeakResident();
        const double before = editor::test::residentMb();
        t.restart();
        const double contentHeight = controller.blockManager().height();
        for (int jump = 0; jump <= 200; ++jump) {
            controller.scrollVertical(std::max(0.0, contentHeight * jump / 200 - viewHeight)
                                      - controller.scrollOffset());
            surface.repaint();
        }
        editorTimes.readThrough = ms(t);
        editorTimes.readMb = editor::test::residentMb() - before;
        auto at10 = blocks.back()->getCursorPosition(editor::TextPosition{line10});
        at10.blockIndex = int(blocks.size()) - 1;
        controller.updateCursor(at10, true, true);
        surface.repaint();
        QCoreApplication::processEvents();
        typedFrom = blocks.back()->length();
        for (int i = 0; i < keys; ++i)
            editorTimes.line10.add(keyToPaint(surface, surface, typed[i % typed.size()]));
        if (blocks.back()->length() != typedFrom + keys)
            std::printf("  %lld of %d keys typed at line 10 landed\n", blocks.back()->length() - typedFrom, keys);
        t.restart();
        const std::vector<editor::PryxElementPtr> elements = editor::yDocToPryxElements(*doc);
        editorTimes.saveRead = ms(t);
        t.restart();
        auto list = decltype(elements.front()->toJson())::array();
        for (const auto &element : elements)
            list.push_back(element->toJson());
        const std::string json = list.dump();
        editorTimes.saveJson = ms(t);
        editorTimes.savedMb = double(json.size()) / (1 << 20);
        t.restart();
        editor::MarkdownOptions searchForm;
        searchForm.escapeText = false;
        QString markdown;
        for (const auto &element : elements)
            markdown += element->getMarkDown(searchForm) + QLatin1Char('\n');
        editorTimes.saveMarkdown = ms(t);
    }
    return editorTimes;
    };
    const LongBlockTimes editorTimes = runEditor(std::nullopt);
    if (oneLine) {
        // QTextEdit lays out a line of tens of MB whole; only the editor runs.
        const LongBlockTimes one = runEditor(std::nullopt);
        std::printf("  open to first paint %.1f ms, Control+End to paint %.1f ms\n", one.open, one.toEnd);
        report("key to paint at the end (wall)", one.keys.wall);
        report("key to paint near the start (wall)", one.line10.wall);
        report("idle frame", one.frames);
        return;
    }
    const LongBlockTimes centred = runEditor(QStringLiteral("center"));
    LongBlockTimes editTimes;
    {
        QString all = QStringLiteral("日志");
        for (int i = 0; i < paragraphs; ++i)
            all += QLatin1Char('\n') + text;
        QElapsedTimer t;
        t.start();
        QTextEdit edit;
        edit.resize(viewWidth, viewHeight);
        QFont font;
        font.setPixelSize(16);
        edit.setFont(font);
        edit.setPlainText(all);
        edit.show();
        edit.setFocus(Qt::OtherFocusReason);
        QApplication::setActiveWindow(&edit);
        edit.viewport()->repaint();
        editTimes.open = ms(t);
        QCoreApplication::processEvents();
        t.restart();
        sendKey(edit, Qt::Key_End, Qt::ControlModifier);
        edit.viewport()->repaint();
        QCoreApplication::sendPostedEvents();
        editTimes.toEnd = ms(t);
        for (int i = 0; i < keys; ++i)
            editTimes.keys.add(keyToPaint(*edit.viewport(), *edit.viewport(), typed[i % typed.size()]));
        for (int i = 0; i < frames; ++i) {
            t.restart();
            edit.viewport()->repaint();
            editTimes.frames.push_back(ms(t));
        }
        editTimes.accessible = accessibleRounds(edit, asked);
        QTextCursor cursor(edit.document()->findBlockByNumber(edit.document()->blockCount() - lines + 9));
        cursor.movePosition(QTextCursor::EndOfBlock);
        edit.setTextCursor(cursor);
        edit.ensureCursorVisible();
        edit.viewport()->repaint();
        QCoreApplication::processEvents();
        for (int i = 0; i < keys; ++i)
            editTimes.line10.add(keyToPaint(*edit.viewport(), *edit.viewport(), typed[i % typed.size()]));
    }
    std::printf("  open to first paint: editor %.1f ms, QTextEdit %.1f ms (%.2fx)\n", editorTimes.open, editTimes.open,
                editorTimes.open / editTimes.open);
    std::printf("  Control+End to paint: editor %.1f ms, QTextEdit %.1f ms\n", editorTimes.toEnd, editTimes.toEnd);
    reportPair("at the end", editorTimes.keys, editTimes.keys);
    reportPair("at the end of line 10 of the last paragraph", editorTimes.line10, editTimes.line10);
    report("editor idle frame", editorTimes.frames);
    report("QTextEdit idle frame", editTimes.frames);
    report("editor accessible round", editorTimes.accessible);
    report("QTextEdit accessible round", editTimes.accessible);
    std::printf("  editor read through in 200 jumps: %.0f ms, %.1f MB more resident\n", editorTimes.readThrough,
                editorTimes.readMb);
    std::printf("  the page's save of the whole note (%.1f MiB of JSON): elements read %.0f ms, JSON %.0f ms, "
                "search text %.0f ms\n",
                editorTimes.savedMb, editorTimes.saveRead, editorTimes.saveJson, editorTimes.saveMarkdown);
    std::printf(" centred:\n  open to first paint %.1f ms, Control+End to paint %.1f ms\n", centred.open,
                centred.toEnd);
    report("centred key to paint at the end (wall)", centred.keys.wall);
    report("centred key to paint at line 10 (wall)", centred.line10.wall);
    report("centred idle frame", centred.frames);
}

// The bare parse of the same bytes in the same run: gumbo for HTML, cmark-gfm
// with the table extension for Markdown; process CPU ms, median of three.
double bareParseMs(const QByteArray &utf8, bool markdown)
{
    std::vector<double> times;
    for (int round = 0; round < 3; ++round) {
        const double start = processCpuMs();
        if (markdown) {
            cmark_gfm_core_extensions_ensure_registered();
            cmark_parser *parser = cmark_parser_new(CMARK_OPT_DEFAULT);
            if (cmark_syntax_extension *table = cmark_find_syntax_extension("table"))
                cmark_parser_attach_syntax_extension(parser, table);
            cmark_parser_feed(parser, utf8.constData(), size_t(utf8.size()));
            cmark_node_free(cmark_parser_finish(parser));
            cmark_parser_free(parser);
        } else {
            GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(),
                                                           size_t(utf8.size()));
            gumbo_destroy_output(&kGumboDefaultOptions, output);
        }
        times.push_back(processCpuMs() - start);
    }
    return median(times);
}

QString markdownTable(int rows, int columns)
{
    const QString head = QStringLiteral("|") + editor::test::repeated(QStringLiteral(" a |"), columns) + u'\n'
                         + QStringLiteral("|") + editor::test::repeated(QStringLiteral("---|"), columns) + u'\n';
    const QString row = QStringLiteral("|") + editor::test::repeated(QStringLiteral(" 1 |"), columns) + u'\n';
    return head + editor::test::repeated(row, rows) + QStringLiteral("\n最后一段\n");
}

class NoAssets final : public editor::ZoltAssetsImporter
{
public:
    QCoro::Task<std::optional<editor::AssetFileInfo>> getFileInfo(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QByteArray>> readFile(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> downloadFile(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<editor::AssetFileInfo>> copyFile(QString) override { co_return std::nullopt; }
};

struct ImportCost
{
    double seconds = qQNaN();
    double peakMb = qQNaN();
};

// The HTML import alone, up to the blocks the paste inserts:
// process CPU seconds, so the paste's own cost past it shows, and the
// resident peak while it runs and holds its elements.
ImportCost importCost(const QString &html)
{
    NoAssets assets;
    editor::CopyService copies;
    editor::test::resetPeakResident();
    const double before = editor::test::residentMb();
    const double start = processCpuMs();
    const editor::PastedBlocks blocks = QCoro::waitFor(editor::parseHtmlPasteBlocks(copies, assets, html));
    return {(processCpuMs() - start) / 1000, editor::test::peakResidentMb() - before};
}

// Heap bytes in use, in MB: unlike resident memory, without the freed pages
// and the fragmentation. The small-record pool's slabs count whole.
double heapInUseMb()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd + crdt::SmallPool::heldBytes()) / (1 << 20);
}

struct PasteCase
{
    const char *name;
    bool markdown;
    std::function<QString()> input;
    // gumbo alone spends minutes and gigabytes on 100,000 open elements or a
    // 50 MB text: the import bounds both before it parses, so no bare parse
    // is timed for those.
    bool bare = true;
};

void pasteBench(int only)
{
    using editor::test::repeated;
    // clang-format off
    const PasteCase cases[] = {
        {"1 MB of HTML paragraphs", false, []() -> QString { return editor::test::paragraphsHtml(1 << 20); }},
        {"10 MB of HTML paragraphs", false, []() -> QString { return editor::test::paragraphsHtml(10 << 20); }},
        {"a 1,000 x 100 HTML table", false, []() -> QString { return editor::test::tableHtml(1000, 100); }},
        {"a 100 x 5,000 Markdown table", true, []() -> QString { return markdownTable(100, 5000); }},
        {"a 20 x 5,000 HTML table", false, []() -> QString { return editor::test::tableHtml(20, 5000); }},
        {"one 50 MB HTML line", false,
         []() -> QString {
             return QStringLiteral("<p>") + QString(qsizetype(50) << 20, QChar(u'x'))
                    + QStringLiteral("</p><p>最后一段</p>");
         },
         false},
        {"div nested 100,000 deep", false,
         []() -> QString {
             return repeated(QStringLiteral("<div>"), 100'000) + QStringLiteral("最深处")
                    + repeated(QStringLiteral("</div>"), 100'000);
         },
         false},
        {"10 MB of unclosed spans", false,
         []() -> QString { return repeated(QStringLiteral("<span>字"), (10 << 20) / 9); }, false},
    };
    // clang-format on
    std::printf("  %-30s %9s %8s %8s %8s %9s %8s %7s %7s %9s %8s %7s %7s %8s\n", "case", "input MB", "wall s", "CPU s",
                "bare s", "CPU/bare", "import s", "imp MB", "peak MB", "peak/input", "blocks", "kept MB", "read MB",
                "frame ms");
    for (int i = 0; i < int(std::size(cases)); ++i) {
        if (only >= 0 && i != only)
            continue;
        const PasteCase &pasted = cases[i];
        const QString input = pasted.input();
        const QByteArray utf8 = input.toUtf8();
        const double inputMb = double(utf8.size()) / (1 << 20);
        const double bare = pasted.bare ? bareParseMs(utf8, pasted.markdown) / 1000 : qQNaN();
        const ImportCost import = pasted.markdown ? ImportCost{} : importCost(input);
        auto doc = editor::jsonToYDoc(QStringLiteral("[]"));
        editor::CopyService copies;
        editor::MemoryClipboard clipboard;
        if (pasted.markdown) {
            clipboard.textValue = input;
        } else {
            clipboard.htmlValue = input;
            clipboard.textValue = QStringLiteral("x");
        }
        auto controller = std::make_unique<editor::YsEditController>(&copies, doc, nullptr, QMarginsF(20, 20, 20, 20),
                                                                     editor::EditControllerOptions{}, &clipboard);
        controller->setShiftPressed([] { return false; });
        QStringList toasts;
        controller->setToastSink([&](const QString &text) { toasts << text; });
        editor::EditSurface surface;
        surface.resize(viewWidth, viewHeight);
        surface.setController(controller.get());
        surface.show();
        controller->onLayoutBuild(QSizeF(viewWidth, viewHeight));
        controller->flushFrame();
        auto &block = *controller->blockManager().blocks.front();
        auto caret = block.getCursorPosition(editor::TextPosition{0});
        caret.blockIndex = 0;
        controller->updateCursor(caret, true, true);
        // Freed heap goes back first, so each case's peak is its own.
        editor::test::resetPeakResident();
        const double before = editor::test::residentMb();
        const double heapBefore = heapInUseMb();
        const double cpuBefore = processCpuMs();
        QElapsedTimer t;
        t.start();
        bool done = false;
        [](editor::YsEditController &c, bool markdown, bool &finished) -> QCoro::Task<void> {
            co_await c.paste({.pasteMarkdown = markdown});
            finished = true;
        }(*controller, pasted.markdown, done);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        controller->onLayoutBuild(QSizeF(viewWidth, viewHeight));
        controller->flushFrame();
        surface.repaint();
        const double seconds = ms(t) / 1000;
        const double cpuSeconds = (processCpuMs() - cpuBefore) / 1000;
        const double peak = editor::test::peakResidentMb() - before;
        // What the document keeps: its shared-text items, their block records
        // and the blocks with their elements, without freed pages.
        const double kept = heapInUseMb() - heapBefore;
        // Then the view scrolls to 200 places down the document, painting
        // each: what the document keeps once read through.
        const double contentHeight = controller->blockManager().height();
        for (int jump = 1; jump <= 200; ++jump) {
            controller->scrollVertical(std::max(0.0, contentHeight * jump / 200 - viewHeight)
                                       - controller->scrollOffset());
            surface.repaint();
        }
        const double read = heapInUseMb() - heapBefore;
        // A frame there with nothing changed: layout and paint.
        QElapsedTimer frames;
        frames.start();
        for (int frame = 0; frame < 20; ++frame) {
            controller->onLayoutBuild(QSizeF(viewWidth, viewHeight));
            surface.repaint();
        }
        const double frameMs = ms(frames) / 20;
        std::printf("  %-30s %9.1f %8.2f %8.2f %8.3f %8.1fx %8.2f %7.0f %7.0f %9.1fx %8zu %7.0f %7.0f %8.2f\n",
                    pasted.name, inputMb, seconds, cpuSeconds, bare, cpuSeconds / bare, import.seconds, import.peakMb,
                    peak, peak / inputMb, controller->blockManager().blocks.size(), kept, read, frameMs);
        for (const QString &toast : toasts)
            std::printf("    toast: %s\n", qPrintable(toast));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--long-block") {
        longBlockBench(argc > 2 ? QByteArray(argv[2]).toInt() : 40'000, argc > 3 ? QByteArray(argv[3]).toInt() : 200,
                       argc > 4 ? QByteArray(argv[4]).toInt() : 1);
        return 0;
    }
    if (argc > 1 && QByteArray(argv[1]) == "--long-line") {
        longBlockBench(argc > 2 ? QByteArray(argv[2]).toInt() : 220'000, argc > 3 ? QByteArray(argv[3]).toInt() : 20, 1,
                       true);
        return 0;
    }
    if (argc > 1 && QByteArray(argv[1]) == "--paste") {
        pasteBench(argc > 2 ? QByteArray(argv[2]).toInt() : -1);
        return 0;
    }
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : qEnvironmentVariable("TAVRIO_SOURCE_DIR", QStringLiteral("."))
                                          + QStringLiteral("/../shared/bench/editing-traces");
    const std::string raw = gunzip(folder + QStringLiteral("/automerge-paper.json.gz"));
    if (raw.empty()) {
        std::fprintf(stderr, "cannot read automerge-paper.json.gz in %s\n", qPrintable(folder));
        return 1;
    }
    const auto trace = nlohmann::json::parse(raw);
    const QString text = QString::fromStdString(trace.at("endContent").get<std::string>());
    std::vector<Patch> patches;
    for (const auto &txn : trace.at("txns"))
        for (const auto &p : txn.at("patches"))
            patches.push_back(Patch{p.at(0).get<qint64>(), p.at(1).get<qint64>(),
                                    QString::fromStdString(p.at(2).get<std::string>())});
    if (argc > 3)
        patches.resize(std::min(patches.size(), size_t(QByteArray(argv[3]).toLongLong())));
    if (argc > 2 && QByteArray(argv[2]) == "--keys") {
        keyBench(text, argc > 3 ? QByteArray(argv[3]).toInt() : 2000);
        return 0;
    }
    if (argc > 2 && QByteArray(argv[2]) == "--replay-only") {
        replayTrace(patches, text);
        return 0;
    }
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    std::printf("text: %lld chars, %lld paragraphs\n", qint64(text.size()), qint64(paragraphs.size()));

    std::vector<double> fullLayout, viewportPaint, keystroke, docLayout, docKeystroke;
    for (int round = 0; round < rounds; ++round) {
        editor::EditSurface surface;
        surface.resize(viewWidth, viewHeight);
        std::vector<editor::PryxElementPtr> elements;
        elements.reserve(size_t(paragraphs.size()));
        for (const QString &p : paragraphs)
            elements.push_back(editor::PryxTextElement::make({.text = p}));
        surface.setElements(elements);
        const QSizeF size(viewWidth - surface.contentPadding.left() - surface.contentPadding.right(), 1.5 * viewHeight);
        auto &manager = surface.manager;
        const int count = int(manager.blocks.size());

        QElapsedTimer t;
        t.start();
        manager.layoutBlockRange(0, count - 1, size);
        fullLayout.push_back(ms(t));

        QImage frame(viewWidth, viewHeight, QImage::Format_ARGB32_Premultiplied);
        surface.scroll = manager.blocks[size_t(count / 2)]->top;
        t.restart();
        surface.render(&frame);
        viewportPaint.push_back(ms(t));

        // A keystroke in the middle paragraph: edit, relayout that block and
        // restack everything below it.
        const int k = count / 2;
        auto &block = dynamic_cast<editor::TextBlock &>(*manager.blocks[size_t(k)]);
        t.restart();
        block.textElement->insertElement(0, editor::PryxTextElement({.text = QStringLiteral("x")}));
        block.needLayout = true;
        manager.layoutBlockRange(k, k, size);
        keystroke.push_back(ms(t));

        QTextDocument doc;
        QFont font;
        font.setPixelSize(16);
        doc.setDefaultFont(font);
        t.restart();
        doc.setPlainText(text);
        doc.setTextWidth(size.width());
        const double docHeight = doc.documentLayout()->documentSize().height();
        docLayout.push_back(ms(t));
        QTextCursor cursor(doc.findBlockByNumber(k));
        t.restart();
        cursor.insertText(QStringLiteral("x"));
        const double after = doc.documentLayout()->documentSize().height();
        docKeystroke.push_back(ms(t));
        if (round == 0)
            std::printf("content height: blocks %.0f px, QTextDocument %.0f → %.0f px\n", manager.height(), docHeight,
                        after);
    }
    std::printf("median of %d rounds\n", rounds);
    std::printf("  blocks: full layout          %9.2f ms\n", median(fullLayout));
    std::printf("  blocks: paint one viewport   %9.2f ms\n", median(viewportPaint));
    std::printf("  blocks: keystroke relayout   %9.3f ms\n", median(keystroke));
    std::printf("  QTextDocument: full layout   %9.2f ms\n", median(docLayout));
    std::printf("  QTextDocument: keystroke     %9.3f ms\n", median(docKeystroke));
    replayTrace(patches, text);
    return 0;
}
