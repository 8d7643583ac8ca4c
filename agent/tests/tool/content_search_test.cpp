#include "agent/src/agent/tool/builtin/content_search_tool.h"

#include "agent/tests/tool/tool_test_support.h"

namespace agent {
namespace {

using test::run;

class ContentSearchTest : public ::testing::Test
{
protected:
    tool::ToolResult search(const QString &relative, const char *pattern, base::Json extra = base::Json::object())
    {
        extra["path"] = tree.path(relative).toStdString();
        extra["pattern"] = pattern;
        return run(tool, extra);
    }
    test::TempTree tree;
    ContentSearchTool tool;
};

TEST_F(ContentSearchTest, FolderSearchSkipsBinaryExtensionsAndReadsHiddenFolders)
{
    tree.write("t/notes.txt", "axb\nnothing\nNOTE here\n");
    tree.write("t/notes.txt.bak", "axb\n");
    tree.write("t/logo.PNG", "axb\n");
    tree.write("t/yarn.lock", "axb\n");
    tree.write("t/README", "axb\r\nsecond axb\rthird");
    tree.write("t/.git/config", "axb");
    tree.write("t/bad.txt", "axb \xff\xfe");
    QFile::link(tree.path("t"), tree.path("t/loop")); // never entered

    const auto found = search("t", "a.b");
    EXPECT_FALSE(found.isError);
    QStringList lines = found.content.split(u'\n');
    const QString header = lines.takeFirst();
    EXPECT_EQ(header, QStringLiteral("在 4 个文件中找到 5 个匹配:"));
    lines.sort();
    EXPECT_EQ(lines, (QStringList{tree.path("t/.git/config") + ":1: axb", tree.path("t/README") + ":1: axb",
                                  tree.path("t/README") + ":2: second axb", tree.path("t/notes.txt.bak") + ":1: axb",
                                  tree.path("t/notes.txt") + ":1: axb"}));

    const auto onlyTxt = search("t", "axb", base::Json{{"filePattern", "*.TXT"}});
    EXPECT_EQ(onlyTxt.content, QStringLiteral("在 1 个文件中找到 1 个匹配:\n") + tree.path("t/notes.txt") + ":1: axb");
    EXPECT_EQ(search("t", "note", base::Json{{"caseSensitive", false}, {"filePattern", "notes.txt"}}).content,
              QStringLiteral("在 1 个文件中找到 1 个匹配:\n") + tree.path("t/notes.txt") + ":3: NOTE here");
    EXPECT_EQ(search("t", "note").content, QStringLiteral("未找到匹配 \"note\" 的内容"));
    EXPECT_EQ(search("t", "axb", base::Json{{"searchType", "names"}, {"filePattern", "*.txt"}}).content,
              onlyTxt.content); // any other search type searches content
    EXPECT_EQ(search("t", "axb", base::Json{{"maxResults", 0}}).content, QStringLiteral("未找到匹配 \"axb\" 的内容"));
    const auto syntax = search("t", "(");
    EXPECT_TRUE(syntax.isError);
    EXPECT_TRUE(syntax.content.startsWith(QStringLiteral("正则表达式语法错误: ")));
    EXPECT_EQ(search("nowhere", "x").content, QStringLiteral("路径不存在: ") + tree.path("nowhere"));
    EXPECT_EQ(search("t", "").content, QStringLiteral("参数错误: pattern 不能为空"));
}

TEST_F(ContentSearchTest, LimitsOfLinesAndCharacters)
{
    QByteArray many;
    for (int i = 0; i < 150; ++i)
        many += "match " + QByteArray::number(i) + '\n';
    tree.write("m/a.txt", many);
    const auto capped = search("m", "match");
    const QStringList lines = capped.content.split(u'\n');
    EXPECT_EQ(lines.first(), QStringLiteral("在 1 个文件中找到 100 个匹配:"));
    EXPECT_EQ(lines.size(), 102);
    EXPECT_EQ(lines.last(), QStringLiteral("[结果已截断] 已达到 100 行上限。建议: 使用更精确的 pattern 或 filePattern 缩小搜索范围。"));
    EXPECT_EQ(search("m", "match", base::Json{{"maxResults", 500}}).content.split(u'\n').size(), 151);

    QByteArray wide;
    for (int i = 0; i < 100; ++i)
        wide += "match " + QByteArray(400, 'w') + '\n';
    tree.write("w/a.txt", wide);
    const auto budget = search("w", "match", base::Json{{"maxResults", 500}});
    EXPECT_TRUE(budget.content.endsWith(QStringLiteral("[结果已截断] 输出超过 30KB 限制。建议: 使用更精确的 pattern 或 filePattern 缩小搜索范围。")));
    // The budget is tested before each line, so the last kept line crosses it.
    QStringList kept = budget.content.split(u'\n').mid(1);
    kept.removeLast();
    qint64 before = 0;
    for (qsizetype i = 0; i + 1 < kept.size(); ++i)
        before += kept[i].size() + 1;
    EXPECT_LT(before, 30720);
    EXPECT_GE(before + kept.last().size() + 1, 30720);
    EXPECT_LT(kept.size(), 100);

    // A single file: path as given, no extension skipping, no budget notice.
    const auto single = search("m/a.txt", "match 1\\d\\d", base::Json{{"maxResults", 2}});
    EXPECT_EQ(single.content, QStringLiteral("在文件 %1 中找到 2 个匹配:\n%1:101: match 100\n%1:102: match 101\n"
                                             "[结果已截断] 已达到 2 行上限。建议: 使用更精确的 pattern 缩小搜索范围。")
                                  .arg(tree.path("m/a.txt")));
    EXPECT_EQ(search("m/a.txt", "zzz").content,
              QStringLiteral("在文件 %1 中未找到匹配 \"zzz\" 的内容").arg(tree.path("m/a.txt")));
    tree.write("pic.png", "\xff\xd8\xff");
    EXPECT_TRUE(search("pic.png", "x").content.startsWith(QStringLiteral("读取文件失败: ")));
}

TEST_F(ContentSearchTest, NameSearch)
{
    tree.write("n/lib/x.py", "");
    tree.write("n/LIB", "");
    tree.write("n/test_a.py", "");
    tree.write("n/test_ab.py", "");
    tree.write("n/readme.txt", "");
    const base::Json byName{{"searchType", "file"}};
    EXPECT_EQ(search("n", "lib", byName).content,
              QStringLiteral("找到 2 个匹配文件:\n%1\n%2").arg(tree.path("n/LIB"), tree.path("n/lib")));
    EXPECT_EQ(search("n", "test_?.py", byName).content, QStringLiteral("找到 1 个匹配文件:\n") + tree.path("n/test_a.py"));
    EXPECT_EQ(search("n", "*.TXT", byName).content, QStringLiteral("找到 1 个匹配文件:\n") + tree.path("n/readme.txt"));
    EXPECT_EQ(search("n", "lib/x.py", byName).content, QStringLiteral("未找到匹配 \"lib/x.py\" 的文件"));
    EXPECT_EQ(search("n", "x.py", base::Json{{"searchType", "file"}, {"recursive", false}}).content,
              QStringLiteral("未找到匹配 \"x.py\" 的文件"));
    EXPECT_EQ(search("n/readme.txt", "*", byName).content, QStringLiteral("目录不存在: ") + tree.path("n/readme.txt"));

    for (int i = 0; i < 200; ++i)
        tree.write(QStringLiteral("many/f%1.log").arg(i), "");
    const auto capped = search("many", "*.log", byName);
    EXPECT_TRUE(capped.content.startsWith(QStringLiteral("找到 200 个匹配文件:\n")));
    EXPECT_TRUE(capped.content.endsWith(QStringLiteral("[结果已截断] 已达到 200 条上限，可能还有更多匹配。建议: 使用更具体的 pattern 缩小搜索范围。")));

    EXPECT_EQ(ContentSearchTool::_globToRegex(QStringLiteral("a*.(b)?[c]{d}+^$|\\")),
              QStringLiteral("^a.*\\.\\(b\\).\\[c\\]\\{d\\}\\+\\^\\$\\|\\\\$"));
}

} // namespace
} // namespace agent
