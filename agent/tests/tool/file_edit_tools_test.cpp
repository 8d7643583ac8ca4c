/*
 * Drives the read, write and patch tools on files in a temporary tree, checking both the returned
 * text and the bytes left on disk. Tests share a fixture that holds the tree and one object of
 * each tool, and googletest builds it anew for every test, so files do not carry over. Within a
 * test the order matters, because later steps often work on what earlier ones left behind.
 */
#include "agent/src/agent/tool/builtin/file_edit_tools.h"

#include "agent/tests/tool/tool_test_support.h"

namespace agent {
namespace {

using test::run;

// 100 KB: 1024 lines of 99 characters and a line feed.
QByteArray hundredKilobytes()
{
    QByteArray bytes;
    for (int i = 0; i < 1024; ++i)
        bytes += QByteArray(99, 'x') + '\n';
    return bytes;
}

class FileEditToolsTest : public ::testing::Test
{
protected:
    // Gives the path inside the tree as std::string, the form the JSON arguments take; expected
    // messages use the QString from tree.path instead.
    std::string p(const char *relative) const { return tree.path(QString::fromUtf8(relative)).toStdString(); }
    test::TempTree tree;
    FileReadTool reader;
    FileWriteTool writer;
    FilePatchTool patcher;
};

TEST_F(FileEditToolsTest, ReadWindowsAndNotices)
{
    tree.write("big.txt", hundredKilobytes());
    tree.write("ab.txt", "a\nb\n");
    // No final line feed, so this file has exactly ten lines; ab.txt ends with one and therefore
    // counts an empty third line.
    tree.write("ten.txt", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    // The bytes FF and FE never occur in valid UTF-8, so this file serves as the one that cannot
    // be read as text.
    tree.write("bad.txt", "\xff\xfe\x00z");
    tree.mkdir("folder");

    const auto refused = run(reader, base::Json{{"path", p("big.txt")}});
    EXPECT_TRUE(refused.isError);
    EXPECT_EQ(refused.content, QStringLiteral("[文件过大] 文件大小: 100.0 KB，超过限制: 50.0 KB\n文件共 1024 行。\n"
                                              "建议使用 offset 和 limit 参数分段读取，例如:\n"
                                              "  - 读取前 200 行: offset=0, limit=200\n"
                                              "  - 读取第 200-400 行: offset=200, limit=200\n"
                                              "  - 如确需读取更多内容，可设置 maxBytes=204800\n"
                                              "  - 另外，可以使用code_symbols分析代码文件，避免全量读取代码"));
    // The size equals the file's 102400 bytes, which also proves that a full read adds no line
    // numbers.
    EXPECT_EQ(run(reader, base::Json{{"path", p("big.txt")}, {"maxBytes", 204800}}).content.size(), 102400);
    EXPECT_TRUE(run(reader, base::Json{{"path", p("big.txt")}, {"maxBytes", 999999}}).content.size() == 102400);
    // The file has four bytes, far below the default limit, so it is the negative maxBytes that
    // causes the error.
    EXPECT_TRUE(run(reader, base::Json{{"path", p("ab.txt")}, {"maxBytes", -5}}).isError);

    // A window is served without maxBytes even though the whole file was refused above.
    const auto window = run(reader, base::Json{{"path", p("big.txt")}, {"offset", 0}, {"limit", 200}});
    const QStringList lines = window.content.split(u'\n');
    // 200 numbered lines, an empty line and the notice. The indexing below depends on this count,
    // hence ASSERT.
    ASSERT_EQ(lines.size(), 202);
    EXPECT_EQ(lines.first(), QStringLiteral("1\t") + QString(99, u'x'));
    EXPECT_EQ(lines[199], QStringLiteral("200\t") + QString(99, u'x'));
    EXPECT_EQ(lines[200], QString());
    // The text ends in a line feed, so splitting gives 1025 lines, the last one empty: 1025 - 200
    // = 825. The refusal message above counts 1024 instead.
    EXPECT_EQ(lines[201], QStringLiteral("[还有 825 行未显示，使用 offset=200 继续读取]"));

    // Offsets count from 0 and printed numbers from 1, so offset 8 starts at "9". Offset 0 without
    // a limit returns the raw text, a window reaching the end carries no notice, an offset past
    // the end gives empty text, and limit 0 gives the notice alone.
    const struct
    {
        base::Json arguments;
        QString content;
    } cases[] = {
        {{{"offset", 0}}, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10"},
        {{{"offset", 0}, {"limit", 2}}, "1\t1\n2\t2\n\n[还有 8 行未显示，使用 offset=2 继续读取]"},
        {{{"offset", 8}, {"limit", 5}}, "9\t9\n10\t10"},
        {{{"offset", 50}}, ""},
        {{{"limit", 0}}, "\n[还有 10 行未显示，使用 offset=0 继续读取]"},
    };
    for (const auto &c : cases) {
        base::Json arguments = c.arguments;
        arguments["path"] = p("ten.txt");
        EXPECT_EQ(run(reader, arguments).content, c.content) << arguments.dump();
    }
    // A non-zero offset turns numbering on even without a limit; the "3" is the empty line after
    // the final line feed.
    EXPECT_EQ(run(reader, base::Json{{"path", p("ab.txt")}, {"offset", 1}}).content, QStringLiteral("2\tb\n3\t"));

    EXPECT_EQ(run(reader, base::Json{{"path", p("folder")}}).content, QStringLiteral("文件不存在: ") + tree.path("folder"));
    EXPECT_EQ(run(reader, base::Json{{"path", ""}}).content, QStringLiteral("参数错误: path 不能为空"));
    EXPECT_TRUE(run(reader, base::Json{{"path", p("bad.txt")}}).content.startsWith(QStringLiteral("读取文件失败: ")));
    // A value of the wrong JSON type leaves run as an exception, not as an error result.
    EXPECT_THROW(run(reader, base::Json{{"path", p("ab.txt")}, {"offset", "1"}}), TypeError);
}

TEST_F(FileEditToolsTest, WriteCreatesReplacesAndAppends)
{
    // Appending to a file that does not exist creates it along with its parent directories. The
    // two characters take three bytes each in UTF-8, hence 6.
    const auto created = run(writer, base::Json{{"path", p("new/deep/f.txt")}, {"content", "中文"}, {"append", true}});
    EXPECT_EQ(created.content, QStringLiteral("文件写入成功: %1 (6 bytes)").arg(tree.path("new/deep/f.txt")));
    EXPECT_EQ(*created.metadata, (base::Json{{"path", p("new/deep/f.txt")}, {"size", 6}, {"append", true}}));
    run(writer, base::Json{{"path", p("new/deep/f.txt")}, {"content", "+"}, {"append", true}});
    EXPECT_EQ(tree.read("new/deep/f.txt"), QByteArray("中文+"));
    // Without content and append the call succeeds in replacing the text with nothing, leaving an
    // empty file.
    run(writer, base::Json{{"path", p("new/deep/f.txt")}});
    EXPECT_EQ(tree.read("new/deep/f.txt"), QByteArray());

    // A regular file stands where a parent directory would be needed, so the write must fail.
    tree.write("blocker", "file");
    const auto failed = run(writer, base::Json{{"path", p("blocker/x.txt")}, {"content", "x"}});
    EXPECT_TRUE(failed.isError);
    EXPECT_TRUE(failed.content.startsWith(QStringLiteral("写入文件失败: ")));
}

TEST_F(FileEditToolsTest, PatchesApplyAllOrNothing)
{
    const QString file = tree.path("code.txt");
    tree.write("code.txt", "alpha\nbeta\ngamma\n");
    // Runs the patcher on code.txt with the given patches; extra can carry further arguments.
    const auto patch = [&](base::Json patches, base::Json extra = base::Json::object()) {
        extra["path"] = file.toStdString();
        extra["patches"] = std::move(patches);
        return run(patcher, extra);
    };

    const auto applied = patch({{{"old_text", "alpha\n"}, {"new_text", "one\ntwo\nthree\nalpha\n"}},
                                {{"old_text", "gamma"}, {"new_text", "G"}}});
    EXPECT_FALSE(applied.isError);
    EXPECT_EQ(applied.content, QStringLiteral("Applied 2 patch(es) to %1\n\nPatch 1: applied at line 1 (6 chars \u2192 20 chars)\n"
                                              "Patch 2: applied at line 6 (5 chars \u2192 1 chars)")
                                   .arg(file));
    EXPECT_EQ(tree.read("code.txt"), QByteArray("one\ntwo\nthree\nalpha\nbeta\nG\n"));

    tree.write("code.txt", "one\ntwo\n    three and more\n");
    const QByteArray before = tree.read("code.txt");
    const auto notFound = patch({{{"old_text", "two"}, {"new_text", "2"}}, {{"old_text", "three and more\nfour"}, {"new_text", "x"}}});
    EXPECT_EQ(notFound.content, QStringLiteral("Patch 2 failed: old_text not found in file.\n"
                                               "Hint: Found similar text \"three and more\" at line 3. The surrounding "
                                               "context or whitespace may not match exactly.\nFile: ")
                                    + file);
    EXPECT_EQ(tree.read("code.txt"), before);
    // No hint for a first line under five characters, or one the file does not hold.
    for (const char *old : {"zzzz\nq", "three and more!"})
        EXPECT_EQ(patch({{{"old_text", old}, {"new_text", "x"}}}).content,
                  QStringLiteral("Patch 1 failed: old_text not found in file.\nFile: ") + file);

    // "aa" occurs at positions 0 and 1, so overlapping matches count as ambiguous too. An empty
    // old_text on an existing file gets the same answer.
    tree.write("aaa.txt", "aaa");
    const QString multiple = QStringLiteral("Patch 1 failed: old_text matches multiple locations in file. Please provide "
                                            "more surrounding context to make the match unique.\nFile: ");
    EXPECT_EQ(run(patcher, base::Json{{"path", p("aaa.txt")}, {"patches", {{{"old_text", "aa"}, {"new_text", "b"}}}}}).content,
              multiple + tree.path("aaa.txt"));
    EXPECT_EQ(run(patcher, base::Json{{"path", p("aaa.txt")}, {"patches", {{{"old_text", ""}, {"new_text", "b"}}}}}).content,
              multiple + tree.path("aaa.txt"));

    // Malformed patches are numbered from 0 in these messages, while patches that fail to match
    // are numbered from 1.
    const struct
    {
        base::Json patches;
        QString content;
    } faults[] = {
        {base::Json::array(), "patches is required and must not be empty"},
        {{{{"old_text", "a"}}}, "Patch 0: new_text is required"},
        {{{{"old_text", "a"}, {"new_text", "b"}}, nullptr}, "Patch 1 is not a valid object"},
        {{{{"new_text", "b"}}}, "Patch 0: old_text is required"},
    };
    for (const auto &f : faults)
        EXPECT_EQ(patch(f.patches).content, f.content) << f.patches.dump();
    // Calls the patcher directly because the lambda always fills in a path.
    EXPECT_EQ(run(patcher, base::Json{{"patches", {{{"old_text", "a"}, {"new_text", "b"}}}}}).content,
              QStringLiteral("path is required"));
}

TEST_F(FileEditToolsTest, PatchOnAMissingFile)
{
    // Only the first patch has an empty old_text; the other two name text that a new file cannot
    // contain.
    const base::Json patches{{{"old_text", ""}, {"new_text", "first"}}, {{"old_text", "x"}, {"new_text", "second"}},
                             {{"old_text", "y"}, {"new_text", "third"}}};
    EXPECT_EQ(run(patcher, base::Json{{"path", p("m/new.txt")}, {"patches", patches}}).content,
              QStringLiteral("File not found: ") + tree.path("m/new.txt"));
    // Creation takes the new_text of the first patch as the whole content, 5 characters, and the
    // remaining patches neither apply nor cause an error. The missing directory m is created as
    // well.
    const auto created = run(patcher, base::Json{{"path", p("m/new.txt")}, {"patches", patches}, {"create_if_missing", true}});
    EXPECT_EQ(created.content, QStringLiteral("File created: %1\nContent: 5 characters written.").arg(tree.path("m/new.txt")));
    EXPECT_EQ(tree.read("m/new.txt"), QByteArray("first"));
}

} // namespace
} // namespace agent
