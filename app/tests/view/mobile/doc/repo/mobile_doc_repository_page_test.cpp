/*
 * Tests the page of one repository from the stored rows up to the widgets: its folders, their
 * document counts, sorting, the folder dialogs and the ways into the search. Test data is written
 * through the docs() service, the page is opened by its route, and a test then waits until the
 * controller and the rows on show agree before it acts. Changes are checked on both sides, on the
 * page through shownTitles() and the subtitle and in the store through storedOrder() or a query,
 * because the store may follow the page later. Page and controller are fetched anew at each use,
 * since a route change can replace either.
 */
#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/data_change_notifier.h"
#include "app/service/sync/received_rows_merger.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/mobile/doc/mobile_doc_tab_fixture.h"
#include "app/view/desktop/doc/create_group_dialog.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/doc/update_doc_dialog.h"
#include "app/view/mobile/doc/mobile_doc_card.h"
#include "app/view/mobile/doc/mobile_doc_count_footer.h"
#include "app/view/mobile/doc/mobile_doc_meta_row.h"
#include "app/view/mobile/doc/repo/mobile_doc_group_item.h"
#include "app/view/mobile/doc/repo/mobile_doc_group_sorter.h"
#include "app/view/mobile/doc/repo/mobile_doc_pill_chip.h"
#include "app/view/mobile/doc/repo/mobile_doc_repo_info.h"
#include "app/view/mobile/doc/repo/mobile_doc_repository_page.h"
#include "app/view/mobile/doc/repo/mobile_doc_repository_texts.h"
#include "app/view/mobile/doc/repo/mobile_edit_group_dialog.h"
#include "app/view/mobile/doc/search/mobile_doc_repo_search_page.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QDateTime>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>

namespace tavrio::test {
namespace {

// Chinese comes through the input method, as from a real keyboard; ASCII as key clicks.
void typeIntoRepo(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    // A string is sent in one way or the other as a whole. An empty string counts as ASCII and
    // clicks nothing, which is how the refused rename leaves its field empty; blanks go in as
    // ordinary key clicks.
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii) {
        QTest::keyClicks(edit, text);
        return;
    }
    // The text is inserted at the cursor as one committed piece. sendEvent returns after delivery,
    // so the event may be a local object.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(edit, &commit);
}

using T = MobileDocRepositoryTexts;

constexpr int kRepoWait = 20000;
// Built in local time, so the "2025-03-14 09:26" on the page and the day handed to the search hold
// in every time zone.
const qint64 kCreated = QDateTime(QDate(2025, 3, 14), QTime(9, 26)).toMSecsSinceEpoch();

class MobileDocRepositoryPageTest : public MobileDocTabTest
{
protected:
    // Null while another page is current. Conditions that may run during a route change test it
    // before going on.
    MobileDocRepositoryPage *repoPage() const
    {
        QWidget *p = Routes::webRouter().view()->currentWidget();
        return qobject_cast<MobileDocRepositoryPage *>(p);
    }
    MobileDocRepositoryController *repo() const { return repoPage() ? repoPage()->controller() : nullptr; }
    // Loaded to the end: the folders, their counts and the rows on show.
    bool loadedWith(int folders) const
    {
        return repo() && repo()->groups.size() == folders && repo()->groupDocCounts.size() == folders
               && repoPage()->groupItems().size() == folders;
    }
    QString currentKey() const
    {
        const auto &current = GlobalRouteHistoryService::instance().current();
        return current ? current->key : QString();
    }
    // Goes to the tab first, so the repository page is pushed on top of it. It does not wait for
    // the load; callers do that with loadedWith() or a condition of their own.
    void open(const QString &repoId)
    {
        go(QStringLiteral("/mobile/doc"));
        GlobalRouteHistoryService::instance().push(
            nullptr, NavigationHelper::createPageItem(QStringLiteral("/mobile/doc/repo/") + repoId));
        window->show();
        settleUi();
    }
    // The titles as displayed, in row order: a folder without a title appears here as
    // kUntitledFolder, whereas storedOrder() lists it under the empty string.
    QStringList shownTitles() const
    {
        QStringList out;
        for (auto *item : repoPage()->groupItems())
            out << item->shownTitle();
        return out;
    }
    // Reads the folders back from the store as title and order index. Titles are the keys, so the
    // folders of a test need distinct ones. A folder without an index gives -1, a value that none
    // of the expected tables contains.
    std::map<QString, qint64> storedOrder(const QString &repoId)
    {
        std::map<QString, qint64> out;
        const auto response = base::test::wait(docs().queryDocGroupList(repoId, std::nullopt));
        for (const auto &row : (*response.data)["data"]) {
            const auto group = cloud_client::DuvuZirGroup::fromJson(row);
            out[group.title.value_or(QString())] = group.orderIndex.value_or(-1);
        }
        return out;
    }
    // The window with the dialog window over it, as the screen shows them.
    void pngWithDialog(const QString &name)
    {
        settleUi();
        DesktopDialogHost *host = shownDialog();
        ASSERT_TRUE(host);
        QPixmap canvas = window->grab();
        QPainter painter(&canvas);
        // Both corners are taken in global coordinates, and their difference is the place inside
        // the window: a dialog window at (110, 220) over a window at (100, 200) is drawn at (10,
        // 20).
        painter.drawPixmap(host->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), host->grab());
        // Painting ends before the pixmap is saved, so the file holds the finished picture.
        painter.end();
        // The suffix keeps the two theme runs from writing to the same file.
        const QString full = name + (GetParam() ? QStringLiteral("_dark") : QStringLiteral("_light"));
        EXPECT_TRUE(canvas.save(ui_kit::test::galleryPath(full))) << full.toStdString();
    }
    // Searches all descendants by object name. A null root gives null, so the row of a folder not
    // yet on show can be passed in directly.
    static MobileText *textNamed(QWidget *root, const QString &name)
    {
        return root ? root->findChild<MobileText *>(name) : nullptr;
    }
};

