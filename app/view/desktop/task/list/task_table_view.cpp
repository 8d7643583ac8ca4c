#include "app/view/desktop/task/list/task_table_view.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/task/task_service.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/task/dialog/zolt_task_edit_view.h"
#include "app/view/desktop/task/list/task_cell_button.h"
#include "app/view/desktop/task/list/task_controller.h"
#include "app/view/desktop/task/list/task_difficulty_popup.h"
#include "app/view/desktop/task/list/task_menu.h"
#include "app/view/desktop/task/list/task_timer_toggle.h"
#include "app/view/desktop/task/task_colors.h"
#include "app/view/desktop/task/tree/task_node_list_popup.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/table/cell_label_widget.h"
#include "app/widgets/table/zolt_page_table.h"
#include "base/console.h"
#include "base/error.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

namespace tavrio {

namespace {

constexpr QRgb kDone = 0xFF4CAF50;

ZoltTableHeader column(const QString &key, const QString &title, double width, std::optional<double> flex = {})
{
    ZoltTableHeader h;
    h.key = key;
    h.title = title;
    h.width = width;
    h.flex = flex;
    return h;
}

QWidget *centred(QWidget *child, QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(4, 0, 4, 0);
    child->setParent(cell);
    row->addWidget(child, 0, Qt::AlignCenter);
    return cell;
}

QString dayPart(const QVariant &value)
{
    return value.toString().left(10).replace(u'T', u' ');
}

} // namespace

TaskTableView::TaskTableView(TaskController *controller, QWidget *parent) : QWidget(parent), _controller(controller)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _table = new ZoltPageTable(controller->pageController(), headers(), true, this);
    _table->setSelectOnTap(true);
    layout->addWidget(_table);
    // The table's own start loads the current page.
    content::startDetached(controller->pageController()->reload(), QStringLiteral("[TaskTableView] load"));
}

QString TaskTableView::nameText(const QVariantMap &row)
{
    const QString name = row.value(QStringLiteral("name")).toString().trimmed();
    return name.isEmpty() ? kUnnamed : name;
}

QString TaskTableView::nameTooltip(const QVariantMap &row)
{
    QStringList lines;
    const QVariant created = row.value(QStringLiteral("createTime"));
    if (!created.isNull() && !created.toString().isEmpty())
        lines << QStringLiteral("创建日期: ") + dayPart(created);
    if (row.value(QStringLiteral("isCompleted")).toBool()) {
        const QVariant done = row.value(QStringLiteral("completeDate"));
        lines << QStringLiteral("完成日期: ")
                     + (done.isNull() || done.toString().isEmpty() ? QStringLiteral("-") : dayPart(done));
    }
    return lines.join(u'\n');
}

