/*
 * Exercises the dialogs that create and edit document repositories and create groups, from typed
 * text and clicks to the rows that end up stored. The parameterised fixture opens a dialog, keeps
 * its eventual answer in a member and reads the store back through small helpers. A test therefore
 * waits for the answer or for a row before it compares anything. Two further tests need no theme:
 * one covers a dialog host destroyed together with its window, the other the rule for a new
 * group's position.
 */
#include "app/tests/view/desktop/doc/doc_tree_view_fixture.h"
#include "app/view/desktop/doc/create_doc_dialog.h"
#include "app/view/desktop/doc/create_group_controller.h"
#include "app/view/desktop/doc/create_group_dialog.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/doc/doc_repo_form.h"
#include "app/view/desktop/doc/doc_repo_form_controller.h"
#include "app/view/desktop/doc/doc_tag_chip.h"
#include "app/view/desktop/doc/update_doc_dialog.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/shell_pages.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace tavrio::test {
namespace {

// Adds to the tree view fixture a plain parent window for dialogs, lookups of stored repositories,
// and a slot for the answer of the dialog being shown. The bool parameter selects the dark theme.
class DocDialogsTest : public DocTreeViewTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The theme is chosen in the constructor because that runs before SetUp(), so the value is in
    // place when the base set-up starts.
    DocDialogsTest() { dark = GetParam(); }
    void SetUp() override
    {
        DocTreeViewTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(900, 640);
        window->show();
    }
    // Reads the repositories back as typed objects. A response without data, or without a "data"
    // entry inside it, gives an empty list, and rows the reader rejects are left out, so counts
    // taken from this list cover readable rows only.
    QList<cloud_client::DuvuZirRepository> repositories()
    {
        const auto response = base::test::wait(docs().queryDocRepositoryList(std::nullopt, 100));
        QList<cloud_client::DuvuZirRepository> out;
        if (response.data && response.data->contains("data"))
            for (const auto &item : (*response.data)["data"]) {
                // The fixture's own "r1" is no UUID the reader accepts.
                try {
                    out << cloud_client::DuvuZirRepository::fromJson(item);
                } catch (const std::exception &) {
                }
            }
        return out;
    }
    // Matches the title exactly, spaces included, and returns a copy of the first hit. The result
    // is empty when no row has that title.
    std::optional<cloud_client::DuvuZirRepository> repoTitled(const QString &title)
    {
        for (const auto &r : repositories())
            if (r.title == title)
                return r;
        return std::nullopt;
    }
    // Looks once and does not wait, which makes it usable both inside waitUntil and to check that
    // a dialog has stayed open.
    static bool shownDialogNow()
    {
        for (auto *w : QApplication::topLevelWidgets())
            if (qobject_cast<DesktopDialogHost *>(w) && w->isVisible())
                return true;
        return false;
    }
    // Gives null when there is no host or when it holds another type of dialog, so callers assert
    // on the result before using it.
    template <typename Dialog>
    Dialog *dialogOf(DesktopDialogHost *host)
    {
        return host ? qobject_cast<Dialog *>(host->dialog()) : nullptr;
    }
    // Keeps the shown dialog's answer in the fixture, which outlives the dismissal in TearDown.
    void await(QCoro::Task<bool> shown)
    {
        // Clears the previous answer first; otherwise a second dialog in the same test would seem
        // answered at once.
        answer.reset();
        // The returned task can be dropped: a QCoro coroutine starts immediately and carries on
        // without its task object.
        keep(std::move(shown), &answer);
    }
    // Takes the task by value so that it lives in the coroutine's own frame while suspended. The
    // target is a plain pointer and must outlive the wait, which is why it points to a fixture
    // member.
    static QCoro::Task<void> keep(QCoro::Task<bool> shown, std::optional<bool> *into)
    {
        *into = co_await std::move(shown);
    }

    // Empty while a dialog is pending, false after a cancel and true after a confirmed save.
    std::optional<bool> answer;
};

