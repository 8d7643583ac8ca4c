/*
 * Takes Markdown files and folders through the document import's controller and checks the nodes,
 * contents and log that result. The tests first pick files, then importInto() chooses the
 * repository and group and runs the import, and the rows are read back with nodesOf(), contentOf()
 * and sql(). The target group already holds a node with index 7, so new nodes at the top begin at
 * 8. Rows are read as soon as startImport() has been waited for, so a write that ended later would
 * show up as a missing row.
 */
#include "app/tests/view/import/import_test_support.h"

#include "app/view/desktop/doc/import/file_tree_node.h"
#include "app/view/desktop/doc/import/import_markdown_controller.h"
#include "app/widgets/app/toast.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>
#include <QMap>

namespace tavrio::test {

using base::test::wait;
using DocImportController = doc_import::ImportMarkdownController;
using DocImportStep = doc_import::ImportMarkdownStep;

// importInto() expects files to be picked already, since nextStep() does not leave selectFiles
// without any. contentOf() puts its arguments into the SQL as they are, and returns an empty
// string both for an empty value and for a title that has no content row.
class MarkdownToDocumentsTest : public ImportSpaceTest
{
protected:
    // Runs the steps as the dialog would, up to the end of the import.
    void importInto(DocImportController &c, const DocTarget &target)
    {
        wait(c.reloadRepositories());
        c.nextStep();
        ASSERT_EQ(c.currentStep(), DocImportStep::selectRepo);
        // The repository goes first because choosing it loads the groups that the next call picks
        // from. The controller is still at selectRepo when the import starts: canStartImport() is
        // satisfied without the selectGroup step having been entered.
        wait(c.onRepositoryChanged(target.repo));
        c.onGroupChanged(target.group);
        ASSERT_TRUE(c.canStartImport());
        wait(c.startImport());
        ASSERT_EQ(c.currentStep(), DocImportStep::completed);
    }
    QString contentOf(const QString &title, const QString &column)
    {
        // Line breaks written as backslash and n, so a row stays one line of the shell's output.
        return sql(QStringLiteral("SELECT REPLACE(c.") + column
                   + QStringLiteral(", char(10), '\\n') FROM zolt_doc_node_content c JOIN zolt_doc_node n "
                                    "ON n.uuid = c.docNodeId WHERE n.title = '")
                   + title + QStringLiteral("'"))
            .join(QLatin1Char('\n'));
    }
};

TEST_F(MarkdownToDocumentsTest, TreeOfAFolderSkipsFilesStandingBesideTheirFolderAndEmptyFolders)
{
    // Each row reads as depth, name and number of children, with a slash after a folder: "0 sub/
    // 1" is a folder at the top with one entry, and "1 inner.md 0" is that entry. fileCount()
    // leaves folders out, hence 4 for five rows.
    const auto tree = doc_import::buildFileTree(fixture(QStringLiteral("md_basic")));
    QStringList rows;
    for (const auto &row : doc_import::flattenFileTree(tree))
        rows << QString::number(row.depth) + QLatin1Char(' ') + row.name
                    + (row.isFolder ? QStringLiteral("/") : QString()) + QLatin1Char(' ')
                    + QString::number(row.childrenCount);
    EXPECT_EQ(rows, (QStringList{"0 alpha.md 0", "0 beta.md 0", "0 gamma.md 0", "0 sub/ 1", "1 inner.md 0"}));
    EXPECT_EQ(doc_import::fileCount(tree), 4);
    // A folder without Markdown gives an empty tree, and so does a path that does not exist;
    // neither is an error.
    EXPECT_TRUE(doc_import::buildFileTree(fixture(QStringLiteral("md_basic/notes"))).empty());
    EXPECT_TRUE(doc_import::buildFileTree(home.file(QStringLiteral("missing"))).empty());
}

TEST_F(MarkdownToDocumentsTest, PickedFilesReplaceTheSelectionAndKeepOnlyMarkdown)
{
    DocImportController c;
    // Two of the four picks remain. The .txt file is not Markdown and nothing.md does not show up
    // in that folder's tree either, while README.MD shows that the extension is matched without
    // regard to case.
    c.setPickedFiles({fixture(QStringLiteral("md_basic/alpha.md")),
                      fixture(QStringLiteral("md_basic/notes/readme.txt")),
                      fixture(QStringLiteral("md_edge/README.MD")), fixture(QStringLiteral("md_basic/nothing.md"))});
    ASSERT_EQ(c.fileTree().size(), 2u);
    EXPECT_EQ(c.fileTree()[0].name, QStringLiteral("alpha.md"));
    EXPECT_EQ(c.fileTree()[1].name, QStringLiteral("README.MD"));
    // Folder and file picks share one selection, and each new pick replaces the last: four files
    // from the folder, then one.
    wait(c.setPickedFolder(fixture(QStringLiteral("md_basic"))));
    EXPECT_EQ(c.totalFileCount(), 4);
    c.setPickedFiles({fixture(QStringLiteral("md_basic/beta.md"))});
    EXPECT_EQ(c.totalFileCount(), 1);
    c.clearFiles();
    EXPECT_EQ(c.totalFileCount(), 0);
    c.nextStep();
    EXPECT_EQ(c.currentStep(), DocImportStep::selectFiles);
    EXPECT_EQ(Toast::lastMessage(), DocImportController::kNoFiles);
}

TEST_F(MarkdownToDocumentsTest, AFolderLandsAfterTheGroupsLargestOrderIndexWithItsLogAsATable)
{
    const DocTarget target = makeDocTarget();
    DocImportController c;
    wait(c.setPickedFolder(copyFixture(QStringLiteral("md_basic"))));
    importInto(c, target);

    // Files at the top come before the folder, and the folder's line comes before those of its
    // files. The totals count files only, so sub is not among the 4.
    EXPECT_EQ(messages(c.logs()), (QStringList{
                                      "开始导入 4 个文件...",
                                      "正在导入: alpha.md",
                                      "✓ 导入成功: alpha.md",
                                      "正在导入: beta.md",
                                      "✓ 导入成功: beta.md",
                                      "正在导入: gamma.md",
                                      "✓ 导入成功: gamma.md",
                                      "✓ 创建文件夹: sub",
                                      "正在导入: inner.md",
                                      "✓ 导入成功: inner.md",
                                      QString(40, '='),
                                      "导入完成！成功: 4, 失败: 0",
                                      QString(40, '='),
                                  }));
    const auto nodes = nodesOf(target.group);
    EXPECT_EQ(nodes.value("已有"), "7|");
    EXPECT_EQ(nodes.value("alpha"), "8|");
    EXPECT_EQ(nodes.value("beta"), "9|");
    EXPECT_EQ(nodes.value("gamma"), "10|");
    EXPECT_EQ(nodes.value("sub"), "11|");
    // Inside a folder the count starts again after the group's base.
    EXPECT_EQ(nodes.value("inner"), "8|sub");
    EXPECT_FALSE(nodes.contains("notes"));
    // The node that was there before, three files at the top, sub and inner.
    EXPECT_EQ(nodes.size(), 6);
    // The text is the Markdown source with its last line break. The preview has lost the heading
    // mark and the empty line.
    EXPECT_EQ(contentOf("alpha", "textContent"), "# Alpha\\n\\nFirst paragraph.\\n");
    EXPECT_EQ(contentOf("alpha", "previewContent"), "Alpha\\nFirst paragraph.");
    EXPECT_TRUE(contentOf("alpha", "docNodeContent").startsWith("[{"));
    EXPECT_EQ(sql("SELECT IFNULL(docNodeType, '-') FROM zolt_doc_node WHERE title = 'sub'"), QStringList{"-"});
    EXPECT_EQ(sql("SELECT docNodeType FROM zolt_doc_node WHERE title = 'alpha'"), QStringList{"richtext"});

    // The same files again: new nodes beside the old ones.
    DocImportController again;
    again.setPickedFiles({fixture(QStringLiteral("md_basic/alpha.md"))});
    importInto(again, target);
    // The base is worked out again for each import: sub holds 11, the largest index of the group,
    // so the second alpha gets 12.
    EXPECT_EQ(sql("SELECT orderIndex FROM zolt_doc_node WHERE title = 'alpha' ORDER BY orderIndex"),
              (QStringList{"8", "12"}));
}

TEST_F(MarkdownToDocumentsTest, AFolderOfSeveralBatchesIsStoredWholeWhenTheImportEnds)
{
    // 3 folders of 90 files: 273 nodes, so the rows go in more than one batch
    // and the last one is still being written as the last file converts.
    const QString root = home.file(QStringLiteral("many"));
    for (int folder = 0; folder < 3; ++folder) {
        const QString dir = QStringLiteral("%1/part%2").arg(root).arg(folder);
        ASSERT_TRUE(QDir().mkpath(dir));
        for (int n = 0; n < 90; ++n) {
            // The number is padded to two digits so that the order by name is also the order by
            // number. Unpadded, page0_10 would sort before page0_2 and the indexes expected below
            // would not hold. The folder's number in the name keeps titles unique, which nodesOf()
            // needs.
            QFile file(QStringLiteral("%1/page%2_%3.md").arg(dir).arg(folder).arg(n, 2, 10, QLatin1Char('0')));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("# 第 %1 页\n\n正文 %1\n").arg(n).toUtf8());
        }
    }
    const DocTarget target = makeDocTarget();
    DocImportController c;
    wait(c.setPickedFolder(root));
    ASSERT_EQ(c.totalFileCount(), 270);
    // The dialog is rebuilt on each view update: a few while the files go
    // through, not two a file.
    int updates = 0;
    // Connected before the import begins, and only changes during the importing step are counted,
    // so those made while choosing the repository and group do not add to the total. The limit of
    // 135 means less than one update for every two files.
    QObject::connect(&c, &ui_kit::MvcController::changed, &c, [&] {
        if (c.currentStep() == DocImportStep::importing)
            ++updates;
    });
    importInto(c, target);
    EXPECT_LT(updates, 270 / 2);
    EXPECT_EQ(c.successCount(), 270);
    EXPECT_EQ(c.failCount(), 0);
    // The log ends with a line of "=", so the summary is the last line but one.
    EXPECT_EQ(messages(c.logs()).value(c.logs().size() - 2), "导入完成！成功: 270, 失败: 0");