std::vector<ZoltTableHeader> TaskTableView::headers()
{
    TaskPageController *page = _controller->pageController();
    std::vector<ZoltTableHeader> out;
    out.push_back(page->buildCheckHeader());
    QPointer<TaskTableView> self(this);
    auto rowAt = [page](int row) -> TableRow {
        return row >= 0 && row < int(page->rows.size()) ? page->rows[size_t(row)] : TableRow();
    };

    ZoltTableHeader name = column(QStringLiteral("name"), QStringLiteral("任务"), 200, 1.0);
    name.cellBuilder = [this](const CellBorder &, int row, int, QWidget *parent) { return nameCell(row, parent); };
    out.push_back(name);

    auto flagColumn = [&](const QString &key, const QString &title, const QString &on, const QString &off) {
        ZoltTableHeader h = column(key, title, 90);
        h.cellBuilder = [this, rowAt, key, on, off](const CellBorder &, int row, int, QWidget *parent) -> QWidget * {
            const TableRow data = rowAt(row);
            if (!data)
                return new QWidget(parent);
            const bool value = data->value(key).toBool();
            const QColor colour = ZoltTaskUtils::importanceUrgencyColor(
                data->value(QStringLiteral("importance")).toBool(), data->value(QStringLiteral("urgency")).toBool());
            auto *button = new TaskCellButton(value ? on : off, colour);
            QPointer<TaskController> c(_controller);
            connect(button, &QAbstractButton::clicked, button, [c, data, key, value] {
                if (!c)
                    return;
                auto action = key == QLatin1String("importance") ? c->updateTaskImportance(data, !value)
                                                                 : c->updateTaskUrgency(data, !value);
                content::startDetached(std::move(action), QStringLiteral("[TaskTableView] flag"));
            });
            return centred(button, parent);
        };
        return h;
    };
    out.push_back(flagColumn(QStringLiteral("importance"), QStringLiteral("重要度"), QStringLiteral("重要"),
                             QStringLiteral("不重要")));
    out.push_back(flagColumn(QStringLiteral("urgency"), QStringLiteral("紧急度"), QStringLiteral("紧急"),
                             QStringLiteral("不紧急")));

    ZoltTableHeader difficulty = column(QStringLiteral("difficulty"), QStringLiteral("难度"), 80);
    difficulty.cellBuilder = [this, rowAt](const CellBorder &, int row, int, QWidget *parent) -> QWidget * {
        const TableRow data = rowAt(row);
        if (!data)
            return new QWidget(parent);
        const QVariant stored = data->value(QStringLiteral("difficulty"));
        const int level = stored.isNull() || !stored.isValid() ? 1 : int(stored.toDouble());
        auto *button = new TaskCellButton(QString::number(level), ZoltTaskUtils::difficultyColor(level));
        connect(button, &QAbstractButton::clicked, this, [this, row, button] { openDifficultyPopup(row, button); });
        return centred(button, parent);
    };
    out.push_back(difficulty);

    ZoltTableHeader estimate = column(QStringLiteral("estimatedTime"), QStringLiteral("预估耗时"), 120);
    estimate.cellBuilder = [page, rowAt](const CellBorder &border, int row, int, QWidget *parent) -> QWidget * {
        const TableRow data = rowAt(row);
        const QVariant value = data ? data->value(QStringLiteral("estimatedTime")) : QVariant();
        CellLabelWidget::Options options;
        options.columnKey = QStringLiteral("estimatedTime");
        options.rowIndex = row;
        options.controller = page;
        options.border = border;
        options.text = ZoltDateUtils::formatDuration(
            value.isNull() || !value.isValid() ? std::nullopt : std::optional<qint64>(value.toLongLong()));
        return new CellLabelWidget(options, parent);
    };
    out.push_back(estimate);

    ZoltTableHeader progress = column(QStringLiteral("progress"), QStringLiteral("进度/状态"), 120);
    progress.cellBuilder = [this, rowAt](const CellBorder &, int row, int, QWidget *parent) -> QWidget * {
        const TableRow data = rowAt(row);
        if (!data)
            return new QWidget(parent);
        const bool done = data->value(QStringLiteral("isCompleted")).toBool();
        const QString text = done ? QStringLiteral("已完成")
                                  : data->value(QStringLiteral("progress"), QStringLiteral("-")).toString();
        auto *button = new TaskCellButton(text.isEmpty() ? QStringLiteral("-") : text,
                                          done ? QColor::fromRgba(kDone)
                                               : DesktopLayoutTokens::current().neutralTextColor());
        button->setObjectName(QStringLiteral("taskRowItems"));
        connect(button, &QAbstractButton::clicked, this, [this, row, button] { openItemPopup(row, button); });
        return centred(button, parent);
    };
    out.push_back(progress);
    (void)self;
    return out;
}

