#include "app/tests/widgets/note/scripted_file_dialogs.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;

namespace {

class FileDialogServiceTest : public testing::Test
{
protected:
    void SetUp() override { FileDialogService::setBackendForTesting(dialogs); }
    void TearDown() override { FileDialogService::resetForTesting(); }

    std::shared_ptr<test::ScriptedFileDialogs> dialogs = std::make_shared<test::ScriptedFileDialogs>();
};

TEST_F(FileDialogServiceTest, OpensOneOrSeveralFilesWithAFilter)
{
    const FileFilter images{QStringLiteral("图片"), {QStringLiteral("png"), QStringLiteral("jpg")}};
    dialogs->answers = {{"/d/a.png", "/d/b.jpg"}, {"/d/a.png", "/d/b.jpg"}, {}};
    EXPECT_EQ(wait(FileDialogService::openFiles(nullptr, QStringLiteral("选择图片"), images)),
              QStringList({"/d/a.png", "/d/b.jpg"}));
    EXPECT_EQ(wait(FileDialogService::openFile(nullptr, QStringLiteral("选择图片"), images)), QStringLiteral("/d/a.png"));
    EXPECT_EQ(wait(FileDialogService::openFile(nullptr, QStringLiteral("选择图片"), images)), std::nullopt);
    ASSERT_EQ(dialogs->asks.size(), 3u);
    EXPECT_TRUE(dialogs->asks[0].multiple);
    EXPECT_FALSE(dialogs->asks[1].multiple);
    EXPECT_EQ(dialogs->asks[0].filter, QStringLiteral("图片 (*.png *.jpg)"));
    EXPECT_EQ(dialogs->asks[0].title, QStringLiteral("选择图片"));
}

TEST_F(FileDialogServiceTest, SavesUnderTheSuggestedNameWithTheFiltersExtension)
{
    const FileFilter pdf{QStringLiteral("PDF 文件"), {QStringLiteral("pdf")}};
    struct Row
    {
        QStringList answer;
        std::optional<QString> path;
    };
    const std::vector<Row> rows{
        {{"/d/报告.pdf"}, QStringLiteral("/d/报告.pdf")},
        {{"/d/报告.PDF"}, QStringLiteral("/d/报告.PDF")},
        {{"/d/报告"}, QStringLiteral("/d/报告.pdf")},
        {{"/d/报告.txt"}, QStringLiteral("/d/报告.txt.pdf")},
        {{""}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto &row : rows) {
        dialogs->answers = {row.answer};
        EXPECT_EQ(wait(FileDialogService::saveFile(nullptr, QStringLiteral("导出 PDF"), QStringLiteral("笔记.pdf"), pdf)),
                  row.path)
            << row.answer.join(u',').toStdString();
        EXPECT_EQ(dialogs->asks.back().suggestedName, QStringLiteral("笔记.pdf"));
        EXPECT_EQ(dialogs->asks.back().filter, QStringLiteral("PDF 文件 (*.pdf)"));
    }
    // Without a filter any name is kept as chosen.
    dialogs->answers = {{"/d/x"}};
    EXPECT_EQ(wait(FileDialogService::saveFile(nullptr, QStringLiteral("保存文件"), QStringLiteral("x"))), QStringLiteral("/d/x"));
}

TEST_F(FileDialogServiceTest, PicksAFolderOrNothing)
{
    dialogs->answers = {{"/home/u/文档"}, {""}};
    EXPECT_EQ(wait(FileDialogService::pickFolder(nullptr, QStringLiteral("选择文件夹"))), QStringLiteral("/home/u/文档"));
    EXPECT_EQ(wait(FileDialogService::pickFolder(nullptr, QStringLiteral("选择文件夹"))), std::nullopt);
    EXPECT_EQ(wait(FileDialogService::pickFolder(nullptr, QStringLiteral("选择文件夹"))), std::nullopt);
    EXPECT_EQ(dialogs->asks.size(), 3u);
    EXPECT_EQ(dialogs->asks[0].kind, QStringLiteral("folder"));
}

} // namespace
