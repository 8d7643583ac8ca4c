#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/view/desktop/note/image_preview_steps.h"
#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/view/desktop/task/detail/info/task_info_page.h"
#include "app/view/desktop/task/detail/info/tint_chip.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_view.h"
#include "app/view/desktop/task/list/task_cell_button.h"
#include "app/view/desktop/task/todo/todo_list_popup.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/table/filter_header_widget.h"
#include "editor/block/image/image_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/drag_resize_container.h"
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

// The keys typed after the doors spell the alphabet into the search, which this task keeps matching.
const QString kTaskName = QStringLiteral("abcdefghijklmnopqrstuvwxyz");

QWidget *taskRowControl(AppDoorsTest &t, const QString &objectName)
{
    // A row shows its menu and edit buttons while the pointer is over it.
    QWidget *found = hoverRowFor(t.root.get(), QStringLiteral("taskRowName"), objectName);
    EXPECT_TRUE(found) << "the row showed no " << objectName.toStdString();
    return found;
}

std::function<QWidget *(AppDoorsTest &)> pressOnRow(const QString &objectName, QStringList entries = {})
{
    return [objectName, entries](AppDoorsTest &t) {
        // A row built again under the press (the hover of a door closed
        // before it) drops it with the control pressed: pressed again on the
        // row built now, until what it opens shows or the control stays.
        QPointer<QWidget> control;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QList<QPointer<QWidget>> before = shownTakers();
            control = taskRowControl(t, objectName);
            if (!control)
                break;
            QPointer<QWidget> cell = control->parentWidget();
            click(control);
            waitUntil([&] { return newTaker(before, 0) || !cell; });
            if (cell || newTaker(before, 0))
                break;
        }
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
        {"items_popup",
         {QStringLiteral("app/view/desktop/task/tree/task_node_list_popup.cpp showPane › showCustomDropMenu")},
         pressOnRow(QStringLiteral("taskRowItems"))},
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

// The open item's check box ticked, as the task's last open item.
QWidget *tickTheOpenItem(AppDoorsTest &t)
{
    QPointer<QAbstractButton> box;
    waitUntil([&] {
        for (auto *b : t.root->findChildren<QAbstractButton *>(QString()))
            if (b->isVisible() && b->accessibleName() == QStringLiteral("子项一") && b->isCheckable())
                box = b;
        return box && !box->isChecked();
    });
    click(box);
    return box.data();
}

// The item's list title counts the stored change last, so it tells when a change is whole.
bool itemTitleReads(AppDoorsTest &t, const QString &count)
{
    for (auto *label : t.root->findChildren<QLabel *>())
        if (label->isVisible() && label->text().endsWith(count))
            return true;
    return false;
}

// Open again, as a round before may have left the item done.
void reopenItem(AppDoorsTest &t)
{
    ASSERT_TRUE(waitUntil(
        [&] { return itemTitleReads(t, QStringLiteral("(0/1)")) || itemTitleReads(t, QStringLiteral("(1/1)")); }));
    if (itemTitleReads(t, QStringLiteral("(0/1)")))
        return;
    QPointer<QAbstractButton> done;
    ASSERT_TRUE(waitUntil([&] {
        for (auto *b : t.root->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->accessibleName() == QStringLiteral("子项一") && b->isCheckable() && b->isChecked())
                done = b;
        return done != nullptr;
    }));
    click(done);
    ASSERT_TRUE(waitUntil([&] { return itemTitleReads(t, QStringLiteral("(0/1)")); }))
        << "the item was not stored as open again";
}

// As above, and the task open again through its 任务操作 when a dismissed question completed it.
void reopenTaskAndItem(AppDoorsTest &t)
{
    // What the last close answered is carried out first.
    waitUntil([] { return content::runningDetached() == 0; });
    reopenItem(t);
    if (::testing::Test::HasFatalFailure())
        return;
    TaskInfoPage *info = t.root->findChild<TaskInfoPage *>();
    ASSERT_TRUE(info);
    if (info->stateBadge()->text() != TaskInfoPage::kDone)
        return;
    click(info->menuButton());
    choose({TaskInfoPage::kMarkOpen});
    ASSERT_TRUE(waitUntil([&] { return info->stateBadge()->text() == TaskInfoPage::kOpen; }));
    waitUntil([] { return content::runningDetached() == 0; });
}

// The item's note editor, on the 笔记 tab.
editor::EditSurface *itemNote(AppDoorsTest &t)
{
    return dynamic_cast<editor::EditSurface *>(named(itemTab(t, QStringLiteral("笔记")), QStringLiteral("笔记内容")));
}

// A press on the picture of the item's note, then on the preview of its tools.
QWidget *pressNotePicturePreview(AppDoorsTest &t)
{
    editor::EditSurface *surface = itemNote(t);
    auto *controller = surface ? dynamic_cast<editor::YsEditController *>(surface->controller()) : nullptr;
    if (!controller) {
        ADD_FAILURE() << "no note editor";
        return nullptr;
    }
    const auto picture = [controller]() -> editor::ImageBlock * {
        for (const auto &block : controller->blockManager().blocks)
            if (editor::ImageBlock *image = block->asImage())
                return image;
        return nullptr;
    };
    QWidget *window = surface->window();
    EXPECT_TRUE(waitUntil([&] {
        surface->repaint();
        return picture() && surface->imageFrame(*picture()) && surface->imageFrame(*picture())->isVisible();
    }));
    if (!picture() || !surface->imageFrame(*picture()))
        return nullptr;
    editor::DragResizeContainer *frame = surface->imageFrame(*picture());
    clickInWindow(window, frame->mapTo(window, frame->rect().center()));
    using Tool = editor::ImageBlock::ToolbarButton;
    EXPECT_TRUE(waitUntil([&] {
        surface->repaint();
        return picture()->toolbarButtonRect(Tool::preview).has_value();
    }));
    const QPointF at = picture()->toolbarButtonRect(Tool::preview)->center()
                       + QPointF(controller->viewport().floatOffsetX(), 0);
    clickInWindow(window, surface->mapTo(window, at.toPoint()));
    return nullptr;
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
        {"timer_edit",
         {taskOpener("detail/timer/zolt_task_timer_view.cpp", "ZoltTaskTimerView::showTimerEditDialog › open")},
         pressInTaskList(ZoltTaskTimerView::kDialogTitle)},
        {"note_picture",
         {taskOpener("detail/notes/task_note_editor_surface.cpp",
                     "TaskNoteEditorSurface::refresh › ImageViewer::openFrom")},
         pressNotePicturePreview,
         {},
         {},
         true},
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
        {"file_menu",
         {taskOpener("detail/files/file_item_widget.cpp", "FileItemWidget::showMenu › showDropMenu")},
         pressInPane(QStringLiteral("文件"), QStringLiteral("更多操作"))},
        {"file_download",
         {taskOpener("detail/files/task_node_file_dialogs.cpp",
                     "TaskNodeFileDialogs::pickSavePath › FileDialogService::saveFile")},
         pressInPane(QStringLiteral("文件"), QStringLiteral("更多操作"), {QStringLiteral("下载")})},
        {"file_rename",
         {taskOpener("detail/files/task_node_file_dialogs.cpp", "showDetached › showDesktopDialog")},
         pressInPane(QStringLiteral("文件"), QStringLiteral("更多操作"), {QStringLiteral("重命名")})},
        {"file_delete", {}, pressInPane(QStringLiteral("文件"), QStringLiteral("更多操作"), {QStringLiteral("删除")})},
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
    // A picture of the space, attached to the item and shown in its note.
    const QString image = storePicture(spaceId, QSize(160, 90), Qt::darkCyan);
    ASSERT_FALSE(image.isEmpty());
    cloud_client::ZoltTaskNodeFile file;
    file.taskNodeId = node.uuid.toString();
    file.fileId = image;
    file.fileName = QStringLiteral("图.png");
    base::test::wait(tasks.createTaskFile(file));
    base::test::wait(tasks.createTaskNodeNote(node.uuid.toString(),
                                              doc({para(QStringLiteral("笔记")), imageJson(image, QSize(160, 90))})));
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
    if (HasFatalFailure())
        return;

    // The task's timer runs: completing it asks about the timer first.
    ConfigServiceImpl::instance().writeConfig(ZoltTaskTimerController::kTaskIdKey, task);
    ConfigServiceImpl::instance().writeConfig(ZoltTaskTimerController::kRunningKey, true);
    openItemTab(QStringLiteral("笔记"))(*this);
    const KeysPlace noteKeys = editorKeys(
        [note] { return note; }, [note] { return dynamic_cast<editor::YsEditController *>(note->controller()); });
    ASSERT_TRUE(noteKeys.widget);
    runDoors(taskTimerDoors(), noteKeys, QStringLiteral("task_timer"));
}

} // namespace
} // namespace tavrio::test::doors

