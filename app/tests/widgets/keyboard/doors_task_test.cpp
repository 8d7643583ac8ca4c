#include "app/service/task/task_service_impl.h"
#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/view/desktop/task/list/task_cell_button.h"
#include "app/widgets/table/filter_header_widget.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

namespace tavrio::test::doors {

namespace {

// Shown on top at its centre, not a widget of the row built before that is
// still shown until it goes.
bool onTop(QWidget *w)
{
    QWidget *window = w->window();
    QWidget *top = window->childAt(w->mapTo(window, w->rect().center()));
    return w->isVisible() && (top == w || w->isAncestorOf(top));
}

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
        found = nullptr;
        for (auto *w : t.root->findChildren<QWidget *>(objectName))
            if (onTop(w))
                found = w;
        return found != nullptr;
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
                 // The one on top, not one of the row built before, still shown until it goes.
                 for (auto *b : t.root->findChildren<TaskCellButton *>())
                     if (b->text() == QStringLiteral("1") && onTop(b))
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

namespace tavrio::test::doors {

namespace {

// The pane of the item tab `tab` of the task detail page, once shown.
QWidget *itemTab(AppDoorsTest &t, const QString &tab)
{
    return named(t.root.get(), tab);
}

std::function<void(AppDoorsTest &)> openItemTab(const QString &tab)
{
    return [tab](AppDoorsTest &t) {
        QTabBar *tabs = nullptr;
        for (auto *bar : t.root->findChildren<QTabBar *>())
            if (bar->isVisible() && bar->accessibleName() == QStringLiteral("任务项标签页"))
                tabs = bar;
        ASSERT_TRUE(tabs) << "no item tabs";
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == tab && tabs->currentIndex() != i)
                click(tabs, tabs->tabRect(i).center());
    };
}

// A control of the page's pane `pane` (its accessible name), then entries of the menu it opens.
std::function<QWidget *(AppDoorsTest &)> pressInPane(const QString &pane, const QString &name, QStringList entries = {})
{
    return [pane, name, entries](AppDoorsTest &t) {
        QPointer<QWidget> control = named(itemTab(t, pane), name);
        click(control);
        if (!entries.isEmpty())
            choose(entries);
        return control.data();
    };
}

QString taskOpener(const char *file, const char *place)
{
    return QStringLiteral("app/view/desktop/task/") + QString::fromUtf8(file) + u' ' + QString::fromUtf8(place);
}

} // namespace

// Doors of the task detail page opened with the keys in a field of one of
// its item tabs, each table with the tab whose field has them.
const DoorTable &taskIssueDoors()
{
    static const DoorTable doors{
        {"issue_menu",
         {taskOpener("detail/notes/task_issue_row.cpp", "TaskIssueRow::showMenu › showDropMenu")},
         pressInPane(QStringLiteral("问题"), QStringLiteral("更多"))},
        {"issue_edit",
         {taskOpener("detail/notes/task_issue_title_dialog.cpp", "TaskIssueTitleDialog::open › open")},
         pressInPane(QStringLiteral("问题"), QStringLiteral("更多"), {QStringLiteral("编辑")})},
    };
    return doors;
}

const DoorTable &taskLinkDoors()
{
    static const DoorTable doors{
        {"link_menu",
         {taskOpener("detail/links/task_node_link_row.cpp", "TaskNodeLinkRow::showMenu › showDropMenu")},
         pressInPane(QStringLiteral("资料"), QStringLiteral("更多操作"))},
        {"link_edit",
         {taskOpener("detail/links/task_node_link_edit_dialog.cpp",
                     "TaskNodeLinkEditDialog::open › showDesktopDialog")},
         pressInPane(QStringLiteral("资料"), QStringLiteral("更多操作"), {QStringLiteral("编辑")})},
    };
    return doors;
}

const DoorTable &taskProgressDoors()
{
    static const DoorTable doors{
        {"progress_menu",
         {taskOpener("detail/progress/task_progress_row.cpp", "TaskProgressRow::showMenu › showDropMenu")},
         pressInPane(QStringLiteral("进展"), QStringLiteral("更多"))},
        {"progress_duration",
         {taskOpener("detail/progress/task_duration_dialog.cpp", "TaskDurationDialog::open › open")},
         [](AppDoorsTest &t) -> QWidget * {
             // The record's 耗时 pill.
             QPointer<QAbstractButton> pill;
             waitUntil([&] {
                 for (auto *b : itemTab(t, QStringLiteral("进展"))->findChildren<QAbstractButton *>())
                     if (b->isVisible() && b->text().startsWith(QStringLiteral("耗时：")))
                         pill = b;
                 return pill != nullptr;
             });
             click(pill);
             return pill.data();
         }},
    };
    return doors;
}

// Doors of the page's other panes, the keys in the item's note.
const DoorTable &taskDetailDoors()
{
    static const DoorTable doors{
        {"task_menu",
         {taskOpener("detail/info/task_info_page.cpp", "TaskInfoPage::showMenu › showDropMenu")},
         pressInTaskList(QStringLiteral("任务操作"))},
        {"add_item",
         {taskOpener("tree/task_node_name_dialog.cpp", "TaskNodeNameDialog::open › showDesktopDialog")},
         pressInTaskList(QStringLiteral("添加任务项"))},
        // Ticking the task's last open item asks whether the task is done too.
        {"complete_task",
         {taskOpener("tree/task_node_list_dialogs.cpp",
                     "TaskNodeListDialogs::confirmTaskComplete › showDesktopDialog")},
         [](AppDoorsTest &t) -> QWidget * {
             QPointer<QAbstractButton> box;
             waitUntil([&] {
                 for (auto *b : t.root->findChildren<QAbstractButton *>(QString()))
                     if (b->isVisible() && b->accessibleName() == QStringLiteral("子项一") && b->isCheckable())
                         box = b;
                 return box && !box->isChecked();
             });
             click(box);
             return box.data();
         },
         {},
         [](AppDoorsTest &t) {
        // Open again, as the round before left it done. The list's title
        // counts the stored change last, so it tells when a change is whole.
        const auto titleReads = [&t](const QString &count) {
            for (auto *label : t.root->findChildren<QLabel *>())
                if (label->isVisible() && label->text().endsWith(count))
                    return true;
            return false;
        };
        ASSERT_TRUE(
            waitUntil([&] { return titleReads(QStringLiteral("(0/1)")) || titleReads(QStringLiteral("(1/1)")); }));
        if (titleReads(QStringLiteral("(0/1)")))
            return;
        QPointer<QAbstractButton> done;
        ASSERT_TRUE(waitUntil([&] {
            for (auto *b : t.root->findChildren<QAbstractButton *>())
                if (b->isVisible() && b->accessibleName() == QStringLiteral("子项一") && b->isCheckable()
                    && b->isChecked())
                    done = b;
            return done != nullptr;
        }));
        click(done);
        ASSERT_TRUE(waitUntil([&] { return titleReads(QStringLiteral("(0/1)")); }))
            << "the item was not stored as open again";
         }},
        {"item_menu",
         {taskOpener("tree/task_node_widget.cpp", "TaskNodeWidget::showActionMenu › showDropMenu")},
         pressInTaskList(QStringLiteral("更多操作"))},
        {"estimate",
         {taskOpener("detail/info/task_node_info_view.cpp",
                     "TaskNodeInfoView::showEstimatedEditDialog › showDesktopDialog"),
          taskOpener("detail/info/task_node_estimate_dialog.cpp", "TaskNodeEstimateDialog::open › showDesktopDialog")},
         pressInTaskList(QStringLiteral("修改预估耗时"))},
        {"note_menu",
         {taskOpener("detail/notes/task_node_note_view.cpp", "showTaskNoteMenu › showDropMenu")},
         pressInPane(QStringLiteral("笔记"), QStringLiteral("更多"))},
        };
    return doors;
}

// The 文件 tab holds no field: its doors give the keys back to what opened them.
const DoorTable &taskFileDoors()
{
    static const DoorTable doors{
        {"upload",
         {taskOpener("detail/files/task_node_file_dialogs.cpp",
                     "TaskNodeFileDialogs::pickFiles › FileDialogService::openFiles")},
         pressInPane(QStringLiteral("文件"), QStringLiteral("上传文件"))},
    };
    return doors;
}

namespace {

// The task detail page of a task whose item has an issue, a link and a
// progress record: the doors of each tab opened with the keys in that tab's
// field, and the page's other doors with the keys in the item's note.
TEST_F(TaskDoorsTest, TheTaskDetailsDoorsGiveTheKeysBackToTheFieldTheyWereIn)
{
    auto &tasks = TaskServiceImpl::getInstance(spaceId);
    const QString task = addTask(QStringLiteral("任务一"), QStringLiteral("工作"));
    cloud_client::ZoltTaskNode node;
    node.taskId = task;
    node.name = QStringLiteral("子项一");
    node.isCompleted = false;
    base::test::wait(tasks.createTaskNode(node));
    cloud_client::ZoltTaskNodeIssue issue;
    issue.taskNodeId = node.uuid.toString();
    issue.title = QStringLiteral("问题一");
    base::test::wait(tasks.createTaskIssue(issue));
    cloud_client::ZoltTaskNodeLink link;
    link.taskNodeId = node.uuid.toString();
    link.title = QStringLiteral("链接一");
    link.link = QStringLiteral("https://a.cn");
    link.type = QStringLiteral("url");
    base::test::wait(tasks.createTaskLink(link));
    cloud_client::ZoltTaskNodeRecord record;
    record.taskId = task;
    record.taskNodeId = node.uuid.toString();
    record.eventType = QStringLiteral("progress");
    record.eventData = QStringLiteral("进展一");
    record.eventTime = base::DateTime::now();
    record.actualTime = 60'000;
    base::test::wait(tasks.createTaskNodeRecord(record));
    openApp(QStringLiteral("/task/detail/") + task);
    ASSERT_TRUE(waitUntil([&] { return named(root.get(), QStringLiteral("子项一"), 0); }));

    const struct
    {
        const char *tab;
        QString field;
        const DoorTable &(*doors)();
    } tabs[] = {{"问题", QStringLiteral("请输入问题并且回车"), &taskIssueDoors},
                {"资料", QStringLiteral("请输入资料标题"), &taskLinkDoors},
                {"进展", QStringLiteral("请输入进度描述"), &taskProgressDoors}};
    for (const auto &tab : tabs) {
        SCOPED_TRACE(tab.tab);
        openItemTab(QString::fromUtf8(tab.tab))(*this);
        auto *field = qobject_cast<QLineEdit *>(named(itemTab(*this, QString::fromUtf8(tab.tab)), tab.field));
        ASSERT_TRUE(field);
        runDoors(tab.doors(), lineEditKeys(field), QStringLiteral("task_") + QString::fromUtf8(tab.tab));
        if (HasFatalFailure())
            return;
    }
    openItemTab(QStringLiteral("笔记"))(*this);
    auto *note = dynamic_cast<editor::EditSurface *>(
        named(itemTab(*this, QStringLiteral("笔记")), QStringLiteral("笔记内容")));
    ASSERT_TRUE(note);
    const KeysPlace keys = editorKeys([note] { return note; },
                                      [note] { return dynamic_cast<editor::YsEditController *>(note->controller()); });
    ASSERT_TRUE(keys.widget);
    runDoors(taskDetailDoors(), keys, QStringLiteral("task_detail"));
    if (HasFatalFailure())
        return;
    openItemTab(QStringLiteral("文件"))(*this);
    runDoors(taskFileDoors(), {}, QStringLiteral("task_files"));
}

} // namespace
} // namespace tavrio::test::doors
