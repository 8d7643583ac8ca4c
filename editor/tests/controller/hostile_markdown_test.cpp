#include "editor/tests/controller/hostile_input.h"

namespace editor {
namespace {

using test::HostileRow;
using test::markdownTable;
using test::nestedRuns;
using test::repeated;
using test::Source;

const HostileRow markdownAndStoredRows[] = {
    // A paragraph shows one level of runs; the levels below it load without
    // a crash and are not shown, as before.
    {"runs stored 20,000 deep", Source::stored, [] { return nestedRuns(20'000); }, 10, 400, "层", nullptr},
    {"runs stored 100,000 deep", Source::stored, [] { return nestedRuns(100'000); }, 30, 1000, "层", nullptr},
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

TEST(HostileInput, EachMarkdownPasteOrStoredDocumentStaysWithinItsTimeAndMemory)
{
    test::expectHostileRowsWithinBounds(markdownAndStoredRows);
}

} // namespace
} // namespace editor