namespace tavrio::test::doors {

namespace {

// A control of the 待办任务 popup's first row, by its object name, shown on top.
std::function<QWidget *(AppDoorsTest &)> pressInTodoRow(const QString &objectName)
{
    return [objectName](AppDoorsTest &t) -> QWidget * {
        QPointer<QWidget> control;
        waitUntil([&] {
            for (auto *w : t.root->findChildren<QWidget *>(objectName))
                if (onTop(w))
                    control = w;
            return control != nullptr;
        });
        click(control);
        return control.data();
    };
}

// The task list's title bar's own title: a quiet place of the popup beside its row's popups.
QWidget *todoTitle(AppDoorsTest &t)
{
    for (auto *label : t.root->findChildren<QLabel *>())
        if (label->isVisible() && label->text() == TodoListContent::kTitle)
            return label;
    return nullptr;
}

} // namespace

// The doors of the 待办任务 popup, the keys in its 快速创建任务... field.
const DoorTable &todoListDoors()
{
    static const DoorTable doors{
        {"todo_difficulty",
         {taskOpener("todo/todo_list_popup.cpp", "TodoListContent::openDifficultyPopup › showCustomDropMenu")},
         pressInTodoRow(QStringLiteral("todoDifficulty"))},
        {"todo_row_menu", {}, pressInTodoRow(QStringLiteral("todoRowMenu"))},
    };
    return doors;
}

// Completing the task while its timer runs asks about the timer, the keys in the item's note.
const DoorTable &taskTimerDoors()
{
    static const DoorTable doors{
        {"stop_timer",
         {taskOpener("tree/task_node_list_dialogs.cpp", "TaskNodeListDialogs::askStopTimer › showDesktopDialog")},
         [](AppDoorsTest &t) -> QWidget * {
             QWidget *box = tickTheOpenItem(t);
             // 任务完成: 确定, and the timer's question follows.
             QPointer<DesktopDialogHost> complete;
             EXPECT_TRUE(waitUntil([&] {
                 for (auto *top : QApplication::topLevelWidgets())
                     if (auto *host = qobject_cast<DesktopDialogHost *>(top); host && host->isVisible())
                         complete = host;
                 return complete != nullptr;
             }));
             if (complete)
                 click(named(complete, QStringLiteral("确定")));
             EXPECT_TRUE(waitUntil([&] { return !complete || !complete->isVisible(); }));
             return box;
         },
         {},
         reopenTaskAndItem},
    };
    return doors;
}

namespace {

// The 待办任务 popup from the status bar, the keys in its field: its row's
// difficulty and menu, closed every way, give them back.
TEST_F(TaskDoorsTest, TheTodoListsDoorsGiveTheKeysBackToItsField)
{
    addTask(kTaskName, QStringLiteral("工作"));
    openApp(QStringLiteral("/task"));
    click(named(root.get(), QStringLiteral("任务列表")));
    QPointer<QLineEdit> field;
    ASSERT_TRUE(waitUntil([&] {
        field = qobject_cast<QLineEdit *>(named(root.get(), TodoListContent::kHint, 0));
        return field && root->findChild<QWidget *>(QStringLiteral("todoDifficulty"));
    }));
    runDoors(todoListDoors(), lineEditKeys(field), QStringLiteral("todo"));
}

} // namespace
} // namespace tavrio::test::doors
