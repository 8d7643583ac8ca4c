#include "editor/tests/controller/controller_fixture.h"

#include "crdt/utils/small_pool.h"
#include "editor/commons/util/markdown/markdown.h"
#include "editor/tests/large_paste.h"
#include "editor/tests/memory_probe.h"

#include <QElapsedTimer>

#include <ctime>
#include <functional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace editor {
namespace {

using test::ControllerFixture;
using test::paragraphsHtml;
using test::repeated;
using test::tableHtml;

QString nestedHtml(const QString &open, const QString &close, int depth)
{
    return repeated(open, depth) + QStringLiteral("最深处") + repeated(close, depth)
           + QStringLiteral("<p>最后一段</p>");
}

QString nestedRuns(int depth)
{
    QString out = QStringLiteral(R"([{"type":"text","level":0,"children":[)");
    for (int i = 0; i < depth; ++i)
        out += QStringLiteral(R"({"type":"text","level":0,"text":"层","children":[)");
    out += QStringLiteral(R"({"type":"text","level":0,"text":"最深处"})");
    for (int i = 0; i < depth; ++i)
        out += QStringLiteral("]}");
    return out + QStringLiteral("]}]");
}

QString markdownTable(int rows, int columns)
{
    QString out = QStringLiteral("|") + repeated(QStringLiteral(" a |"), columns) + u'\n';
    out += QStringLiteral("|") + repeated(QStringLiteral("---|"), columns) + u'\n';
    const QString row = QStringLiteral("|") + repeated(QStringLiteral(" 1 |"), columns) + u'\n';
    return out + repeated(row, rows) + QStringLiteral("\n最后一段\n");
}

// The processor time of every thread of this process: what the work costs,
// however long other processes on a busy machine keep it waiting.
double processCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

enum class Source { html, markdown, stored };

struct HostileRow
{
    const char *name;
    Source source;
    std::function<QString()> input;
    // Processor seconds: generous, far below what the faults took.
    double maxSeconds;
    double maxMb;
    // Text the document must hold afterwards, and a message shown, if any.
    const char *kept;
    const char *message;
};

const HostileRow hostileRows[] = {
    // A pasted paragraph costs some 180 bytes per byte of HTML once in the
    // document; a paste that copied its change list per block took minutes.
    {"1 MB of HTML", Source::html, [] { return paragraphsHtml(1 << 20); }, 5, 400, "最后一段", nullptr},
    {"4 MB of HTML", Source::html, [] { return paragraphsHtml(4 << 20); }, 20, 1400, "最后一段", nullptr},
    {"a 1000 x 100 HTML table", Source::html, [] { return tableHtml(1000, 100); }, 8, 900, "最后一段", nullptr},
    {"div nested 8,000 deep", Source::html,
     [] { return nestedHtml(QStringLiteral("<div>"), QStringLiteral("</div>"), 8000); }, 5, 300, "最深处", nullptr},
    {"div nested 100,000 deep", Source::html,
     [] { return nestedHtml(QStringLiteral("<div>"), QStringLiteral("</div>"), 100'000); }, 30, 500, "最深处", nullptr},
    {"100,000 unclosed spans", Source::html, [] { return repeated(QStringLiteral("<span>字"), 100'000); }, 30, 500,
     "字字字", nullptr},
    // A paragraph shows one level of runs; the levels below it load without
    // a crash and are not shown, as before.
    {"runs stored 20,000 deep", Source::stored, [] { return nestedRuns(20'000); }, 10, 400, "层", nullptr},
    {"runs stored 100,000 deep", Source::stored, [] { return nestedRuns(100'000); }, 30, 1000, "层", nullptr},
    // Past the bounds the paste keeps the start and says what it left out.
    {"one 50 MB HTML line", Source::html,
     []() -> QString { return "<p>" + repeated(QStringLiteral("长"), 50 << 20) + "</p><p>最后一段</p>"; }, 20, 600,
     "最后一段", "超出的部分未导入"},
    {"10 MB of unclosed spans", Source::html, [] { return repeated(QStringLiteral("<span>字"), (10 << 20) / 9); }, 30,
     600, "字字字", "更深的格式未导入"},
    {"div nested 100,000 deep, told", Source::html,
     [] { return nestedHtml(QStringLiteral("<div>"), QStringLiteral("</div>"), 100'000); }, 30, 500, "最深处",
     "更深的格式未导入"},
    {"a 20 x 5,000 HTML table", Source::html, [] { return tableHtml(20, 5000); }, 30, 900, "最后一段", nullptr},
    {"one 50 MB Markdown line", Source::markdown,
     []() -> QString { return repeated(QStringLiteral("长"), 50 << 20) + QStringLiteral("\n\n最后一段\n"); }, 20, 400,
     "最后一段", "超出的部分未导入"},
    {"Markdown quotes nested 99,000 deep", Source::markdown,
     []() -> QString { return repeated(QStringLiteral(">"), 99'000) + QStringLiteral(" 最深处\n\n最后一段\n"); }, 10,
     300, "最深处", nullptr},
    {"Markdown emphasis nested 20,000 deep", Source::markdown,
     []() -> QString {
         return repeated(QStringLiteral("*a "), 20'000) + QStringLiteral("最深处")
                + repeated(QStringLiteral(" a*"), 20'000) + QStringLiteral("\n\n最后一段\n");
     },
     10, 300, "最深处", nullptr},
    // Every cell is a text document of its own (some 20 KB each).
    {"a 5,000 x 200 Markdown table", Source::markdown, [] { return markdownTable(5000, 200); }, 30, 800, "最后一段",
     "只导入了前 100 行、200 列"},
    // Rows of 5,000 cells are cut before the parse, and the toast still counts them all.
    {"a 100 x 5,000 Markdown table", Source::markdown, [] { return markdownTable(100, 5000); }, 30, 800, "最后一段",
     "表格有 101 行、5000 列"},
};

TEST(HostileInput, EachPasteOrStoredDocumentStaysWithinItsTimeAndMemory)
{
    for (const auto &row : hostileRows) {
        SCOPED_TRACE(row.name);
        const QString input = row.input();
        QElapsedTimer clock;
        double cpuStart = 0;
        double baseline = 0;
        std::unique_ptr<ControllerFixture> f;
        QStringList toasts;
        if (row.source == Source::stored) {
            test::resetPeakResident();
            baseline = test::residentMb();
            clock.start();
            cpuStart = processCpuSeconds();
            f = std::make_unique<ControllerFixture>(input);
        } else {
            f = std::make_unique<ControllerFixture>(QStringLiteral("[]"));
            f->controller.setToastSink([&](const QString &text) { toasts << text; });
            f->caret(0, 0);
            f->clipboard.textValue = input;
            if (row.source == Source::html)
                f->clipboard.htmlValue = input;
            test::resetPeakResident();
            baseline = test::residentMb();
            clock.start();
            cpuStart = processCpuSeconds();
            f->paste({.pasteMarkdown = row.source == Source::markdown});
            f->frame();
        }
        const double cpuSeconds = processCpuSeconds() - cpuStart;
        const double seconds = clock.elapsed() / 1000.0;
        const double mb = test::peakResidentMb() - baseline;
        std::printf("%-40s %7.2f s %7.2f s cpu %8.1f MB\n", row.name, seconds, cpuSeconds, mb);
        EXPECT_LT(cpuSeconds, row.maxSeconds);
        EXPECT_LT(mb, row.maxMb);
        QString text;
        for (const auto &block : f->controller.blockManager().blocks)
            text += block->element()->getText();
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.kept))) << text.left(200).toStdString();
        if (row.message) {
            ASSERT_FALSE(toasts.isEmpty());
            EXPECT_TRUE(toasts.join(u'\n').contains(QString::fromUtf8(row.message)))
                << toasts.join(u'\n').toStdString();
        }
    }
}

#ifdef __GLIBC__
// The small-record pool's slabs count whole: the document's items live there.
double heapInUseMb()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd + crdt::SmallPool::heldBytes()) / (1 << 20);
}

// The import runs on a worker whose allocator arena this thread does not
// use: once the document holds the paste, what the import freed there goes
// back, so the paste adds about the heap the document holds, not that plus
// pages pinned by document chunks scattered through the worker's arena.
TEST(HostileInput, ALargePasteKeepsNoMoreResidentThanItsDocumentHeap)
{
    ControllerFixture f(QStringLiteral("[]"));
    f.caret(0, 0);
    f.clipboard.textValue = QStringLiteral("x");
    f.clipboard.htmlValue = paragraphsHtml(4 << 20);
    test::resetPeakResident();
    const double resident = test::residentMb();
    const double heap = heapInUseMb();
    f.paste();
    f.frame();
    releaseFreedHeap();
    const double keptHeap = heapInUseMb() - heap;
    const double keptResident = test::residentMb() - resident;
    std::printf("kept heap %.1f MB, resident %.1f MB\n", keptHeap, keptResident);
    ASSERT_GT(f.controller.blockManager().blocks.size(), size_t(100'000));
    EXPECT_GT(keptHeap, 100);
    EXPECT_LT(keptResident, keptHeap * 1.1 + 20);
}
#endif

} // namespace
} // namespace editor