TEST_P(MobileDocRepositoryPageTest, ShowsTheRepositoryAndItsFoldersInOrderWithTheirCounts)
{
    // The tag string has a blank after the first comma and two commas at its end. The page must
    // make two tags of it, trimmed and without empty ones.
    const QString id = addTaggedRepo(QStringLiteral("产品手册"), kCreated, QStringLiteral("设计, 研发,,"),
                                     QStringLiteral("小林"), QStringLiteral("团队的产品文档与设计规范"));
    // Made before the folder that belongs in front of it, so the expected order can come from the
    // order index but not from the order of creation.
    const QString second = addGroup(id, QStringLiteral("设计规范"), 1);
    const QString first = addGroup(id, QStringLiteral("入门"), 0);
    const QString untitled = addGroup(id, QString(), 2);
    addNode(id, first, QStringLiteral("欢迎"));
    addNode(id, first, QStringLiteral("安装"));
    addNode(id, second, QStringLiteral("颜色"));
    open(id);
    ASSERT_TRUE(waitUntil([&] { return loadedWith(3) && repo()->docCount() == 3; }, kRepoWait));
    settleUi();

    EXPECT_EQ(repoPage()->titleLine(), T::kTitle);
    EXPECT_EQ(repoPage()->subtitleLine(), QStringLiteral("3 个文件夹 · 3 篇文档"));
    EXPECT_EQ(shownTitles(), (QStringList{QStringLiteral("入门"), QStringLiteral("设计规范"), T::kUntitledFolder}));
    EXPECT_EQ(repo()->tags(), (QStringList{QStringLiteral("设计"), QStringLiteral("研发")}));
    EXPECT_EQ(textNamed(repoPage()->groupItem(first), QStringLiteral("groupDocCount"))->text(),
              QStringLiteral("2 篇文档"));
    // An empty folder shows a zero instead of leaving its count out.
    EXPECT_EQ(textNamed(repoPage()->groupItem(untitled), QStringLiteral("groupDocCount"))->text(),
              QStringLiteral("0 篇文档"));
    ASSERT_TRUE(repoPage()->infoBlock());
    EXPECT_EQ(textNamed(repoPage()->infoBlock(), QStringLiteral("repoTitle"))->text(), QStringLiteral("产品手册"));
    EXPECT_EQ(repoPage()->infoBlock()->metaRow()->time(), QStringLiteral("2025-03-14 09:26"));
    EXPECT_EQ(repoPage()->infoBlock()->tagChips().size(), 2);
    EXPECT_TRUE(repoPage()->searchButton() && repoPage()->moreButton());
    EXPECT_FALSE(repoPage()->sortBanner());
    png(window.get(), QStringLiteral("mobile_doc_repository"));

    // The edit button opens the repository's edit dialog, filled from it.
    tap(repoPage()->infoBlock()->editButton());
    ASSERT_TRUE(waitUntil([&] { return shownDialog() && shownDialog()->findChild<UpdateDocDialog *>(); }, kRepoWait));
    auto *edit = shownDialog()->findChild<UpdateDocDialog *>();
    // The dialog is shared with the desktop view, so it has to fit the narrower window here.
    EXPECT_LE(edit->width(), window->width());
    pngWithDialog(QStringLiteral("mobile_doc_repository_edit_info"));
    tap(edit->cancelButton());
    ASSERT_TRUE(waitUntil([&] { return !shownDialog(); }, kRepoWait));

    // A folder card opens its folder page.
    tap(repoPage()->groupItem(second)->card());
    ASSERT_TRUE(waitUntil([&] { return currentKey() == QStringLiteral("/mobile/doc/group/") + second; }, kRepoWait));
    // The folder's id is checked twice, in the route key above and in the parameters here, because
    // the folder page is given both.
    EXPECT_EQ(GlobalRouteHistoryService::instance().current()->params->value(QStringLiteral("docGroupId")).toString(),
              second);
}