QWidget *TaskTableView::nameCell(int row, QWidget *parent)
{
    TaskPageController *page = _controller->pageController();
    if (row < 0 || row >= int(page->rows.size()))
        return new QWidget(parent);
    const TableRow data = page->rows[size_t(row)];
    const auto &tokens = DesktopLayoutTokens::current();
    auto *cell = new QWidget(parent);
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(6, 0, 6, 0);
    line->setSpacing(2);
    const bool hovered = page->editController()->hoverIndex == row;
    if (hovered) {
        auto *menu = new DesktopIconButton(QStringLiteral("more_vert"), 16, tokens.iconButtonStyle(),
                                           QStringLiteral("更多"), cell);
        menu->setObjectName(QStringLiteral("taskRowMenu"));
        connect(menu, &QAbstractButton::clicked, this, [this, row, menu] { openRowMenu(row, menu); });
        line->addWidget(menu);
    }
    auto *name = new TaskCellButton(nameText(*data), tokens.neutralTextColor(), cell);
    name->setAlignment(Qt::AlignLeft);
    name->setToolTip(nameTooltip(*data));
    name->setObjectName(QStringLiteral("taskRowName"));
    const QString uuid = data->value(QStringLiteral("uuid")).toString();
    connect(name, &QAbstractButton::clicked, this, [this, uuid] {
        if (!uuid.isEmpty())
            NavigationHelper::navigateToTaskDetail(this, uuid);
    });
    line->addWidget(name, 1);
    if (hovered) {
        auto *edit = new DesktopIconButton(QStringLiteral("edit"), 16, tokens.iconButtonStyle(),
                                           QStringLiteral("编辑任务"), cell);
        edit->setObjectName(QStringLiteral("taskRowEdit"));
        edit->setFixedSize(20, 20);
        connect(edit, &QAbstractButton::clicked, this, [this, row] { openEditDialog(row); });
        line->addWidget(edit);
    }
    return cell;
}

void TaskTableView::openEditDialog(int row)
{
    TaskPageController *page = _controller->pageController();
    if (row < 0 || row >= int(page->rows.size()))
        return;
    const QString uuid = page->rows[size_t(row)]->value(QStringLiteral("uuid")).toString();
    content::startDetached(
        [](QPointer<TaskTableView> self, QPointer<TaskController> c, QString uuid) -> QCoro::Task<void> {
            // The dialog edits the task as stored now, not as the list loaded it.
            const auto task = c ? co_await c->storedTask(uuid) : std::nullopt;
            if (!self || !c || !task)
                co_return;
            co_await ZoltTaskEditView::show(self, *task);
            if (c)
                co_await c->refresh();
        }(this, _controller, uuid),
        QStringLiteral("[TaskTableView] edit"));
}

void TaskTableView::openRowMenu(int row, QWidget *anchor)
{
    TaskPageController *page = _controller->pageController();
    if (row < 0 || row >= int(page->rows.size()))
        return;
    const TableRow data = page->rows[size_t(row)];
    const QString uuid = data->value(QStringLiteral("uuid")).toString();
    const TaskTimerState timer = TaskTimerState::read(uuid);
    QPointer<TaskController> c(_controller);
    std::vector<TaskMenuEntry> entries;
    // The list may load again while the menu is open: the edit is for this task, wherever it is now.
    entries.push_back({QStringLiteral("编辑任务"), QStringLiteral("edit"),
                       [self = QPointer<TaskTableView>(this), uuid] {
        if (!self)
            return;
        const auto &rows = self->_controller->pageController()->rows;
        for (int i = 0; i < int(rows.size()); ++i)
            if (rows[size_t(i)]->value(QStringLiteral("uuid")).toString() == uuid)
                return self->openEditDialog(i);
                       }});
    entries.push_back({timer.thisTaskRuns ? QStringLiteral("停止计时") : QStringLiteral("开始计时"),
                       timer.thisTaskRuns ? QStringLiteral("stop") : QStringLiteral("play_arrow"),
                       [c, uuid, runs = timer.thisTaskRuns] {
        if (!c || uuid.isEmpty())
            return;
        // A timer stops whatever became of its task; it starts only for one still there.
        if (runs)
            return toggleTaskTimer(uuid, *c->taskService());
        content::startDetached(
            [](QPointer<TaskController> c, QString uuid) -> QCoro::Task<void> {
                if (c && co_await c->storedTask(uuid) && c)
                    toggleTaskTimer(uuid, *c->taskService());
            }(c, uuid),
            QStringLiteral("[TaskTableView] timer"));
                       },
                       !timer.otherTaskRuns});
    entries.push_back({QStringLiteral("复制任务"), QStringLiteral("content_copy"), [c, data] {
                           if (c)
                               content::startDetached(c->copyTask(data), QStringLiteral("[TaskTableView] copy"));
                       }});
    entries.push_back({QStringLiteral("删除任务"), QStringLiteral("delete"),
                       [c, data] {
        if (c)
            content::startDetached(c->deleteTask(data), QStringLiteral("[TaskTableView] delete"));
                       },
                       true, true});
    showTaskMenu(anchor, entries, QPointF(0, 4));
}