TEST_P(DocDialogsTest, NewRepositoryFromTheFileMenuValidatesAndStoresTags)
{
    // The menu opens its dialogs through the openers the pages fill in.
    registerKitViewOpeners();
    auto *menu = new DesktopMenuBar(window.get());
    // Finds the entry by its visible labels and runs its action directly. If a label does not
    // match, no dialog opens and the assertion on the dialog below fails.
    for (auto &top : menu->buildMenus())
        if (top.text == "文件")
            for (auto &item : top.children)
                if (item.text == "新建文档仓库" && item.onTap)
                    item.onTap(menu);
    auto *host = shownDialog();
    auto *dialog = dialogOf<CreateDocDialog>(host);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), "创建文档仓库");
    EXPECT_TRUE(waitUntil([&] { return dialog->form()->titleField()->lineEdit()->hasFocus(); }, 2000));
    // Counts the rows before the refused attempt, so that a repository stored in spite of the
    // error message would show up as a difference.
    const int before = int(repositories().size());

    QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    pump();
    EXPECT_TRUE(dialog->form()->titleField()->errorLabel()->isVisible());
    EXPECT_EQ(dialog->form()->titleField()->errorLabel()->text(), "请输入仓库标题");
    EXPECT_EQ(int(repositories().size()), before);

    // The leading space is deliberate input: the row is later looked up with it, so the title has
    // to be stored as typed and not trimmed.
    typeText(dialog->form()->titleField()->lineEdit(), QStringLiteral(" 产品手册"));
    typeText(dialog->form()->descriptionField()->textArea(), QStringLiteral("给新同事"));
    snap(dialog, QStringLiteral("create_doc_dialog"));
    // Enter in a field neither cancels nor saves: only the buttons end the dialog.
    QTest::keyClick(dialog->form()->titleField()->lineEdit(), Qt::Key_Return);
    pump();
    ASSERT_TRUE(shownDialogNow());
    EXPECT_FALSE(repoTitled(QStringLiteral(" 产品手册")).has_value());
    QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return repoTitled(QStringLiteral(" 产品手册")).has_value(); }, 5000));
    const auto stored = *repoTitled(QStringLiteral(" 产品手册"));
    EXPECT_EQ(stored.description, "给新同事");
    // No tags were entered, and both fields must then have no value at all, which is different
    // from holding an empty string.
    EXPECT_FALSE(stored.tags);
    EXPECT_FALSE(stored.author);
    EXPECT_TRUE(waitUntil([] { return !shownDialogNow(); }, 5000));
}

TEST_P(DocDialogsTest, RepositoryWithoutTagsStoresNoneAndCancelGivesNoResult)
{
    // A cancelled dialog still answers its waiter, with false, so the wait below ends on that path
    // too.
    await(CreateDocDialog::show(window.get()));
    auto *dialog = dialogOf<CreateDocDialog>(shownDialog());
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 3000));
    EXPECT_FALSE(*answer);

    await(CreateDocDialog::show(window.get()));
    dialog = dialogOf<CreateDocDialog>(shownDialog());
    ASSERT_TRUE(dialog);
    typeText(dialog->form()->titleField()->lineEdit(), QStringLiteral("空标签"));
    QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 5000));
    EXPECT_TRUE(*answer);
    // Read directly after the answer, without polling. This relies on the dialog answering true
    // only once the row is stored.
    EXPECT_FALSE(repoTitled(QStringLiteral("空标签"))->tags);
}

