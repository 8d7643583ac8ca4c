#include "app/tests/view/desktop/task/tree/task_tree_fixture.h"

#include "app/view/desktop/task/tree/task_node_name_dialog.h"
#include "app/view/desktop/task/tree/task_node_texts.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QLineEdit>
#include <QTest>

namespace tavrio::test {
namespace {

namespace text = task_node_text;

// One entry of a row's menu, chosen on `row` after another writer (as the MCP
// server does) renamed or deleted that row's item while the menu was open.
struct MenuWriteCase
{
    const char *name;
    QString entry;
    const char *row;
    // After the outside rename to "外": the tree as stored, the renamed name kept.
    const char *afterRename;
};

void PrintTo(const MenuWriteCase &c, std::ostream *os)
{
    *os << c.name;
}

const MenuWriteCase kCases[] = {
    // The dialog opens on the stored name; "X" typed after it.
    {"add_child", text::kAddChild, "a2", "a1<a:0 a2外<a:1 a<-:0 b<-:1 x<a2外:0"},
    {"rename", text::kRename, "a2", "a1<a:0 a2外X<a:1 a<-:0 b<-:1"},
    {"move_up", text::kMoveUp, "a2", "a1<a:1 a2外<a:0 a<-:0 b<-:1"},
    {"move_down", text::kMoveDown, "a1", "a1外<a:1 a2<a:0 a<-:0 b<-:1"},
    {"delete", text::kDelete, "a2", "a1<a:0 a<-:0 b<-:1"},
};

class TaskNodeMenuWritesTest : public TaskTreeTest, public ::testing::WithParamInterface<MenuWriteCase>
{
protected:
    // a(a1 a2) b, a expanded.
    void seed()
    {
        addItem(QStringLiteral("a"), {}, 0);
        addItem(QStringLiteral("a1"), QStringLiteral("a"), 0);
        addItem(QStringLiteral("a2"), QStringLiteral("a"), 1);
        addItem(QStringLiteral("b"), {}, 1);
        open();
        if (!node(QStringLiteral("a"))->isExpanded)
            controller->toggleExpand(node(QStringLiteral("a")));
        idle();
    }
    // The row's menu opened by its ⋮, as a person does; the entry of that label.
    ui_kit::DropMenuEntryView *openMenu(const QString &rowName, const QString &label)
    {
        TaskNodeWidget *at = row(rowName);
        if (!at)
            return nullptr;
        QTest::mouseClick(at->moreButton(), Qt::LeftButton);
        ui_kit::DropMenuEntryView *found = nullptr;
        waitUntil([&] {
            for (auto *entry : window->findChildren<ui_kit::DropMenuEntryView *>())
                if (entry->isVisible() && entry->accessibleName() == label)
                    found = entry;
            return found != nullptr;
        });
        return found;
    }
    // The item as stored, renamed or deleted through the service, the tree not told.
    void renameOutside(const QString &name)
    {
        for (auto item : base::test::wait(service().queryTaskNodeListByTaskId(kTask)))
            if (item.uuid.toString() == idOf(name)) {
                item.name = name + QStringLiteral("外");
                base::test::wait(service().updateTaskNode(item));
            }
    }
    void deleteOutside(const QString &name) { base::test::wait(service().deleteTaskNodeList({idOf(name)})); }
    // The stored tree, names as stored, for the rows the outside rename touched.
    QString storedNames()
    {
        const auto rows = base::test::wait(service().queryTaskNodeListByTaskId(kTask));
        QHash<QString, QString> names;
        for (const auto &r : rows)
            names.insert(r.uuid.toString(), r.name.value_or(QString()));
        QStringList words;
        for (const auto &r : rows)
            words << QStringLiteral("%1<%2:%3")
                         .arg(r.name.value_or(QString()),
                              r.puuid ? names.value(*r.puuid, QStringLiteral("?")) : QStringLiteral("-"))
                         .arg(r.orderIndex.value_or(-1));
        words.sort();
        return words.join(u' ');
    }
    // A dialog the choice opened: "X" typed into its field, or "x" into an empty one, and Enter.
    void answerDialog(const QString &expectedText)
    {
        QPointer<DesktopDialogHost> dialog = shownDialog();
        ASSERT_TRUE(dialog) << "no dialog opened";
        QLineEdit *field = TaskNodeNameDialog::field(dialog);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), expectedText) << "the dialog shows the tree's old copy, not the stored item";
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, field->text().isEmpty() ? QStringLiteral("x") : QStringLiteral("X"));
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    }
};

// A choice changes only what it changes, on the item as stored now: a rename
// made while the menu was open stays. An item deleted meanwhile is said to be
// deleted, and the choice brings nothing back and makes no live child of it.
TEST_P(TaskNodeMenuWritesTest, AChoiceWritesOnlyItsChangeOnTheStoredItemAndSaysADeletedOneIsDeleted)
{
    const MenuWriteCase c = GetParam();
    const QString target = QString::fromLatin1(c.row);
    seed();
    auto *entry = openMenu(target, c.entry);
    ASSERT_TRUE(entry);
    renameOutside(target);
    QTest::mouseClick(entry, Qt::LeftButton);
    if (c.entry == text::kAddChild)
        answerDialog(QString());
    else if (c.entry == text::kRename)
        answerDialog(target + QStringLiteral("外"));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(waitUntil([&] { return storedNames() == QString::fromUtf8(c.afterRename); }))
        << storedNames().toStdString();
    idle();

    // The same entry on the other row of a, deleted while its menu is open.
    const QString other = target == QStringLiteral("a1") ? QStringLiteral("a2") : QStringLiteral("a1");
    const QString before = storedNames();
    QStringList toasts;
    QObject guard;
    QObject::connect(&ToastEvents::instance(), &ToastEvents::shown, &guard,
                     [&toasts](const QString &t) { toasts << t; });
    entry = openMenu(other, c.entry);
    ASSERT_TRUE(entry);
    deleteOutside(other);
    const QString left = storedNames();
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return toasts.contains(text::kDeleted); }))
        << "toasts: " << toasts.join(u'|').toStdString();
    idle();
    EXPECT_EQ(shownDialog(200), nullptr) << "a dialog opened on the deleted item";
    EXPECT_EQ(storedNames(), left) << "before the delete: " << before.toStdString();
    EXPECT_FALSE(node(other)) << "the tree still shows the deleted item";
    snap(window.get(), QStringLiteral("task_tree_menu_deleted_") + QString::fromLatin1(c.name));
}

INSTANTIATE_TEST_SUITE_P(Entries, TaskNodeMenuWritesTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrio::test