    // Read back at once: nothing of the run lands after it says it is done.
    const auto nodes = nodesOf(target.group);
    EXPECT_EQ(nodes.size(), 1 + 3 + 270);
    for (int folder = 0; folder < 3; ++folder) {
        // Every file under the folder it was in, the folders in the group's order.
        EXPECT_EQ(nodes.value(QStringLiteral("part%1").arg(folder)), QStringLiteral("%1|").arg(8 + folder));
        // Each folder counts from 8 for itself: page2_00 is "8|part2" and page2_89 is "97|part2".
        for (int n = 0; n < 90; ++n)
            EXPECT_EQ(nodes.value(QStringLiteral("page%1_%2").arg(folder).arg(n, 2, 10, QLatin1Char('0'))),
                      QStringLiteral("%1|part%2").arg(8 + n).arg(folder));
    }
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM zolt_doc_node_content c JOIN zolt_doc_node n ON n.uuid = "
                                 "c.docNodeId WHERE n.docGroupId = '")
                  + target.group + QStringLiteral("' AND c.textContent LIKE '# 第 % 页%'")),
              QStringList{"270"});
}

TEST_F(MarkdownToDocumentsTest, EdgeFilesFailAloneKeepTheirTitlesAndImportOnlyRealImages)
{
    const DocTarget target = makeDocTarget();
    DocImportController c;
    wait(c.setPickedFolder(copyFixture(QStringLiteral("md_edge"))));
    EXPECT_EQ(c.totalFileCount(), 5);
    importInto(c, target);
    EXPECT_EQ(c.successCount(), 4);
    EXPECT_EQ(c.failCount(), 1);
    // The file that is not UTF-8 fails with its reason and the rest of the folder is still
    // imported.
    EXPECT_TRUE(messages(c.logs()).contains("✗ 导入失败: bad.md - 文件不是有效的 UTF-8 文本"));
    EXPECT_EQ(messages(c.logs()).value(c.logs().size() - 2), "导入完成！成功: 4, 失败: 1");

    const auto nodes = nodesOf(target.group);
    // The title loses its extension only when that is written in lower case: alpha.md became
    // "alpha", but README.MD keeps its whole name.
    EXPECT_TRUE(nodes.contains("README.MD"));
    EXPECT_FALSE(nodes.contains("bad"));
    // The failed file took no order index: the four others hold 8 to 11.
    QStringList indexes;
    for (const auto &title : {"README.MD", "empty", "pic", "ten"})
        indexes << nodes.value(title).section('|', 0, 0);
    // These are strings, so "10" and "11" sort before "8" and "9". Sorting also leaves open which
    // file got which index.
    indexes.sort();
    EXPECT_EQ(indexes, (QStringList{"10", "11", "8", "9"}));

    // An empty file still gets a content row with an empty list of blocks. This line proves that
    // the row exists, which the empty preview below could not do alone.
    EXPECT_EQ(contentOf("empty", "docNodeContent"), "[]");
    EXPECT_EQ(contentOf("empty", "previewContent"), "");
    EXPECT_EQ(contentOf("ten", "previewContent"),
              "Paragraph 1.\\nParagraph 2.\\nParagraph 3.\\nParagraph 4.\\nParagraph 5.\\nParagraph 6.");
    // dot.png is a picture and becomes an asset; fake.png is text and is left out.
    const QString pic = contentOf("pic", "docNodeContent");
    EXPECT_EQ(pic.count("\"type\":\"image\""), 1) << pic.toStdString();
    EXPECT_EQ(sql("SELECT COUNT(*) FROM zolt_file_info"), QStringList{"1"});
}

