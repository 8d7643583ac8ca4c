#include "editor/block/element/pryx_code_element.h"
#include "editor/block/element/pryx_table_element.h"
#include "editor/commons/util/markdown/markdown.h"
#include "editor/commons/util/markdown/wide_table_rows.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "editor/tests/commons/fake_importer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocumentFragment>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.left(300).toStdString() << (s.size() > 300 ? "…" : "") << '"';
}

namespace editor::test {
namespace {

// Where two long texts part, with a little around it.
std::string firstDifference(const std::string &a, const std::string &b)
{
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    if (at == a.size() && at == b.size())
        return {};
    const size_t from = at > 80 ? at - 80 : 0;
    return "at " + std::to_string(at) + ": …" + a.substr(from, 200) + "\n   against …" + b.substr(from, 200);
}

struct Imported
{
    std::vector<PryxElementPtr> elements;
    QStringList cuts;
};

Imported import(const QString &markdown)
{
    base::test::TempHome home;
    FakeImporter assets(home.path());
    Imported out;
    out.elements = base::test::wait(parseMarkdown(assets, markdown, {}, HtmlOrigin::user(), &out.cuts));
    return out;
}

// A table line of `cells` cells, each given by `cell(c)` (from 0).
QString tableLine(qint64 cells, const std::function<QString(qint64)> &cell, const QString &prefix = {})
{
    QString line = prefix + u'|';
    for (qint64 c = 0; c < cells; ++c)
        line += u' ' + cell(c) + QStringLiteral(" |");
    return line;
}

QString delimiterCell(qint64 c)
{
    static const QString kinds[] = {QStringLiteral("---"), QStringLiteral(":--"), QStringLiteral(":-:"),
                                    QStringLiteral("--:")};
    return kinds[c % 4];
}

// Cells with what splits or joins them: escaped pipes (also after a
// backslash), code spans, emphasis, links and autolinks.
QString bodyCell(qint64 row, qint64 c)
{
    switch (c % 7) {
    case 0: return QStringLiteral("r%1c%2").arg(row).arg(c);
    case 1: return QStringLiteral("a\\|b%1").arg(c);
    case 2: return QStringLiteral("`co\\|de` %1").arg(c);
    case 3: return QStringLiteral("*em* **%1**").arg(c);
    case 4: return QStringLiteral("[l](http://x/%1)").arg(c);
    case 5: return QStringLiteral("x\\\\|y");
    default: return QStringLiteral("www.example.com/%1 ~~s~~").arg(c);
    }
}

// A table of `columns` columns: a header, the delimiter row, and rows of
// every length around it (short, exact, longer), each cut to `keep` cells.
QString wideTable(qint64 columns, qint64 keep, const QString &prefix = {})
{
    const qint64 lengths[] = {columns, columns, 3, columns + 40, columns - 1, columns};
    QString out = tableLine(
                      std::min(columns, keep), [](qint64 c) { return QStringLiteral("h%1").arg(c); }, prefix)
                  + u'\n' + tableLine(std::min(columns, keep), delimiterCell, prefix) + u'\n';
    qint64 row = 0;
    for (const qint64 length : lengths) {
        QString line = tableLine(std::min(length, keep), [row](qint64 c) { return bodyCell(row, c); });
        // The last row has neither a leading nor a trailing pipe.
        if (row == qint64(std::size(lengths)) - 1)
            line = line.mid(1).chopped(2);
        out += prefix + line + u'\n';
        ++row;
    }
    return out;
}

std::shared_ptr<PryxTableElement> onlyTable(const std::vector<PryxElementPtr> &elements)
{
    std::shared_ptr<PryxTableElement> found;
    for (const auto &element : elements)
        if (auto table = std::dynamic_pointer_cast<PryxTableElement>(element)) {
            EXPECT_FALSE(found) << "more than one table";
            found = table;
        }
    return found;
}

struct WideCase
{
    const char *name;
    qint64 columns;
    // Written before every table line (a quote), and text before the table.
    const char *prefix;
    const char *before;
    // A line of this many cells above `before` (right above the header when
    // `before` is empty, in its paragraph).
    qint64 wideLineAbove = 0;
};

class WideTableImport : public ::testing::TestWithParam<WideCase>
{
};

// The parser reads only a row's first cells for the columns kept, so a
// table of thousands of columns gives what the same table cut by hand to a
// few hundred columns gives: the same rows, cells, runs and alignments.
TEST_P(WideTableImport, GivesTheCellsOfTheNarrowTable)
{
    const WideCase &param = GetParam();
    const QString prefix = QString::fromUtf8(param.prefix);
    QString before = QString::fromUtf8(param.before);
    if (param.wideLineAbove > 0)
        before = tableLine(param.wideLineAbove, [](qint64) { return QStringLiteral("p"); }).mid(1) + u'\n' + before;
    const QString tail = QStringLiteral("\n最后一段\n");
    const Imported wide = import(before + wideTable(param.columns, param.columns + 100, prefix) + tail);
    const Imported narrow = import(before + wideTable(param.columns, 250, prefix) + tail);
    const auto wideTableElement = onlyTable(wide.elements);
    const auto narrowTableElement = onlyTable(narrow.elements);
    ASSERT_TRUE(wideTableElement && narrowTableElement);
    ASSERT_EQ(wide.elements.size(), narrow.elements.size());
    for (size_t i = 0; i < wide.elements.size(); ++i)
        EXPECT_EQ(firstDifference(wide.elements[i]->toJson().dump(), narrow.elements[i]->toJson().dump()), "")
            << "element " << i;
    EXPECT_EQ(wide.elements.back()->getText(), "最后一段");
    EXPECT_EQ(wide.cuts, QStringList{QStringLiteral("表格有 7 行、%1 列，只导入了前 7 行、200 列").arg(param.columns)});
}

INSTANTIATE_TEST_SUITE_P(Sizes, WideTableImport,
                         ::testing::Values(WideCase{"just_past_the_bound", 330, "", ""},
                                           WideCase{"thousand", 1000, "", ""}, WideCase{"five_thousand", 5000, "", ""},
                                           WideCase{"in_a_quote", 1200, "> ", ""},
                                           WideCase{"after_a_paragraph_line", 700, "", "引言\n"},
                                           WideCase{"under_a_wide_paragraph_line", 700, "", "", 400},
                                           WideCase{"after_a_wide_paragraph", 700, "", "\n", 400}),
                         [](const auto &info) { return std::string(info.param.name); });

// Lines of many pipes that are no table keep every character: the parse
// that cut them finds they are no table rows and reads the text whole.
struct NotTableCase
{
    const char *name;
    std::function<QString()> markdown;
    // The text of the first element, whole.
    std::function<QString()> text;
};

class WideLinesOutsideTables : public ::testing::TestWithParam<NotTableCase>
{
};

QString pipes(qint64 cells, const QString &cell)
{
    return tableLine(cells, [&](qint64) { return cell; });
}

TEST_P(WideLinesOutsideTables, StayWhole)
{
    const Imported imported = import(GetParam().markdown());
    ASSERT_FALSE(imported.elements.empty());
    EXPECT_FALSE(onlyTable(imported.elements));
    const PryxElement &first = *imported.elements.front();
    const auto *code = dynamic_cast<const PryxCodeElement *>(&first);
    EXPECT_EQ(code ? code->code : first.getText(), GetParam().text());
    EXPECT_TRUE(imported.cuts.isEmpty()) << imported.cuts.join(u'\n').toStdString();
}

QString paragraphOfPipes()
{
    return pipes(600, QStringLiteral("x"));
}
QString delimiterOfOneMoreCell()
{
    return pipes(600, QStringLiteral("h")) + u'\n' + pipes(601, QStringLiteral("---"));
}
QString delimiterGoneWrongPastTheCut()
{
    return pipes(600, QStringLiteral("h")) + u'\n' + pipes(500, QStringLiteral("---"))
           + pipes(100, QStringLiteral("x")).mid(1);
}
QString codeOfPipes()
{
    return pipes(600, QStringLiteral("c"));
}
QString fencedCodeOfPipes()
{
    return "```\n" + codeOfPipes() + "\n```\n";
}

INSTANTIATE_TEST_SUITE_P(Cases, WideLinesOutsideTables,
                         ::testing::Values(NotTableCase{"a_paragraph_of_pipes", paragraphOfPipes, paragraphOfPipes},
                                           NotTableCase{"a_delimiter_row_of_one_more_cell", delimiterOfOneMoreCell,
                                                        delimiterOfOneMoreCell},
                                           NotTableCase{"a_delimiter_row_gone_wrong_past_the_cut",
                                                        delimiterGoneWrongPastTheCut, delimiterGoneWrongPastTheCut},
                                           NotTableCase{"a_code_block", fencedCodeOfPipes, codeOfPipes}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WideTableRowsTest, CutsOnlyLinesPastTheBound)
{
    EXPECT_FALSE(WideTableRows::cut(pipes(300, QStringLiteral("a")).toUtf8()));
    const QByteArray table = (pipes(1000, QStringLiteral("h")) + u'\n' + pipes(1000, QStringLiteral("-")) + u'\n'
                              + pipes(1000, QStringLiteral("1")) + "\n\n" + pipes(10, QStringLiteral("n")) + u'\n')
                                 .toUtf8();
    auto cut = WideTableRows::cut(table);
    ASSERT_TRUE(cut);
    const QList<QByteArray> lines = cut->source().split('\n');
    ASSERT_EQ(lines.size(), 6);
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(lines[i].size(), 2000) << i;
    EXPECT_EQ(lines[4], pipes(10, QStringLiteral("n")).toUtf8());
    // The parse of the cut text knows every cut line as a table's, and the
    // table's columns before the cut; a paragraph of as many cells it does not.
    const auto parse = [](const QByteArray &utf8) {
        cmark_gfm_core_extensions_ensure_registered();
        cmark_parser *parser = cmark_parser_new(CMARK_OPT_DEFAULT);
        cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension("table"));
        cmark_parser_feed(parser, utf8.constData(), size_t(utf8.size()));
        cmark_node *root = cmark_parser_finish(parser);
        cmark_parser_free(parser);
        return std::unique_ptr<cmark_node, void (*)(cmark_node *)>(root, cmark_node_free);
    };
    const auto root = parse(cut->source());
    EXPECT_TRUE(cut->onlyTablesCut(root.get()));
    cmark_node *tableNode = cmark_node_first_child(root.get());
    ASSERT_STREQ(cmark_node_get_type_string(tableNode), "table");
    EXPECT_EQ(cmark_gfm_extensions_get_table_columns(tableNode), 280);
    EXPECT_EQ(cut->columns(tableNode), 1000);
    auto paragraph = WideTableRows::cut(paragraphOfPipes().toUtf8());
    ASSERT_TRUE(paragraph);
    EXPECT_FALSE(paragraph->onlyTablesCut(parse(paragraph->source()).get()));
    // Carriage returns end lines for the parser too: such a text is left alone.
    EXPECT_FALSE(WideTableRows::cut(QByteArray(table).replace('\n', "\r\n")));
}

// HTML as Debian's cmark-gfm renders the whole, uncut table.
std::optional<QString> renderHtml(const QString &markdown)
{
    QProcess cmark;
    cmark.start(QStringLiteral("cmark-gfm"),
                {"--unsafe", "-e", "table", "-e", "strikethrough", "-e", "tasklist", "-e", "autolink"});
    if (!cmark.waitForStarted(5000))
        return std::nullopt;
    cmark.write(markdown.toUtf8());
    cmark.closeWriteChannel();
    if (!cmark.waitForFinished(60000) || cmark.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(cmark.readAllStandardOutput());
}

// The cells of every row of the first table, as text.
std::vector<QStringList> htmlCells(const QString &html)
{
    static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(QStringLiteral("<t[hd][^>]*>(.*?)</t[hd]>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    std::vector<QStringList> rows;
    for (auto r = row.globalMatch(html); r.hasNext();) {
        QStringList cells;
        const QString inner = r.next().captured(1);
        for (auto c = cell.globalMatch(inner); c.hasNext();)
            cells << QTextDocumentFragment::fromHtml(c.next().captured(1)).toPlainText();
        rows.push_back(cells);
    }
    return rows;
}

class WideTableAgainstCli : public ::testing::TestWithParam<qint64>
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("cmark-gfm")).isEmpty())
            GTEST_SKIP() << "cmark-gfm is not installed";
    }
};

TEST_P(WideTableAgainstCli, CellsMatchTheCommandLineTool)
{
    const QString markdown = wideTable(GetParam(), GetParam() + 100);
    const auto html = renderHtml(markdown);
    ASSERT_TRUE(html);
    const std::vector<QStringList> expected = htmlCells(*html);
    const auto table = onlyTable(import(markdown).elements);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rows->size(), expected.size());
    for (size_t r = 0; r < expected.size(); ++r) {
        const TableRow &row = (*table->rows)[r];
        ASSERT_EQ(row.size(), 200u) << r;
        ASSERT_GE(expected[r].size(), 200) << r;
        for (size_t c = 0; c < row.size(); ++c)
            EXPECT_EQ(row[c]->getText(), expected[r][qsizetype(c)]) << "row " << r << " cell " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WideTableAgainstCli, ::testing::Values(330, 700, 1500));

} // namespace
} // namespace editor::test