// A node without a type or content of its own that holds others is a folder, as
// an import makes one, and is no document; any other node is one, at any depth.
TEST_P(MobileDocRepositoryPageTest, TheCountsLeaveOutTheFoldersAmongTheNodes)
{
    const QString id = addTaggedRepo(QStringLiteral("导入的手册"), kCreated, {});
    const QString group = addGroup(id, QStringLiteral("全部资料"), 0);
    auto writeContent = [&](const cloud_client::DuvuZirNode &node, const QString &text) {
        cloud_client::DuvuZirNodeContent c;
        c.docNodeId = node.uuid.toString();
        c.docRepoId = id;
        c.docGroupId = group;
        c.title = node.title;
        c.textContent = text;
        base::test::wait(docs().updateDocNodeContent(c));
    };
    // Eight nodes follow. 会议记录 has neither type nor content and holds two others, so it is left
    // out. 有正文的上级 counts for its text, 导图 for its type, and 新建节点 because it holds nothing. With
    // the four children that makes 7.
    const auto folder = addNode(id, group, QStringLiteral("会议记录"));
    addNode(id, group, QStringLiteral("周会"), 0, folder.uuid.toString());
    addNode(id, group, QStringLiteral("复盘"), 1, folder.uuid.toString());
    const auto written = addNode(id, group, QStringLiteral("有正文的上级"), 1);
    writeContent(written, QStringLiteral("正文"));
    addNode(id, group, QStringLiteral("下级"), 0, written.uuid.toString());
    auto map = addNode(id, group, QStringLiteral("导图"), 2);
    map.docNodeType = QStringLiteral("mindmap");
    base::test::wait(docs().updateDocNode(map));
    addNode(id, group, QStringLiteral("分支"), 0, map.uuid.toString());
    addNode(id, group, QStringLiteral("新建节点"), 3);
    open(id);
    // Waits for some count, not for 7, so a wrong number fails in the comparison below, which
    // prints the text, and not as a bare timeout.
    ASSERT_TRUE(waitUntil([&] { return loadedWith(1) && repo()->docCount() > 0; }, kRepoWait));
    settleUi();
    // Eight nodes, one of them a folder.
    EXPECT_EQ(repoPage()->subtitleLine(), QStringLiteral("1 个文件夹 · 7 篇文档"));
    EXPECT_EQ(textNamed(repoPage()->groupItem(group), QStringLiteral("groupDocCount"))->text(),
              QStringLiteral("7 篇文档"));
    png(window.get(), QStringLiteral("mobile_doc_repository_folders_not_counted"));

    // The tab's card of the repository counts alike.
    go(QStringLiteral("/mobile/doc"));
    // The tab works out its own count for the card, so the same rule is checked there a second
    // time. On failure the text on the card is printed, or nothing if there is no card.
    ASSERT_TRUE(waitUntil(
        [&] {
        return docs_page() && docs_page()->card(id)
               && docs_page()->card(id)->footer()->docText() == QStringLiteral("7 篇文档");
        },
        kRepoWait))
        << (docs_page() && docs_page()->card(id) ? docs_page()->card(id)->footer()->docText().toStdString() : "");
    settleUi();
    png(window.get(), QStringLiteral("mobile_doc_tab_folders_not_counted"));
}

