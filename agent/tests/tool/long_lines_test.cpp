#include "agent/src/agent/tool/builtin/content_search_tool.h"
#include "agent/src/agent/tool/builtin/file_edit_tools.h"

#include "agent/tests/tool/tool_test_support.h"

namespace agent {
namespace {

using test::run;

// Files are read a piece at a time: what falls on the cut between two pieces
// (a character of three bytes, the LF of a CR LF, a match) reads as if the
// file had been read whole.
class LongLinesTest : public ::testing::Test
{
protected:
    std::string p(const char *relative) const { return tree.path(QString::fromUtf8(relative)).toStdString(); }
    test::TempTree tree;
    FileReadTool reader;
    ContentSearchTool search;
};

TEST_F(LongLinesTest, WhatFallsOnThePieceCutsReadsWhole)
{
    // 100,000 three-byte characters: no piece of 64 KiB ends on a character's end by chance.
    const QString wide(100000, QChar(0x4E2D));
    tree.write("wide.txt", wide.toUtf8() + "\nnext\n");
    EXPECT_EQ(run(reader, base::Json{{"path", p("wide.txt")}, {"offset", 0}, {"limit", 1}}).content,
              QStringLiteral("1\t") + wide + QStringLiteral("\n\n[还有 2 行未显示，使用 offset=1 继续读取]"));

    // The CR ends the first chunk the reader takes (256 KiB), its LF starts the next: one break.
    tree.write("crlf.txt", QByteArray(262143, 'x') + "\r\nsecond\r\n");
    EXPECT_TRUE(run(reader, base::Json{{"path", p("crlf.txt")}}).content.contains(QStringLiteral("\n文件共 2 行。\n")));

    // A match across the cut between two pieces of 1 MiB of a line of Chinese text.
    QByteArray line = QString(349525, QChar(0x6587)).toUtf8(); // 1,048,575 bytes
    line.chop(3);
    line += "NEEDLE" + QString(1000, QChar(0x6587)).toUtf8();
    tree.write("long.txt", line + '\n');
    const QString found = run(search, base::Json{{"path", p("long.txt")}, {"pattern", "NEE+DLE"}}).content;
    EXPECT_TRUE(found.startsWith(QStringLiteral("在文件 %1 中找到 1 个匹配:\n").arg(tree.path("long.txt"))))
        << found.left(200).toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("NEEDLE")));
    EXPECT_TRUE(found.contains(QStringLiteral("…[该行共 350530 个字符，只显示了第 349325-350530 个]")))
        << found.right(200).toStdString();
}

} // namespace
} // namespace agent
