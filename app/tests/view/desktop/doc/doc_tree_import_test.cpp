/*
 * Runs a Markdown import through the buttons of its dialog while the tree is open, and checks that
 * rows and header counts follow without reopening anything. The last test covers the opposite
 * case, a row written while no tree exists. A fake folder picker has to be installed before the
 * dialog's folder button is pressed. The dialog reads repositories and groups from the store while
 * the tree asks `host`, so the fixture keeps both in step.
 */
#include "app/tests/view/desktop/doc/doc_tree_view_fixture.h"
#include "app/view/desktop/doc/import/import_markdown_controller.h"
#include "app/view/desktop/doc/import/import_markdown_dialog.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/file/file_dialog_service.h"

#include <QLabel>
#include <QTest>

namespace tavrio::test {
namespace {

// The folder picker answers with the folder the test wrote.
class PickedFolder final : public FileDialogBackend
{
public:
    // Only the folder question gets a real answer. The file and save questions come back empty, as
    // if cancelled.
    explicit PickedFolder(QString folder) : _folder(std::move(folder)) {}
    QCoro::Task<QStringList> openFiles(QWidget *, QString, FileFilter, bool) override { co_return QStringList(); }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString, QString, FileFilter) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString) override { co_return QString(_folder); }

private:
    QString _folder;
};

class DocTreeImportTest : public DocTreeViewTest
{
protected:
    // The base class runs first, since the repository it sets up is the one deleted here. `group`
    // must be assigned before `addDoc`, which files its documents under it.
    void SetUp() override
    {
        DocTreeViewTest::SetUp();
        // The import reads repositories and groups by real uuids, so they get their own.
        base::test::wait(docs().deleteDocRepository(*host.repository));
        cloud_client::DuvuZirRepository repo;
        repo.title = QStringLiteral("产品设计仓库");
        base::test::wait(docs().createDocRepository(repo));
        // The id is taken from the record itself, so host and store name the same repository.
        host.repo = repo.uuid.toString();
        host.repository = repo;
        host.repositories = QList<cloud_client::DuvuZirRepository>{repo};
        host.groups.clear();
        group = makeGroup(QStringLiteral("设计文档"), 0);
        makeGroup(QStringLiteral("会议纪要"), 1);
        host.active = group;
        addDoc(QStringLiteral("需求说明"), 0);
        addDoc(QStringLiteral("设计评审"), 1);
    }
    // Writes the group to the store and to the host's list. With only one of them, either the
    // dialog or the tree would miss it.
    QString makeGroup(const QString &title, qint64 order)
    {
        cloud_client::DuvuZirGroup g;
        g.title = title;
        g.docRepoId = *host.repo;
        g.orderIndex = order;
        base::test::wait(docs().createDocGroup(g));
        host.groups << g;
        return g.uuid.toString();
    }
    void addDoc(const QString &title, qint64 order)
    {
        cloud_client::DuvuZirNode n;
        n.docRepoId = host.repo;
        n.docGroupId = group;
        n.orderIndex = order;
        n.title = title;
        n.docNodeType = QStringLiteral("richtext");
        base::test::wait(docs().createDocNode(n));
    }
    void TearDown() override
    {
        // The picker is process-wide, so it is put back before the rest is torn down and does not
        // reach later tests.
        FileDialogService::resetForTesting();
        DocTreeViewTest::TearDown();
    }
    // Titles of the document rows in the order shown. Other rows, such as group headers, fail the
    // cast and are skipped; a node without a title gives an empty string.
    QStringList visibleTitles() const
    {
        QStringList out;
        for (QWidget *w : view->rowWidgets())
            if (auto *r = dynamic_cast<DuvuZirNodeTreeNodeWidget *>(w))
                out << r->node()->docNode->title.value_or(QString());
        return out;
    }
    // Finds the counts by their wording. Without such a label the result is empty, so a wait on it
    // keeps polling.
    QString headerCounts() const
    {
        for (auto *label : view->findChildren<QLabel *>())
            if (label->text().contains(QStringLiteral("篇文档")))
                return label->text();
        return {};
    }
    QString group;

    // Through the dialog's buttons: the picked folder of `files` files into
    // 设计文档, to the end of the run.
    void importPickedFolder(DesktopDialogHost *host, doc_import::ImportMarkdownController *c, int files)
    {
        click(host, QStringLiteral("选择文件夹"));
        // The folder is scanned after the click, so the number of files found is awaited before
        // moving on.
        ASSERT_TRUE(waitUntil([&] { return c->totalFileCount() == files; }, 10000));
        ASSERT_TRUE(waitUntil([&] { return c->repositoriesLoaded(); }, 10000));
        ASSERT_FALSE(c->repositoryLoadError()) << c->repositoryLoadError()->toStdString();
        ASSERT_EQ(c->repositories().size(), 1);
        click(host, QStringLiteral("下一步"));
        ASSERT_EQ(c->currentStep(), doc_import::ImportMarkdownStep::selectRepo);
        pump();
        // Nothing is chosen on the repository step: with a single repository the dialog can go on
        // at once.
        click(host, QStringLiteral("下一步"));
        ASSERT_EQ(c->currentStep(), doc_import::ImportMarkdownStep::selectGroup);
        // Two groups, the ones made in SetUp. Clicking by title needs them loaded first.
        ASSERT_TRUE(waitUntil([&] { return c->groupsLoaded() && c->groups().size() == 2; }, 10000));
        pump();
        click(host, QStringLiteral("设计文档"));
        ASSERT_EQ(c->selectedGroupId(), group);
        pump();
        click(host, QStringLiteral("开始导入"));
        ASSERT_TRUE(waitUntil([&] { return c->currentStep() == doc_import::ImportMarkdownStep::completed; }, 10000));
    }

