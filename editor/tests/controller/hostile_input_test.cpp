#include "editor/tests/controller/hostile_input.h"

#include "crdt/utils/small_pool.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace editor {
namespace {

using test::ControllerFixture;
using test::HostileRow;
using test::nestedHtml;
using test::paragraphsHtml;
using test::repeated;
using test::Source;
using test::tableHtml;

const HostileRow htmlRows[] = {
    // A pasted paragraph costs some 180 bytes per byte of HTML once in the
    // document; a paste that copied its change list per block took minutes.
    {"1 MB of HTML", Source::html, [] { return paragraphsHtml(1 << 20); }, 5, 400, "最后一段", nullptr},
    {"4 MB of HTML", Source::html, [] { return paragraphsHtml(4 << 20); }, 20, 1400, "最后一段", nullptr},
    {"a 1000 x 100 HTML table", Source::html, [] { return tableHtml(1000, 100); }, 8, 900, "最后一段",
     "只导入了前 200 行、100 列"},
    {"div nested 8,000 deep", Source::html,
     [] { return nestedHtml(QStringLiteral("<div>"), QStringLiteral("</div>"), 8000); }, 5, 300, "最深处", nullptr},
    {"div nested 100,000 deep", Source::html,
     [] { return nestedHtml(QStringLiteral("<div>"), QStringLiteral("</div>"), 100'000); }, 30, 500, "最深处", nullptr},
    {"100,000 unclosed spans", Source::html, [] { return repeated(QStringLiteral("<span>字"), 100'000); }, 30, 500,
     "字字字", nullptr},
    // Past the bounds the paste keeps the start and says what it left out.
    {"one 50 MB HTML line", Source::html,
     []() -> QString { return "<p>" + repeated(QStringLiteral("长"), 50 << 20) + "</p><p>最后一段</p>"; }, 20, 600,
     "最后一段", "超出的部分未导入"},
    {"10 MB of unclosed spans", Source::html, [] { return repeated(QStringLiteral("<span>字"), (10 << 20) / 9); }, 30,
     600, "字字字", "更深的格式未导入"},
    {"div nested 100,000 deep, told", Source::html,
     [] { return nestedHtml(QStringLiteral("<div>"), QStringLiteral("</div>"), 100'000); }, 30, 500, "最深处",
     "更深的格式未导入"},
    {"a 20 x 5,000 HTML table", Source::html, [] { return tableHtml(20, 5000); }, 30, 900, "最后一段",
     "只导入了前 20 行、200 列"},
};

TEST(HostileInput, EachHtmlPasteStaysWithinItsTimeAndMemory)
{
    test::expectHostileRowsWithinBounds(htmlRows);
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
