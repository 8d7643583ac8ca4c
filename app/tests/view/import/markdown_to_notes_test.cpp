/*
 * Checks how Markdown files are picked, listed and turned into notes, driving the import
 * controller with no page around it. A test fills the file list, waits for the import coroutine to
 * end, then reads the controller's log and counters and queries the note table with SQL, so what
 * is reported and what is stored are checked separately. Files come from the fixture folders, or
 * from a copy of one when the test has to write its own input.
 */
#include "app/tests/view/import/import_test_support.h"

#include "app/service/note/note_service_impl.h"
#include "app/view/desktop/note/import/import_markdown_controller.h"
#include "base/testing/wait.h"

namespace tavrio::test {

using base::test::wait;
using note_import::ImportFile;
using NoteImportController = note_import::ImportMarkdownController;
using NoteImportStep = note_import::ImportMarkdownStep;

TEST(NoteImportFileTest, FormattedSizes)
{
    // The unit follows from the byte count before rounding: 1048575 is still below 1 MB, so it is
    // shown as 1023.999 KB rounded to "1024.0 KB". The last case is 5 MB plus a tenth of one,
    // which gives "5.1 MB".
    const std::vector<std::pair<qint64, QString>> cases{
        {0, "0 B"}, {1023, "1023 B"}, {1024, "1.0 KB"}, {1536, "1.5 KB"}, {1048575, "1024.0 KB"}, {1048576, "1.0 MB"},
        {5 * 1048576 + 104858, "5.1 MB"}};
    for (const auto &[size, text] : cases)
        EXPECT_EQ(ImportFile({{}, {}, size}).formattedSize(), text) << size;
}

class MarkdownToNotesTest : public ImportSpaceTest
{
};

TEST_F(MarkdownToNotesTest, PathsAreListedOnceAndRemovingOneFreesIt)
{
    NoteImportController c;
    const QString alpha = fixture("md_basic/alpha.md");
    // Four paths go in and one entry comes out: the repeat, the .txt file and none.md add nothing.
    c.addPickedFiles({alpha, alpha, fixture("md_basic/notes/readme.txt"), fixture("md_basic/none.md")});
    EXPECT_EQ(c.files().size(), 1);
    wait(c.addPickedFolder(fixture("md_basic")));
    QStringList names;
    for (const auto &file : c.files())
        names << file.name;
    // Every depth, one flat list; alpha.md stays where it was.
    EXPECT_EQ(names, (QStringList{"alpha.md", "beta.md", "gamma.md", "notes.md", "sub.md", "inner.md"}));
    c.removeFile(0);
    // An index past the end has to be ignored; six files less the one removed at index 0 leaves
    // five.
    c.removeFile(42);
    EXPECT_EQ(c.files().size(), 5);
    // Removal must also forget the path, or the duplicate check would refuse this pick. The file
    // comes back at the end, not in its old place.
    c.addPickedFiles({alpha});
    EXPECT_EQ(c.files().last().name, "alpha.md");
    EXPECT_EQ(c.files().last().formattedSize(), "26 B");
    c.clearFiles();
    EXPECT_FALSE(c.canStartImport());
    // Starting with an empty list must do nothing, so the step stays where it was.
    wait(c.startImport());
    EXPECT_EQ(c.currentStep(), NoteImportStep::selectFiles);
}

TEST_F(MarkdownToNotesTest, EachFileBecomesARichNoteAndFailuresStayAlone)
{
    const QString root = copyFixture("md_edge");
    // A file called just ".md" has nothing before its suffix to serve as a title, so its note gets
    // the fallback title 未命名笔记.
    writeFile(root + "/.md", "# 无名\n");
    NoteImportController c;
    c.addPickedFiles({root + "/.md", root + "/README.MD", root + "/bad.md", root + "/ten.md"});
    ASSERT_TRUE(c.canStartImport());
    wait(c.startImport());
    EXPECT_EQ(c.currentStep(), NoteImportStep::completed);
    EXPECT_EQ(messages(c.logs()), (QStringList{
                                      "开始导入 4 个文件...",
                                      "正在导入 (1/4): .md",
                                      "✓ 导入成功: .md",
                                      "正在导入 (2/4): README.MD",
                                      "✓ 导入成功: README.MD",
                                      "正在导入 (3/4): bad.md",
                                      "✗ 导入失败: bad.md - 文件不是有效的 UTF-8 文本",
                                      "正在导入 (4/4): ten.md",
                                      "✓ 导入成功: ten.md",
                                      QString(40, '='),
                                      "导入完成！成功: 3, 失败: 1",
                                      QString(40, '='),
                                  }));
    // Failures count as processed: three imported plus one refused.
    EXPECT_EQ(c.processedCount(), 4);
    // The upper-case suffix stays in the title "README.MD", while "ten.md" loses its own. bad.md
    // leaves no row behind.
    EXPECT_EQ(sql("SELECT title, noteType FROM zolt_note ORDER BY title"),
              (QStringList{"README.MD|rich", "ten|rich", "未命名笔记|rich"}));
    EXPECT_EQ(sql("SELECT previewContent FROM zolt_note WHERE title = '未命名笔记'"), QStringList{"无名"});
}

TEST_F(MarkdownToNotesTest, ANoteTheServiceDoesNotAnswerFailsAndTheNextFileStillImports)
{
    NoteImportController c;
    // Stands in for the service on "alpha" alone; other notes go to the real service, so beta is
    // really stored.
    c.setCreateNoteForTesting([this](cloud_client::ZoltNote note) -> QCoro::Task<std::optional<cloud_client::ZoltNote>> {
        if (note.title == "alpha")
            co_return std::nullopt;
        co_return co_await NoteServiceImpl::getInstance(spaceId).createNote(std::move(note));
    });
    c.addPickedFiles({fixture("md_basic/alpha.md"), fixture("md_basic/beta.md")});
    wait(c.startImport());
    const QStringList lines = messages(c.logs());
    EXPECT_EQ(lines.value(2), "✗ 导入失败: alpha.md - 创建笔记失败");
    EXPECT_EQ(lines.value(4), "✓ 导入成功: beta.md");
    EXPECT_EQ(c.failCount(), 1);
    EXPECT_EQ(sql("SELECT title FROM zolt_note"), QStringList{"beta"});
}

TEST_F(MarkdownToNotesTest, ALineCutToTheBoundIsReportedWithItsFileAndLine)
{
    const QString root = copyFixture("md_basic");
    writeFile(root + "/long.md", "# 长\n\n" + QByteArray(3'000'000, 'a') + "\n\nend\n");
    NoteImportController c;
    c.addPickedFiles({root + "/long.md"});
    wait(c.startImport());
    const QString cut = "文件 long.md 第 3 行超过 100000 个字符，超出的部分未导入";
    const QStringList lines = messages(c.logs());
    EXPECT_EQ(lines.value(2), "✓ 导入成功: long.md");
    EXPECT_EQ(lines.value(3), "⚠ 部分内容未导入: " + cut);
    ASSERT_EQ(c.results().size(), 1);
    EXPECT_EQ(c.results().first().cuts, QStringList{cut});
    // The note holds the line's first 100,000 characters and what follows it.
    EXPECT_EQ(sql("SELECT length(noteContent) BETWEEN 100000 AND 100500, instr(noteContent, 'end') > 0 FROM zolt_note"),
              QStringList{"1|1"});
}

} // namespace tavrio::test