    static void click(QWidget *root, const QString &name)
    {
        auto *button = named<QAbstractButton>(root, name);
        ASSERT_TRUE(button) << name.toStdString();
        // A disabled button ignores clicks, so without this check the failure would appear later
        // as a timeout at some other step.
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(DocTreeImportTest, AnExpandedGroupListsTheImportedDocumentsAsSoonAsTheImportEnds)
{
    const QString folder = home.file(QStringLiteral("会议记录"));
    QDir().mkpath(folder);
    for (const auto &[name, text] : {std::pair{"周会.md", "# 周会\n\n议题一。\n"}, {"复盘.md", "# 复盘\n\n结论。\n"}}) {
        QFile file(folder + QLatin1Char('/') + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    FileDialogService::setBackendForTesting(std::make_shared<PickedFolder>(folder));
    open();
    // The state before the import, which the later list of four is compared with.
    ASSERT_EQ(visibleTitles(), (QStringList{"需求说明", "设计评审"}));

    auto dialog = doc_import::ImportMarkdownDialog::show(window.get());
    DesktopDialogHost *host = shownDialog();
    ASSERT_TRUE(host);
    auto *content = dynamic_cast<doc_import::ImportMarkdownDialogContent *>(host->dialog());
    ASSERT_TRUE(content);
    auto *c = content->controller();
    importPickedFolder(host, c, 2);
    EXPECT_EQ(c->successCount(), 2);
    pump();
    snap(host->dialog(), QStringLiteral("doc_tree_import_dialog_completed"));

    // The dialog is still open and the group was never folded.
    EXPECT_TRUE(waitUntil([&] { return visibleTitles().size() == 4; }, 10000))
        << visibleTitles().join(',').toStdString();
    EXPECT_EQ(visibleTitles(), (QStringList{"需求说明", "设计评审", "周会", "复盘"}));
    // Two documents from SetUp and two imported ones make 4; the groups stay at 2.
    EXPECT_EQ(headerCounts(), QStringLiteral("2 个分组 / 4 篇文档"));
    click(host, QStringLiteral("完成"));
    EXPECT_TRUE(waitUntil([&] { return !host->isVisible(); }, 10000));
    idle();
    snap(window.get(), QStringLiteral("doc_tree_after_import"));
}

// A folder of Markdown files with sub-folders: each sub-folder becomes a
// node that holds its files, and the header counts the documents, not them.
TEST_F(DocTreeImportTest, TheHeaderCountsTheImportedDocumentsNotTheirFolders)
{
    const QString folder = home.file(QStringLiteral("资料"));
    for (const char *name : {"总览.md", "设计/界面.md", "设计/交互.md", "会议/周会.md"}) {
        const QString path = folder + QLatin1Char('/') + QString::fromUtf8(name);
        // Creates the sub-folder of each path before its file is opened, since opening a file for
        // writing does not create folders. A folder that exists already is fine.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# 标题\n\n正文。\n");
    }
    FileDialogService::setBackendForTesting(std::make_shared<PickedFolder>(folder));
    open();
    // The count before the import is awaited, so the later 6 is known to come from the imported
    // files.
    ASSERT_TRUE(waitUntil([&] { return headerCounts() == QStringLiteral("2 个分组 / 2 篇文档"); }, 10000))
        << headerCounts().toStdString();

    auto dialog = doc_import::ImportMarkdownDialog::show(window.get());
    DesktopDialogHost *host = shownDialog();
    ASSERT_TRUE(host);
    auto *c = dynamic_cast<doc_import::ImportMarkdownDialogContent *>(host->dialog())->controller();
    importPickedFolder(host, c, 4);
    EXPECT_EQ(c->successCount(), 4);
    click(host, QStringLiteral("完成"));
    EXPECT_TRUE(waitUntil([&] { return !host->isVisible(); }, 10000));
    // Two folders and four files went in beside the two documents there.
    ASSERT_EQ(base::test::wait(docs().queryDocNodeList(group)).size(), 8);
    EXPECT_TRUE(waitUntil(
        [&] {
        // Of the 8 stored nodes, three files sit inside folded folders, leaving 5 rows. The loose
        // file comes before the folders, and 会议 before 设计 although 设计 was written first.
        return visibleTitles() == QStringList{"需求说明", "设计评审", "总览", "会议", "设计"};
        },
        10000))
        << "folders shown folded: " << visibleTitles().join(',').toStdString();
    // The two documents already there plus four files make 6. Counting the two folders as well
    // would give 8.
    EXPECT_TRUE(waitUntil([&] { return headerCounts() == QStringLiteral("2 个分组 / 6 篇文档"); }, 10000))
        << headerCounts().toStdString();
    idle();
    snap(window.get(), QStringLiteral("doc_tree_after_folder_import"));
}

TEST_F(DocTreeImportTest, AReopenedTreeLoadsItsCachedGroupAgain)
{
    open();
    ASSERT_EQ(visibleTitles(), (QStringList{"需求说明", "设计评审"}));
    // The window goes first because the view inside it works with the controller.
    window.reset();
    controller.reset();
    // Written while no tree is open; its change has gone by when the tree comes back.
    addDoc(QStringLiteral("上线计划"), 2);
    pump(100);
    open();
    // The reopened tree may still show the two rows it knew, so the third is awaited rather than
    // expected at once.
    EXPECT_TRUE(waitUntil([&] { return visibleTitles().size() == 3; }, 10000))
        << visibleTitles().join(',').toStdString();
    EXPECT_EQ(visibleTitles(), (QStringList{"需求说明", "设计评审", "上线计划"}));
}

} // namespace
} // namespace tavrio::test