TEST_F(MarkdownToDocumentsTest, StepsCheckTheirChoicesAndLoadTheGroupsOfTheChosenRepository)
{
    DocImportController c;
    wait(c.reloadRepositories());
    // Loaded and empty are told apart: with no repository in the space the list is empty, yet
    // loading has finished.
    EXPECT_TRUE(c.repositoriesLoaded());
    EXPECT_TRUE(c.repositories().isEmpty());
    c.setPickedFiles({fixture(QStringLiteral("md_basic/alpha.md"))});
    c.nextStep();
    // The first call moves on to selectRepo. This one is refused because no repository is chosen,
    // and the step stays.
    c.nextStep();
    EXPECT_EQ(c.currentStep(), DocImportStep::selectRepo);
    EXPECT_EQ(Toast::lastMessage(), DocImportController::kNoRepo);

    const DocTarget target = makeDocTarget();
    wait(c.reloadRepositories());
    // After the reload the only repository is selected without a call to choose it, so nextStep()
    // can now go on.
    ASSERT_EQ(c.selectedRepositoryId(), target.repo);
    c.nextStep();
    EXPECT_EQ(c.currentStep(), DocImportStep::selectGroup);
    wait(c.onRepositoryChanged(target.repo));
    // Loading the repository's groups also selects its one group.
    EXPECT_EQ(c.selectedGroupId(), target.group);
    EXPECT_EQ(c.selectedGroup()->title, QStringLiteral("章节"));
    c.previousStep();
    c.previousStep();
    EXPECT_EQ(c.currentStep(), DocImportStep::selectFiles);
}

} // namespace tavrio::test
