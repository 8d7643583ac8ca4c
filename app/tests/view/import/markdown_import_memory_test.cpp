#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/note/note_service_impl.h"
#include "app/tests/support/big_note_home.h"
#include "app/view/desktop/doc/import/markdown_file_conversion.h"
#include "app/view/desktop/note/import/import_markdown_controller.h"
#include "base/testing/wait.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using base::test::wait;

// A long Markdown file imported as a person imports it, through the import's
// controller, into a space whose writes go the whole way to a folder storage.
class MarkdownImportMemoryTest : public BigNoteHome
{
protected:
    // About 4.3 MB of Markdown: headings, paragraphs with bold and code, lists.
    static constexpr int kSections = 30000;
    // The copies of the note it makes the import may hold at once: what a
    // save of that note holds, and the text it was read from.
    static constexpr double kCopies = 7;
    // What reading the file into the note's texts may hold beside them: its
    // tree is made a part at a time. The tree of the whole text alone used to
    // weigh three times the texts.
    static constexpr double kReadCopies = 2;

    QString writeMarkdown()
    {
        QByteArray text;
        for (int i = 0; i < kSections; ++i) {
            text += "## 第 " + QByteArray::number(i) + " 节\n\n";
            text += "这是第 " + QByteArray::number(i) + " 节的正文，含有**加粗的字**和 `code` 片段，记录讨论与后续安排。\n\n";
            text += "- 事项一\n- 事项二\n\n";
        }
        const QString path = home.file(QStringLiteral("长文.md"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        fileBytes = text.size();
        return path;
    }

    qint64 fileBytes = 0;
};

TEST_F(MarkdownImportMemoryTest, ALongFileImportedAsANoteHoldsAFewTimesItsSize)
{
    const QString path = writeMarkdown();
    note_import::ImportMarkdownController controller;
    controller.addPickedFiles({path});
    ASSERT_TRUE(controller.canStartImport());
    const auto cost = measure([&] { wait(controller.startImport()); });
    EXPECT_EQ(controller.currentStep(), note_import::ImportMarkdownStep::completed);
    const auto notes = wait(NoteServiceImpl::getInstance(spaceId).queryNoteList(QStringLiteral("长文"), {}, {}, {}));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first().previewContent->startsWith(QStringLiteral("第 0 节")));
    // What the note's texts weigh in memory.
    const qint64 noteBytes = storedTextLength(notes.first().uuid.toString()) * qint64(sizeof(QChar));
    ASSERT_GT(noteBytes, fileBytes);
    const double copies = double(cost.peakGrowth) / double(noteBytes);
    std::printf("[ memory ] the import of %lld kB of Markdown as a note of %lld kB: done in %lld ms, settled in "
                "%lld ms, at most %lld kB more (%.2f times the file, %.2f times the note)\n",
                fileBytes / 1024, noteBytes / 1024, cost.answeredMs, cost.settledMs, cost.peakGrowth / 1024,
                double(cost.peakGrowth) / double(fileBytes), copies);
    if (!cost.known)
        GTEST_SKIP() << "this system does not say what a process holds";
    EXPECT_LT(copies, kCopies);
}

TEST_F(MarkdownImportMemoryTest, ReadingALongFileHoldsLittleBesideTheTextsItGives)
{
    const QString path = writeMarkdown();
    ZoltWebAssetsFileManager assets(spaceId);
    qint64 textBytes = 0;
    const auto cost = measure([&] {
        const auto converted = wait(doc_import::convertMarkdownFile(assets, path));
        textBytes = (converted.contentJson.size() + converted.source.size()) * qint64(sizeof(QChar));
    });
    ASSERT_GT(textBytes, fileBytes);
    const double copies = double(cost.peakGrowth) / double(textBytes);
    std::printf("[ memory ] reading %lld kB of Markdown into %lld kB of texts: %lld ms, at most %lld kB more (%.2f "
                "times the texts)\n",
                fileBytes / 1024, textBytes / 1024, cost.answeredMs, cost.peakGrowth / 1024, copies);
    if (!cost.known)
        GTEST_SKIP() << "this system does not say what a process holds";
    EXPECT_LT(copies, kReadCopies);
}

} // namespace
} // namespace tavrio::test