TEST_P(DocDialogsTest, EditingRemovesEveryChipAndClearsTagsAndAuthor)
{
    // Tags are stored as one string with commas. The form has to split "甲, 乙" into two chips and
    // drop the space after the comma.
    cloud_client::DuvuZirRepository made;
    made.uuid = cloud_client::UuidValue(QStringLiteral("r9"));
    made.title = QStringLiteral("旧标题");
    made.description = QStringLiteral("旧描述");
    made.tags = QStringLiteral("甲, 乙");
    made.author = QStringLiteral("someone");
    base::test::wait(docs().createDocRepository(made));
    // The page edits the repository as it is stored, owner and times included.
    const auto repo = base::test::wait(docs().queryDocRepo(QStringLiteral("r9")));
    ASSERT_TRUE(repo);
    await(UpdateDocDialog::show(window.get(), *repo));
    auto *dialog = dialogOf<UpdateDocDialog>(shownDialog());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), "编辑文档");
    EXPECT_EQ(dialog->form()->titleField()->text(), "旧标题");
    EXPECT_EQ(dialog->form()->descriptionField()->text(), "旧描述");
    // A chip that a rebuild of the row made is shown on a later turn of the loop.
    const auto shownChip = [&] {
        // Returns the last visible chip, or null. With 甲 and 乙 shown that is 乙, which is why the
        // deletions below expect 甲 to be left first.
        DocTagChip *chip = nullptr;
        for (auto *c : dialog->findChildren<DocTagChip *>())
            if (c->isVisible())
                chip = c;
        return chip;
    };
    ASSERT_TRUE(waitUntil([&] { return shownChip() && dialog->form()->chipTags() == QStringList{"甲", "乙"}; }))
        << dialog->form()->chipTags().join(u',').toStdString();
    snap(dialog, QStringLiteral("update_doc_dialog"));
    // One pass for each chip: after the first click only 甲 remains, after the second nothing does.
    for (const QStringList left : {QStringList{"甲"}, QStringList{}}) {
        DocTagChip *chip = nullptr;
        // Each deletion rebuilds the row, so the chip from the previous pass may be gone and is
        // looked up anew before the click.
        ASSERT_TRUE(waitUntil([&] { return (chip = shownChip()) != nullptr; }));
        QTest::mouseClick(chip->deleteButton(), Qt::LeftButton);
        // Waits for the tag list and also for a chip on screen, except after the last deletion,
        // when there is none to wait for.
        ASSERT_TRUE(waitUntil([&] { return dialog->form()->chipTags() == left && (left.isEmpty() || shownChip()); }))
            << dialog->form()->chipTags().join(u',').toStdString();
    }
    // An emptied title is refused here as well, but with a different text from the one in the
    // creation dialog, although both use the same title field.
    dialog->form()->titleField()->lineEdit()->clear();
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    pump();
    EXPECT_EQ(dialog->form()->titleField()->errorLabel()->text(), "请输入文档标题");
    typeText(dialog->form()->titleField()->lineEdit(), QStringLiteral("新标题"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 5000));
    EXPECT_TRUE(*answer);
    const auto stored = base::test::wait(docs().queryDocRepo("r9"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->title, "新标题");
    // Removing the last chip stores no tags instead of an empty string. The author is cleared by
    // the save too, although the test never touches it.
    EXPECT_FALSE(stored->tags);
    EXPECT_FALSE(stored->author);
}

// The two optionals mean different things: the outer one tells whether the waiter has been
// resumed, the inner one whether the dialog ended with a value.
QCoro::Task<void> keepHostAnswer(QCoro::Task<std::optional<QVariant>> shown,
                                 std::optional<std::optional<QVariant>> *into)
{
    *into = co_await std::move(shown);
}

// A dialog's window may go before the loop delivered the dialog's end; its waiter still hears of it.
TEST(DocDialogHostEnd, AHostGoneWithItsWindowStillAnswersItsWaiter)
{
    // Covers both orders: a dialog closed just before its window is destroyed, and one whose
    // window goes while it is still open.
    for (const bool closedFirst : {true, false}) {
        auto window = std::make_unique<QWidget>();
        window->show();
        auto *host = new DesktopDialogHost(window.get(), new QLabel(QStringLiteral("内容")));
        std::optional<std::optional<QVariant>> answer;
        keepHostAnswer(showDesktopDialog(host), &answer);
        if (closedFirst)
            host->closeWith(true);
        // No event loop runs between closeWith() and this line, so the close may still be
        // undelivered when the window is destroyed. The waiter must be resumed either way.
        window.reset();
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 2000)) << closedFirst;
        // Closed first, the waiter receives the value true. Without a close it is still resumed,
        // but with an empty inner optional, so the value is read only in the first case.
        EXPECT_EQ(answer->has_value(), closedFirst);
        if (closedFirst)
            EXPECT_TRUE((*answer)->toBool());
    }
}

