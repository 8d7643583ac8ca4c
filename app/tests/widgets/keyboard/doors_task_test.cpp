#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/view/desktop/task/list/task_cell_button.h"
#include "app/widgets/table/filter_header_widget.h"

#include <QLineEdit>
#include <QTest>

namespace tavrio::test::doors {

namespace {

// The keys typed after the doors spell the alphabet into the search, which this task keeps matching.
const QString kTaskName = QStringLiteral("abcdefghijklmnopqrstuvwxyz");

QWidget *taskRowControl(AppDoorsTest &t, const QString &objectName)
{
    // A row shows its menu and edit buttons while the pointer is over it.
    QWidget *name = nullptr;
    waitUntil(
        [&] { return (name = t.root->findChild<QWidget *>(QStringLiteral("taskRowName"))) && name->isVisible(); });
    if (!name)
        return nullptr;
    QWidget *window = name->window();
    QWidget *found = nullptr;
    const QPoint at = name->mapTo(window, name->rect().center());
    waitUntil([&] {
        // The pointer comes over the row from beside it, as a person's does.
        QTest::mouseMove(window->windowHandle(), at + QPoint(0, 40));
        QTest::mouseMove(window->windowHandle(), at);
        return (found = t.root->findChild<QWidget *>(objectName)) && found->isVisible();
    });
    return found;
}

std::function<QWidget *(AppDoorsTest &)> pressOnRow(const QString &objectName, QStringList entries = {})
{
    return [objectName, entries](AppDoorsTest &t) {
        QPointer<QWidget> control = taskRowControl(t, objectName);
        click(control);
        if (!entries.isEmpty())
            choose(entries);
        return control.data();
    };
}

std::function<QWidget *(AppDoorsTest &)> pressInTaskList(const QString &name)
{
    return [name](AppDoorsTest &t) {
        QPointer<QWidget> control = named(t.root.get(), name);
        click(control);
        return control.data();
    };
}

QWidget *pressColumnFilter(AppDoorsTest &t)
{
    FilterHeaderWidget *header = nullptr;
    waitUntil([&] {
        for (auto *h : t.root->findChildren<FilterHeaderWidget *>())
            if (h->isVisible() && !h->filterGlyphRect().isEmpty())
                header = h;
        return header != nullptr;
    });
    if (!header) {
        ADD_FAILURE() << "no column with a filter";
        return nullptr;
    }
    click(header, header->filterGlyphRect().center());
    return header;
}

} // namespace

const DoorTable &taskListDoors()
{
    static const DoorTable doors{
        {"row_menu",
         {QStringLiteral("app/view/desktop/task/list/task_menu.cpp showTaskMenu › showDropMenu")},
         pressOnRow(QStringLiteral("taskRowMenu"))},
        {"row_edit",
         {QStringLiteral("app/view/desktop/task/dialog/zolt_task_edit_view.cpp ZoltTaskEditView::show › "
                         "showDesktopDialog")},
         pressOnRow(QStringLiteral("taskRowEdit"))},
        {"difficulty",
         {QStringLiteral("app/view/desktop/task/list/task_table_view.cpp TaskTableView::openDifficultyPopup › "
                         "showCustomDropMenu")},
         [](AppDoorsTest &t) -> QWidget * {
             // The row's difficulty, 1 by default, once the pointer over the row has built it again.
             taskRowControl(t, QStringLiteral("taskRowMenu"));
             QPointer<QWidget> cell;
             waitUntil([&] {
                 for (auto *b : t.root->findChildren<TaskCellButton *>())
                     if (b->isVisible() && b->text() == QStringLiteral("1"))
                         cell = b;
                 return cell != nullptr;
             });
             click(cell);
             return cell.data();
         }},
        {"column_filter",
         {QStringLiteral("app/widgets/table/filter_header_widget.cpp FilterHeaderWidget::openPopup › showPopupWindow")},
         pressColumnFilter},
        {"create", {}, pressInTaskList(QStringLiteral("创建任务"))},
    };
    return doors;
}

namespace {

class TaskDoorsTest : public AppDoorsTest
{
};

// The task list with the keys in its search: a row's menu and edit, its
// difficulty, a column's filter and 创建任务, closed every way, give them back.
TEST_F(TaskDoorsTest, TheTaskListsDoorsGiveTheKeysBackToItsSearch)
{
    addTask(kTaskName, QStringLiteral("工作"));
    openApp(QStringLiteral("/task"));
    QPointer<QLineEdit> search;
    ASSERT_TRUE(waitUntil([&] {
        search = qobject_cast<QLineEdit *>(named(root.get(), QStringLiteral("搜索任务..."), 0));
        return search && root->findChild<QWidget *>(QStringLiteral("taskRowName"));
    }));
    click(search);
    ASSERT_TRUE(waitUntil([&] { return search->hasFocus(); }));
    const KeysPlace keys{[search] { return search.data(); }, [search] { return search ? search->text() : QString(); },
                         QString(), QString(),
                         [search](const QString &typed) {
        click(search);
        search->setCursorPosition(int(typed.size()));
                         }};
    runDoors(taskListDoors(), keys, QStringLiteral("tasks"));
}

} // namespace
} // namespace tavrio::test::doors