void TaskTableView::openDifficultyPopup(int row, QWidget *anchor)
{
    TaskPageController *page = _controller->pageController();
    if (row < 0 || row >= int(page->rows.size()))
        return;
    const TableRow data = page->rows[size_t(row)];
    const QVariant stored = data->value(QStringLiteral("difficulty"));
    const int level = stored.isNull() || !stored.isValid() ? 1 : int(stored.toDouble());
    QPointer<TaskController> c(_controller);
    ui_kit::CustomDropMenuOptions options;
    options.alignment = ui_kit::Alignment::bottomCenter();
    auto *popup = ui_kit::showCustomDropMenu(
        [c, data, level]() -> QWidget * {
            auto *content = new TaskDifficultyPopup({level,
                                                     13,
                                                     [c, data](int value) {
            if (c)
                content::startDetached(c->updateDifficulty(data, value), QStringLiteral("[TaskTableView] difficulty"));
                                                     },
                                                     {}});
            QPointer<TaskDifficultyPopup> guard(content);
            QObject::connect(content->confirmButton(), &QAbstractButton::clicked, content, [guard] {
                if (guard)
                    ui_kit::hideDropMenu(guard);
            });
            return content;
        },
        anchor, 48, 300, options);
    if (popup)
        connect(popup, &ui_kit::PopupWindowWidget::closed, this, [c] {
            if (c)
                content::startDetached(c->refresh(), QStringLiteral("[TaskTableView] after difficulty"));
        });
}

void TaskTableView::openItemPopup(int row, QWidget *anchor)
{
    TaskPageController *page = _controller->pageController();
    if (row < 0 || row >= int(page->rows.size()))
        return;
    const QString uuid = page->rows[size_t(row)]->value(QStringLiteral("uuid")).toString();
    if (uuid.isEmpty())
        return;
    content::startDetached(
        [](QPointer<TaskTableView> self, QPointer<QWidget> anchor, QPointer<TaskController> c,
           QString uuid) -> QCoro::Task<void> {
            std::optional<cloud_client::ZoltTask> task;
            if (!c)
                co_return;
            try {
                task = co_await c->taskService()->queryTask(uuid);
            } catch (const std::exception &e) {
                base::printLine(QStringLiteral("Error loading task: ") + base::errorMessage(e));
                co_return;
            }
            if (!task || !self || !anchor)
                co_return;
            // The popup is the only new one on the window: its closing reloads the list.
            QWidget *window = anchor->window();
            const auto before = window->findChildren<ui_kit::PopupWindowWidget *>();
            showTaskNodeListPopup(anchor, uuid);
            for (auto *popup : window->findChildren<ui_kit::PopupWindowWidget *>())
                if (!before.contains(popup))
                    QObject::connect(popup, &ui_kit::PopupWindowWidget::closed, self, [c] {
                        if (c)
                            content::startDetached(c->refresh(), QStringLiteral("[TaskTableView] after items"));
                    });
        }(this, anchor, _controller, uuid),
        QStringLiteral("[TaskTableView] items"));
}

} // namespace tavrio