TEST(DocCreateGroupOrder, NextIndexIsTheLargestKeyPlusOne)
{
    auto group = [](std::optional<qint64> order, std::optional<qint64> id) {
        cloud_client::DuvuZirGroup g;
        g.orderIndex = order;
        g.id = id;
        return g;
    };
    // A group's key is its orderIndex, or its id when that is missing, or 0 when both are. Keys 0,
    // 1 and 4 give 5, with id 9 ignored because that group has an order; an id of 7 beside an
    // order of 2 gives 8; a group with neither gives 1. An empty list gives 0, not 1.
    struct Case
    {
        QList<cloud_client::DuvuZirGroup> groups;
        qint64 want;
    } cases[] = {
        {{group(0, 9), group(1, 2), group(4, 1)}, 5},
        {{}, 0},
        {{group(std::nullopt, 7), group(2, 1)}, 8},
        {{group(std::nullopt, std::nullopt)}, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CreateGroupController::nextOrderIndex(c.groups), c.want);
}

TEST_P(DocDialogsTest, GroupDialogRefusesAnEmptyNameOnEnterAndAppendsTheGroup)
{
    // Stored ids are UUIDs, as the reader of the group rows wants them.
    const QString repo = cloud_client::UuidValue::generate().toString();
    // The orders 0 and 4 leave a gap on purpose. Counting the groups would place the new one at 2,
    // while the largest order plus one gives 5.
    for (const auto &[title, order] : {std::pair{QStringLiteral("设计文档"), 0}, {QStringLiteral("会议纪要"), 4}}) {
        cloud_client::DuvuZirGroup g;
        g.uuid = cloud_client::UuidValue::generate();
        g.title = title;
        g.docRepoId = repo;
        g.orderIndex = order;
        base::test::wait(docs().createDocGroup(g));
    }
    // With no groups known, the dialog asks the repository's.
    await(CreateGroupDialog::show(window.get(), {}, repo));
    // Guarded by a QPointer because Return might end the dialog: if it were deleted, the check
    // after the key press would see null and not a dangling pointer.
    QPointer<CreateGroupDialog> dialog = dialogOf<CreateGroupDialog>(shownDialog());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(waitUntil([&] { return dialog->nameField()->lineEdit()->hasFocus(); }, 2000));
    QTest::keyClick(dialog->nameField()->lineEdit(), Qt::Key_Return);
    pump();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_FALSE(answer);
    EXPECT_EQ(dialog->nameField()->errorLabel()->text(), "请输入文件夹名称");
    snap(dialog, QStringLiteral("create_group_dialog"));
    typeText(dialog->nameField()->lineEdit(), QStringLiteral("周报"));
    QTest::keyClick(dialog->nameField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 5000));
    EXPECT_TRUE(*answer);
    const auto response = base::test::wait(docs().queryDocGroupList(repo, std::nullopt));
    QStringList groups;
    // Joins title and order into one string for each row. A missing order would read as -1 and so
    // fail the comparison visibly.
    for (const auto &item : (*response.data)["data"])
        groups << base::fromStd(item.value("title", std::string())) + QLatin1Char(':')
                      + QString::number(item.value("orderIndex", qint64(-1)));
    // Sorted so that the check does not depend on the order in which the store returns the rows.
    groups.sort();
    EXPECT_EQ(groups, (QStringList{"会议纪要:4", "周报:5", "设计文档:0"}));
}

TEST_P(DocDialogsTest, CreateGroupFromThePaneReloadsTheGroups)
{
    // The plain window from SetUp() is not needed here; open() brings up the pane whose button is
    // clicked.
    window.reset();
    open();
    QTest::mouseClick(view->createGroupButton(), Qt::LeftButton);
    auto *dialog = dialogOf<CreateGroupDialog>(shownDialog());
    ASSERT_TRUE(dialog);
    typeText(dialog->nameField()->lineEdit(), QStringLiteral("新分组"));
    QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    // Exactly one refresh is expected. The count is checked on the host stub, which stands in for
    // the page around the pane.
    ASSERT_TRUE(waitUntil([&] { return host.groupRefreshCount == 1; }, 5000));
    // Without the tab controller nothing opens.
    host.groupTabs = false;
    QTest::mouseClick(view->createGroupButton(), Qt::LeftButton);
    // Gives a dialog time to appear before its absence is checked. The loop looks at all top-level
    // windows, so the first dialog must have closed by now as well.
    pump(50);
    for (auto *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<DesktopDialogHost *>(w) && w->isVisible());
}

// The value is passed to the fixture's constructor through GetParam(): false runs as light, true
// as dark.
INSTANTIATE_TEST_SUITE_P(Themes, DocDialogsTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
