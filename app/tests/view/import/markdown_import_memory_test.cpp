#include "app/service/note/note_service_impl.h"
#include "app/tests/support/big_note_home.h"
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
    // About 5 MB of Markdown: headings, paragraphs with bold and code, lists.
    static constexpr int kSections = 12000;
    // What the import may hold at once for each byte of the file: the text,
    // its blocks as the editor keeps them and the note written from them.
    static constexpr double kPerByte = 40;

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
    std::printf("[ memory ] the import of %lld kB of Markdown: done in %lld ms, settled in %lld ms, at most %lld kB "
                "more (%.2f times the file)\n",
                fileBytes / 1024, cost.answeredMs, cost.settledMs, cost.peakGrowth / 1024,
                double(cost.peakGrowth) / double(fileBytes));
    const auto notes = wait(NoteServiceImpl::getInstance(spaceId).queryNoteList(QStringLiteral("长文"), {}, {}, {}));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first().previewContent->startsWith(QStringLiteral("第 0 节")));
    if (!cost.known)
        GTEST_SKIP() << "this system does not say what a process holds";
    EXPECT_LT(double(cost.peakGrowth) / double(fileBytes), kPerByte);
}

} // namespace
} // namespace tavrio::test
