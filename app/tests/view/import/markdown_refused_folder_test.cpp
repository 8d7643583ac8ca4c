#include "app/tests/view/import/import_test_support.h"

#include "app/view/desktop/doc/import/import_markdown_controller.h"
#include "app/view/desktop/doc/import/import_markdown_dialog.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>

namespace tavrio::test {

using base::test::wait;
using doc_import::ImportMarkdownController;
using doc_import::ImportMarkdownStep;

namespace {

const QString kRefusal = QStringLiteral("存储拒绝了这个节点");

// Rows per batch: 1 puts the refused folder in a batch of its own and its
// files in later ones; 200 puts it in one batch with the files around it.
class MarkdownRefusedFolderTest : public ImportSpaceTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(MarkdownRefusedFolderTest, NothingBelowARefusedFolderIsStoredOrCounted)
{
    const QString root = home.file(QStringLiteral("refused"));
    writeFile(root + "/a.md", "# A\n");
    writeFile(root + "/z.md", "# Z\n");
    writeFile(root + "/bad/b1.md", "# B1\n");
    writeFile(root + "/bad/broken.md", "\xff\xfe not text");
    writeFile(root + "/bad/inner/c1.md", "# C1\n");
    writeFile(root + "/ok/d1.md", "# D1\n");

    const DocTarget target = makeDocTarget();
    // The store itself refuses the folder's node, as a full disk or a broken file would.
    sql(QStringLiteral("CREATE TRIGGER refuse_folder BEFORE INSERT ON zolt_doc_node WHEN NEW.title = 'bad' "
                       "BEGIN SELECT RAISE(ABORT, '")
        + kRefusal + QStringLiteral("'); END;"));

    // Run under its dialog, so the finished screen with the failure can be looked at.
    auto *controller = new ImportMarkdownController;
    doc_import::ImportMarkdownDialogContent dialog(controller);
    dialog.resize(700, 650);
    dialog.show();
    ImportMarkdownController &c = *controller;
    c.setBatchNodesForTesting(GetParam());
    wait(c.setPickedFolder(root));
    ASSERT_EQ(c.totalFileCount(), 6);
    wait(c.onRepositoryChanged(target.repo));
    c.onGroupChanged(target.group);
    wait(c.startImport());
    ASSERT_EQ(c.currentStep(), ImportMarkdownStep::completed);

    EXPECT_EQ(messages(c.logs()), (QStringList{
                                      "开始导入 6 个文件...",
                                      "正在导入: a.md",
                                      "✓ 导入成功: a.md",
                                      "正在导入: z.md",
                                      "✓ 导入成功: z.md",
                                      "✗ 创建文件夹失败: bad - " + kRefusal,
                                      "✓ 创建文件夹: ok",
                                      "正在导入: d1.md",
                                      "✓ 导入成功: d1.md",
                                      QString(40, '='),
                                      "导入完成！成功: 3, 失败: 0",
                                      QString(40, '='),
                                  }));
    EXPECT_EQ(c.successCount(), 3);
    EXPECT_EQ(c.failCount(), 0);

    const auto nodes = nodesOf(target.group);
    EXPECT_EQ(nodes.keys(), (QStringList{"a", "d1", "ok", "z", "已有"}));
    // The refused folder used its place in the order all the same.
    EXPECT_EQ(nodes.value("a"), "8|");
    EXPECT_EQ(nodes.value("z"), "9|");
    EXPECT_EQ(nodes.value("ok"), "11|");
    EXPECT_EQ(nodes.value("d1"), "8|ok");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM zolt_doc_node n WHERE IFNULL(n.puuid, '') <> '' "
                  "AND NOT EXISTS (SELECT 1 FROM zolt_doc_node p WHERE p.uuid = n.puuid)"),
              QStringList{"0"});
    EXPECT_EQ(sql("SELECT COUNT(*) FROM zolt_doc_node_content"), QStringList{"3"});

    QCoreApplication::processEvents();
    QTemporaryDir pictures(QDir::tempPath() + QStringLiteral("/tavrio-md-refused-XXXXXX"));
    pictures.setAutoRemove(false);
    const QString file = pictures.path() + QStringLiteral("/refused_folder_completed_%1.png").arg(GetParam());
    std::printf("[ pictures ] %s\n", qPrintable(file));
    EXPECT_TRUE(dialog.grab().save(file)) << file.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Batches, MarkdownRefusedFolderTest, ::testing::Values(1, 200));

} // namespace

} // namespace tavrio::test