// Folders made and renamed on another device, and a document moved into one, reach the
// open repository page as a receiver hands their rows over.
TEST_P(MobileDocRepositoryPageTest, FoldersMadeOnAnotherDeviceJoinTheOpenPage)
{
    const QString id = addTaggedRepo(QStringLiteral("产品手册"), kCreated, QString(), QStringLiteral("小林"),
                                     QString());
    const QString first = addGroup(id, QStringLiteral("入门"), 0);
    auto moved = addNode(id, first, QStringLiteral("欢迎"));
    open(id);
    ASSERT_TRUE(waitUntil([&] { return loadedWith(1) && repo()->docCount() == 1; }, kRepoWait));
    // Plays the receiver for one row: merge it into the store, mark its type as received, then
    // notify. The store comes first, so whoever reads it on the notice finds the new row. The rows
    // are moved away in the last call and cannot be used after it.
    const auto receive = [&](ZoltbakDataType type, base::Json row) {
        // Stamped 60,000 ms ahead: at 12:00:00 the row says 12:01:00. It is thus later than the
        // local write made a moment ago.
        row["updateTime"] = base::DateTime::fromMs(base::DateTime::now().ms() + 60'000).toIso8601().toStdString();
        std::vector<base::Json> rows{row};
        base::test::wait(mergeReceivedRows(spaceId, type, rows));
        DataChangeHub::markReceived(type);
        base::test::wait(DataChangeNotifier::instance().notifyUpdate(type, std::move(rows)));
    };

    cloud_client::DuvuZirGroup made;
    made.title = QStringLiteral("会议纪要");
    made.docRepoId = id;
    made.orderIndex = 1;
    made.createTime = base::DateTime::now();
    // The folder is sent before the document that refers to it, so the document never points to a
    // folder the store does not know.
    receive(ZoltbakDataType::docGroup, made.toJson());
    moved.docGroupId = made.uuid.toString();
    receive(ZoltbakDataType::docNode, moved.toJson());
    ASSERT_TRUE(waitUntil(
        [&] {
        // value() also gives 0 for a folder without an entry, but loadedWith(2) has already
        // required an entry for both folders, so the zero is a real count.
        return loadedWith(2) && repo()->groupDocCounts.value(made.uuid.toString()) == 1
               && repo()->groupDocCounts.value(first) == 0;
        },
        kRepoWait));
    settleUi();
    EXPECT_EQ(shownTitles(), (QStringList{QStringLiteral("入门"), QStringLiteral("会议纪要")}));
    png(window.get(), QStringLiteral("mobile_doc_repo_folder_made_elsewhere"));

    // The same object is sent again with its uuid unchanged, so the page must rename the folder it
    // has. A second row would show as a third title.
    made.title = QStringLiteral("周会纪要");
    receive(ZoltbakDataType::docGroup, made.toJson());
    EXPECT_TRUE(waitUntil(
        [&] {
        return shownTitles() == QStringList{QStringLiteral("入门"), QStringLiteral("周会纪要")};
        },
        kRepoWait))
        << shownTitles().join(u',').toStdString();
}

// Documents written while the page shows, by whoever writes them (here through the
// service, as another page, the AI tools and the MCP server write), reach the page's
// count and each folder's: created, deleted, restored and moved.
TEST_P(MobileDocRepositoryPageTest, TheCountsFollowDocumentsWrittenWhileThePageShows)
{
    const QString id = addTaggedRepo(QStringLiteral("产品手册"), kCreated, QString(), QStringLiteral("小林"),
                                     QString());
    const QString first = addGroup(id, QStringLiteral("入门"), 0);
    const QString second = addGroup(id, QStringLiteral("设计规范"), 1);
    const auto node = addNode(id, first, QStringLiteral("欢迎"));
    const QString uuid = node.uuid.toString();
    open(id);
    ASSERT_TRUE(waitUntil([&] { return loadedWith(2) && repo()->docCount() == 1; }, kRepoWait));
    // Gives an empty string when the folder has no row at the moment, for example during a
    // rebuild. The wait then goes on instead of using a null pointer.
    const auto countOf = [&](const QString &group) {
        MobileText *count = textNamed(repoPage()->groupItem(group), QStringLiteral("groupDocCount"));
        return count ? count->text() : QString();
    };
    // The total in the subtitle must be the sum of the two folders: 0 and 2 require "2 个文件夹 · 2
    // 篇文档" at the top together with 0 and 2 in the rows.
    const auto shows = [&](int inFirst, int inSecond) {
        return repoPage()->subtitleLine() == QStringLiteral("2 个文件夹 · %1 篇文档").arg(inFirst + inSecond)
               && countOf(first) == QStringLiteral("%1 篇文档").arg(inFirst)
               && countOf(second) == QStringLiteral("%1 篇文档").arg(inSecond);
    };
    struct Write
    {
        const char *what;
        std::function<void()> write;
        int inFirst;
        int inSecond;
    };
    // The steps build on one another and must stay in this order. From 1 and 0 documents the
    // folders go to 1 and 1, then 0 and 1 after the delete, 1 and 1 after the restore, and 0 and 2
    // after the move.
    const std::vector<Write> writes{
        {"created", [&] { addNode(id, second, QStringLiteral("颜色")); }, 1, 1},
        {"deleted", [&] { base::test::wait(docs().deleteDocNodeList({*base::test::wait(docs().queryNode(uuid))})); }, 0,
         1},
        {"restored", [&] { ASSERT_TRUE(base::test::wait(docs().restoreDocNode(uuid))); }, 1, 1},
        {"moved",
         [&] {
        // Read back from the store, because the delete and the restore have rewritten the row
        // since node was made. Saving that old copy would bring its old fields back.
        auto moved = *base::test::wait(docs().queryNode(uuid));
        moved.docGroupId = second;
        base::test::wait(docs().updateDocNode(moved));
         },
         0, 2},
        };
    for (const auto &step : writes) {
        // Adds the name of the step to a failure message, as the check below is the same for all
        // steps.
        SCOPED_TRACE(step.what);
        step.write();
        EXPECT_TRUE(waitUntil([&] { return shows(step.inFirst, step.inSecond); }, kRepoWait))
            << repoPage()->subtitleLine().toStdString() << " | " << countOf(first).toStdString() << " | "
            << countOf(second).toStdString();
    }
    settleUi();
    png(window.get(), QStringLiteral("mobile_doc_repo_counts_follow_writes"));
}

TEST_P(MobileDocRepositoryPageTest, AnUnknownRepositoryShowsTheEmptyFolderState)
{
    open(QStringLiteral("no-such-repository"));
    // There is no folder count to wait for here, so the empty state itself is the sign that the
    // load has ended.
    ASSERT_TRUE(waitUntil([&] { return repoPage() && repoPage()->emptyState(); }, kRepoWait));
    settleUi();
    EXPECT_FALSE(repoPage()->infoBlock());
    EXPECT_EQ(repoPage()->subtitleLine(), QStringLiteral("0 个文件夹 · 0 篇文档"));
    if (!GetParam())
        png(window.get(), QStringLiteral("mobile_doc_repository_empty"));
}

TEST_P(MobileDocRepositoryPageTest, DraggingInSortingModeRenumbersEveryFolder)
{
    const QString id = addTaggedRepo(QStringLiteral("排序仓库"), kCreated, {});
    // The indexes 0, 5 and 9 leave gaps on purpose: after a move they must read 0, 1, 2, which
    // shows that all folders are written and not just the moved one.
    addGroup(id, QStringLiteral("一"), 0);
    addGroup(id, QStringLiteral("二"), 5);
    addGroup(id, QStringLiteral("三"), 9);
    open(id);
    ASSERT_TRUE(waitUntil([&] { return loadedWith(3); }, kRepoWait));

    repoPage()->showRepoActionSheet();
    ASSERT_TRUE(waitUntil([&] { return shownSheet() != nullptr; }, kRepoWait));
    EXPECT_EQ(rowTitles(shownSheet()), (QStringList{T::kCreateFolder, T::kSortingTitle, T::kEditInfo}));
    tap(row(shownSheet(), T::kSortingTitle));
    ASSERT_TRUE(waitUntil([&] { return repo()->isSorting && repoPage()->sortBanner(); }, kRepoWait));
    settleUi();
    EXPECT_EQ(repoPage()->titleLine(), T::kSortingTitle);
    EXPECT_EQ(repoPage()->subtitleLine(), T::kSortingSubtitle);
    EXPECT_FALSE(repoPage()->searchButton());
    ASSERT_TRUE(repoPage()->doneButton());
    for (auto *item : repoPage()->groupItems()) {
        EXPECT_FALSE(item->moreButton());
        EXPECT_TRUE(item->dragHandle());
    }
    // A tap on a card in sorting mode opens nothing.
    const QString before = currentKey();
    // The key is compared before and after, since a card in normal mode would open its folder
    // page.
    tap(repoPage()->groupItems().first()->card());
    EXPECT_EQ(currentKey(), before);

    // The first folder pressed and moved below the last lands at the end.
    auto *firstItem = repoPage()->groupItems().first();
    auto *lastItem = repoPage()->groupItems().last();
    // All mouse events go to the first card and so need its own coordinates. The target, 30 pixels
    // below the centre of the last card, is mapped through the screen into them.
    const QPoint from = firstItem->card()->rect().center();
    const QPoint below = firstItem->card()->mapFromGlobal(
        lastItem->card()->mapToGlobal(lastItem->card()->rect().center() + QPoint(0, 30)));
    QTest::mousePress(firstItem->card(), Qt::LeftButton, {}, from);
    QTest::mouseMove(firstItem->card(), from + QPoint(0, 10));
    QTest::mouseMove(firstItem->card(), below);
    EXPECT_TRUE(repoPage()->sorter()->isDragging());
    // The drop index counts the gaps between the rows with the dragged one still in place. Three
    // rows have gaps 0 to 3, and 3 lies behind the last row.
    EXPECT_EQ(repoPage()->sorter()->dropIndex(), 3);
    if (!GetParam())
        png(window.get(), QStringLiteral("mobile_doc_repository_dragging"));
    // Nothing is reordered before the release, so the picture above still shows the drag.
    QTest::mouseRelease(firstItem->card(), Qt::LeftButton, {}, below);
    settleUi();
    EXPECT_EQ(shownTitles(), (QStringList{QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("一")}));
    const std::map<QString, qint64> want{
        {QStringLiteral("二"), 0}, {QStringLiteral("三"), 1}, {QStringLiteral("一"), 2}};
    // The page shows the new order at once, while the store is written afterwards and has to be
    // waited for.
    ASSERT_TRUE(waitUntil([&] { return storedOrder(id) == want; }, kRepoWait)) << "every folder is rewritten";
    png(window.get(), QStringLiteral("mobile_doc_repository_sorting"));

    // Ctrl+Up on a focused folder moves it one place up, again renumbering all.
    auto *one = repoPage()->groupItems().last();
    one->setFocus();
    QTest::keyClick(one, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(shownTitles(), (QStringList{QStringLiteral("二"), QStringLiteral("一"), QStringLiteral("三")}));
    const std::map<QString, qint64> moved{
        {QStringLiteral("二"), 0}, {QStringLiteral("一"), 1}, {QStringLiteral("三"), 2}};
    ASSERT_TRUE(waitUntil([&] { return storedOrder(id) == moved; }, kRepoWait));

    tap(repoPage()->doneButton());
    EXPECT_FALSE(repo()->isSorting);
    EXPECT_EQ(repoPage()->titleLine(), T::kTitle);
    ASSERT_TRUE(repoPage()->groupItems().first()->moreButton());
}

TEST_P(MobileDocRepositoryPageTest, ReorderTableGivesPositionsAsOrderIndex)
{
    // (old, new) as a reorderable list reports them, and the order that results.
    const struct
    {
        int from;
        // A gap counted before the item is taken out, not its final position. Moving down, 0 to 3
        // ends at position 2 and 0 to 2 at position 1. Moving up, 2 to 0 ends at position 0.
        int to;
        QStringList order;
    } cases[] = {
        {0, 3, {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}},
        {2, 0, {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}},
        {1, 1, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {0, 2, {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}},
    };
    for (const auto &c : cases) {
        // The controller works on its own here, without a page or a load; the test fills its
        // folder list by hand.
        MobileDocRepositoryController controller(QStringLiteral("r"));
        for (const char *title : {"a", "b", "c"}) {
            cloud_client::DuvuZirGroup g;
            g.title = QString::fromLatin1(title);
            g.uuid = cloud_client::UuidValue::generate();
            g.docRepoId = QStringLiteral("r");
            // All three start with the same index, so 0, 1, 2 can come from reorderGroups() alone.
            // This holds for the move from 1 to 1 too, which keeps the order but still numbers the
            // folders.
            g.orderIndex = 40;
            controller.groups << g;
        }
        controller.reorderGroups(c.from, c.to);
        QStringList order;
        for (qsizetype i = 0; i < controller.groups.size(); ++i) {
            order << controller.groups[i].title.value_or(QString());
            EXPECT_EQ(controller.groups[i].orderIndex, std::optional<qint64>(i));
        }
        EXPECT_EQ(order, c.order) << c.from << "->" << c.to;
    }
    // The sort key is the order index if set, else the id, else 0. The fields are filled in
    // reverse order of rank, so each one has to win over the value before it: 0, then 7, then 2.
    cloud_client::DuvuZirGroup none;
    EXPECT_EQ(MobileDocRepositoryController::sortKey(none), 0);
    none.id = 7;
    EXPECT_EQ(MobileDocRepositoryController::sortKey(none), 7);
    none.orderIndex = 2;
    EXPECT_EQ(MobileDocRepositoryController::sortKey(none), 2);
    settleUi();
}

TEST_P(MobileDocRepositoryPageTest, CreatesRenamesAndDeletesFolders)
{
    const QString id = addTaggedRepo(QStringLiteral("编辑仓库"), kCreated, {});
    // With an index of 4 for the one folder, the new folder's 5 is told apart from its position in
    // the list, which would be 1.
    addGroup(id, QStringLiteral("旧的"), 4);
    open(id);
    ASSERT_TRUE(waitUntil([&] { return loadedWith(1); }, kRepoWait));

    // Create: the sheet's entry, the folder dialog, a typed name.
    repoPage()->showRepoActionSheet();
    ASSERT_TRUE(waitUntil([&] { return shownSheet() != nullptr; }, kRepoWait));
    tap(row(shownSheet(), T::kCreateFolder));
    ASSERT_TRUE(waitUntil([&] { return shownDialog() && shownDialog()->findChild<CreateGroupDialog *>(); }, kRepoWait));
    auto *create = shownDialog()->findChild<CreateGroupDialog *>();
    if (GetParam())
        pngWithDialog(QStringLiteral("mobile_doc_repository_create_folder"));
    typeIntoRepo(create->nameField()->lineEdit(), QStringLiteral("新文件夹"));
    tap(create->createButton());
    ASSERT_TRUE(waitUntil(
        [&] {
        return !shownDialog() && shownTitles() == QStringList{QStringLiteral("旧的"), QStringLiteral("新文件夹")};
        },
        kRepoWait));
    EXPECT_EQ(storedOrder(id)[QStringLiteral("新文件夹")], 5) << "one above the largest key";

    // The folder row on show with that stored title, once the page has it.
    const auto itemTitled = [&](const QString &title) -> MobileDocGroupItem * {
        MobileDocGroupItem *found = nullptr;
        waitUntil(
            [&] {
            for (auto *item : repoPage()->groupItems())
                if (item->group().title.value_or(QString()) == title)
                    found = item;
            return found != nullptr;
            },
            kRepoWait);
        return found;
    };
    // Goes the whole way from the folder's menu to the confirm button and returns the dialog, or
    // null if a step fails. An accepted rename closes the dialog, so a caller that goes on using
    // the pointer keeps it in a QPointer.
    const auto renameTo = [&](const QString &current, const QString &typed) -> MobileEditGroupDialog * {
        MobileDocGroupItem *item = itemTitled(current);
        if (!item)
            return nullptr;
        item->moreButton()->click();
        settleUi();
        if (!waitUntil([&] { return shownSheet() != nullptr; }, kRepoWait))
            return nullptr;
        EXPECT_EQ(rowTitles(shownSheet()), (QStringList{T::kOpenFolder, T::kEdit, T::kDelete}));
        tap(row(shownSheet(), T::kEdit));
        MobileEditGroupDialog *dialog = nullptr;
        // The condition also stores the dialog it finds, so the loop and the code after it speak
        // of the same object.
        waitUntil([&] { return shownDialog() && (dialog = shownDialog()->findChild<MobileEditGroupDialog *>()); },
                  kRepoWait);
        if (!dialog)
            return nullptr;
        EXPECT_EQ(dialog->nameField()->text(), current);
        // The field opens with the current name, and typing adds to it, so it is emptied first.
        dialog->nameField()->lineEdit()->clear();
        typeIntoRepo(dialog->nameField()->lineEdit(), typed);
        tap(dialog->confirmButton());
        return dialog;
    };

    // An empty name is refused: the dialog stays with its message.
    QPointer<MobileEditGroupDialog> refused = renameTo(QStringLiteral("旧的"), QString());
    ASSERT_TRUE(refused);
    settleUi();
    EXPECT_TRUE(refused && refused->isVisible());
    EXPECT_EQ(refused->nameField()->errorLabel()->text(), T::kFolderNameEmpty);
    if (!GetParam())
        pngWithDialog(QStringLiteral("mobile_doc_repository_rename_refused"));
    tap(refused->cancelButton());
    ASSERT_TRUE(waitUntil([&] { return !shownDialog(); }, kRepoWait));

    // Blanks alone pass and are stored as typed; Enter submits like "确定".
    ASSERT_TRUE(renameTo(QStringLiteral("旧的"), QStringLiteral("  ")));
    ASSERT_TRUE(waitUntil([&] { return storedOrder(id).count(QStringLiteral("  ")) == 1; }, kRepoWait));
    {
        // Repeats the steps of renameTo by hand, because this time Return in the field has to
        // submit the name and not the button.
        MobileDocGroupItem *blank = itemTitled(QStringLiteral("  "));
        ASSERT_TRUE(blank);
        EXPECT_EQ(blank->shownTitle(), QStringLiteral("  ")) << "blanks are a title, not untitled";
        blank->moreButton()->click();
        ASSERT_TRUE(waitUntil([&] { return shownSheet() != nullptr; }, kRepoWait));
        tap(row(shownSheet(), T::kEdit));
        MobileEditGroupDialog *dialog = nullptr;
        ASSERT_TRUE(
            waitUntil([&] { return shownDialog() && (dialog = shownDialog()->findChild<MobileEditGroupDialog *>()); },
                      kRepoWait));
        dialog->nameField()->lineEdit()->clear();
        typeIntoRepo(dialog->nameField()->lineEdit(), QStringLiteral("改名了"));
        QTest::keyClick(dialog->nameField()->lineEdit(), Qt::Key_Return);
    }
    // Waits for both the stored name and the closed dialog, since the delete dialog that follows
    // is found by the same shownDialog().
    ASSERT_TRUE(
        waitUntil([&] { return storedOrder(id).count(QStringLiteral("改名了")) == 1 && !shownDialog(); }, kRepoWait));

    // Delete asks first; "取消" keeps the folder, "删除" removes it.
    MobileDocGroupItem *renamed = itemTitled(QStringLiteral("改名了"));
    ASSERT_TRUE(renamed);
    // A copy, not a reference into the row: the row goes away with the folder, while the uuid is
    // needed for the second dialog and for the last query.
    const auto doomed = renamed->group();
    repoPage()->showDeleteGroupDialog(doomed);
    ASSERT_TRUE(waitUntil([&] { return shownDialog() != nullptr; }, kRepoWait));
    // The text may be in any of the dialog's labels, so one match among them is enough.
    bool sawMessage = false;
    for (auto *label : shownDialog()->findChildren<QLabel *>())
        sawMessage |= label->text() == QStringLiteral("确定要删除文件夹 \"改名了\" 吗？此操作不可撤销。");
    EXPECT_TRUE(sawMessage);
    tap(button(shownDialog(), QStringLiteral("取消")));
    ASSERT_TRUE(waitUntil([&] { return !shownDialog(); }, kRepoWait));
    // Both folders are still there after the refusal. The same dialog is then opened again and
    // confirmed.
    EXPECT_EQ(repo()->groups.size(), 2);
    repoPage()->showDeleteGroupDialog(doomed);
    ASSERT_TRUE(waitUntil([&] { return shownDialog() != nullptr; }, kRepoWait));
    tap(button(shownDialog(), T::kDelete));
    ASSERT_TRUE(waitUntil([&] { return !shownDialog() && shownTitles() == QStringList{QStringLiteral("新文件夹")}; },
                          kRepoWait));
    EXPECT_FALSE(base::test::wait(docs().queryDocGroup(doomed.uuid.toString())));
    // The count in the subtitle has to fall along with the row.
    EXPECT_EQ(repoPage()->subtitleLine(), QStringLiteral("1 个文件夹 · 0 篇文档"));
}

// Three ways lead to the same search route and differ in what they bring: the search button
// nothing, a tag chip its tag, the creation time its day. Each is checked for the filter it must
// not set as well.
TEST_P(MobileDocRepositoryPageTest, SearchesOpenTheRepositorysOwnSearchWithTheTagOrDate)
{
    const QString id = addTaggedRepo(QStringLiteral("搜索仓库"), kCreated, QStringLiteral("设计"));
    addGroup(id, QStringLiteral("文件夹"), 0);
    open(id);
    ASSERT_TRUE(waitUntil([&] { return loadedWith(1) && repoPage()->infoBlock(); }, kRepoWait));
    const QString searchKey = QStringLiteral("/mobile/doc/repo/") + id + QStringLiteral("/search");
    const auto searchPage = [] {
        return qobject_cast<MobileDocRepoSearchPage *>(Routes::webRouter().view()->currentWidget());
    };

    tap(repoPage()->searchButton());
    ASSERT_TRUE(waitUntil([&] { return currentKey() == searchKey && searchPage(); }, kRepoWait));
    EXPECT_EQ(searchPage()->controller()->docRepoId, id);
    EXPECT_FALSE(searchPage()->controller()->tag);
    EXPECT_FALSE(searchPage()->controller()->date);
    EXPECT_FALSE(searchPage()->replaceRoute());
    Routes::webRouter().pop();
    // The page may have to load again after the pop, and the next tap needs the info block, so the
    // wait includes it.
    ASSERT_TRUE(waitUntil([&] { return repoPage() && repoPage()->infoBlock(); }, kRepoWait));

    tap(repoPage()->infoBlock()->tagChips().first());
    ASSERT_TRUE(waitUntil([&] { return searchPage() != nullptr; }, kRepoWait));
    EXPECT_EQ(searchPage()->controller()->tag, std::optional<QString>(QStringLiteral("设计")));
    Routes::webRouter().pop();
    ASSERT_TRUE(waitUntil([&] { return repoPage() && repoPage()->infoBlock(); }, kRepoWait));

    MobileDocMetaRow *time = repoPage()->infoBlock()->metaRow();
    // Clicks the middle of the time's own rectangle, as the middle of the whole row may fall on
    // another part of it.
    QTest::mouseClick(time, Qt::LeftButton, {}, time->timeRect().center());
    ASSERT_TRUE(waitUntil([&] { return searchPage() != nullptr; }, kRepoWait));
    ASSERT_TRUE(searchPage()->controller()->date);
    // The creation time is 09:26, but the filter stands for a day, so just the date is compared.
    EXPECT_EQ(searchPage()->controller()->date->date(), QDate(2025, 3, 14));
    EXPECT_FALSE(searchPage()->controller()->tag);
}

TEST_P(MobileDocRepositoryPageTest, ARevisitKeepsTheSameRepositoryAndLoadsAnother)
{
    const QString id = addTaggedRepo(QStringLiteral("甲仓库"), kCreated, {});
    const QString other = addTaggedRepo(QStringLiteral("乙仓库"), kCreated, {});
    addGroup(id, QStringLiteral("甲一"), 0);
    addGroup(other, QStringLiteral("乙一"), 0);
    addGroup(other, QStringLiteral("乙二"), 1);
    open(id);
    ASSERT_TRUE(waitUntil([&] { return loadedWith(1); }, kRepoWait));
    // Would turn null if the page were replaced, and the comparison after the revisit would then
    // fail.
    QPointer<MobileDocRepositoryPage> page = repoPage();
    // Sorting mode serves as a mark: a freshly made controller would not have it, so finding it
    // again shows that the state was handed over.
    repo()->toggleSortingMode();

    // The same repository again: the page stays, a new controller takes over the data and the mode.
    QPointer<MobileDocRepositoryController> before = repo();
    Routes::webRouter().goTo(QStringLiteral("/mobile/doc/repo/") + id);
    settleUi();
    ASSERT_EQ(repoPage(), page.data());
    EXPECT_NE(repo(), before.data());
    EXPECT_TRUE(repo()->isSorting);
    // Checked without waiting for a load, because the folders are taken over together with the
    // mode.
    EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("甲一")});

    // Another repository: loaded afresh.
    Routes::webRouter().goTo(QStringLiteral("/mobile/doc/repo/") + other);
    // The second repository has two folders and the first has one, so data left from the first
    // cannot satisfy this wait.
    ASSERT_TRUE(waitUntil([&] { return loadedWith(2); }, kRepoWait));
    EXPECT_EQ(repo()->docRepoId, other);
    EXPECT_EQ(shownTitles(), (QStringList{QStringLiteral("乙一"), QStringLiteral("乙二")}));
}

TEST_P(MobileDocRepositoryPageTest, LeavingAtOnceDuringLoadsAndChangesIsSafe)
{
    const QString id = addTaggedRepo(QStringLiteral("离开仓库"), kCreated, {});
    const QString group = addGroup(id, QStringLiteral("将删"), 0);
    for (int i = 0; i < 5; ++i)
        addNode(id, group, QStringLiteral("文档%1").arg(i));
    // Leave while the first load runs.
    open(id);
    // No wait for loadedWith() before this, so the page can be left with its load unfinished.
    Routes::webRouter().goTo(QStringLiteral("/mobile/doc"));
    settleUi();
    // Leave while a delete and its reloads run.
    open(id);
    ASSERT_TRUE(waitUntil([&] { return loadedWith(1); }, kRepoWait));
    // Started without waiting for it, and the page is left in the next step, so the deletion has
    // to finish without the page that began it.
    content::startDetached(repo()->deleteGroup(repo()->groups.first()), QStringLiteral("test"));
    Routes::webRouter().goTo(QStringLiteral("/mobile/doc"));
    // Waits until no detached task is left, so late work on a page that is gone would show in this
    // test.
    ASSERT_TRUE(waitUntil([&] { return content::runningDetached() == 0; }, kRepoWait));
    // Leaving the page does not call the deletion off: the folder is gone from the store.
    EXPECT_FALSE(base::test::wait(docs().queryDocGroup(group)));
}

// Each test runs with GetParam() false for the light pictures and true for the dark ones. Some
// pictures are taken in one of the two runs only.
INSTANTIATE_TEST_SUITE_P(Themes, MobileDocRepositoryPageTest, ::testing::Bool());

} // namespace
} // namespace tavrio::test
