#include "app/view/desktop/task/todo/todo_list_popup.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/task/task_service.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/dialog/zolt_task_edit_view.h"
#include "app/view/desktop/task/list/task_controller.h"
#include "app/view/desktop/task/list/task_difficulty_popup.h"
#include "app/view/desktop/task/list/task_menu.h"
#include "app/view/desktop/task/list/task_timer_toggle.h"
#include "app/view/desktop/task/task_colors.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/app_bar_timer/app_bar_timer_controller.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/dialog/desktop_popup_header.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "ui_kit/popup/popup_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

namespace tavrio {

namespace {

// The task as stored now, so a choice made on the popup's list changes only what
// it changes; none, said in `context`, when it was deleted meanwhile.
QCoro::Task<std::optional<cloud_client::ZoltTask>> storedTask(QPointer<QWidget> context,
                                                              QPointer<AppBarTimerController> controller, QString uuid)
{
    // No service gives none without a toast: the task was not looked up, so it cannot be called
    // deleted.
    TaskService *service = controller ? controller->taskService() : nullptr;
    if (!service)
        co_return std::nullopt;
    auto stored = co_await service->queryTask(uuid);
    if (!stored && context)
        Toast::show(context, TaskController::kDeleted);
    // Reloads so that the row of a deleted task goes away, even if context is gone and nothing was
    // said.
    if (!stored && controller)
        controller->loadTodoTasks();
    co_return stored;
}

// A small rounded label tinted with its colour.
class AttributeChip final : public QLabel
{
public:
    // Without a colour the chip is drawn neutral, in grey text with the theme's soft fill and
    // line. Without onTap it is a plain label.
    AttributeChip(const QString &label, std::optional<QColor> colour, std::function<void()> onTap, QWidget *parent)
        : QLabel(label, parent), _colour(colour), _onTap(std::move(onTap))
    {
        QFont f = font();
        f.setPixelSize(11);
        f.setWeight(QFont::DemiBold);
        setFont(f);
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, colour.value_or(QColor(0xFF637083)));
        setPalette(pal);
        setContentsMargins(8, 2, 8, 2);
        if (_onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill, border;
        if (_colour) {
            fill = *_colour;
            fill.setAlphaF(0.1);
            border = *_colour;
            border.setAlphaF(0.3);
        } else {
            fill = DesktopLayoutTokens::current().neutralSurfaceSoftColor();
            border = DesktopLayoutTokens::current().line();
        }
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        // Half a pixel inwards, so the 1 px pen covers whole pixels and is not cut off at the
        // edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // The painter has to end before QLabel draws the text, as a widget takes one active
        // painter at a time.
        p.end();
        QLabel::paintEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Accepting keeps the release from the row, which would open the task as well. A chip
        // without a callback lets it pass, so a click on the progress chip opens the task like the
        // rest of the row.
        if (_onTap && event->button() == Qt::LeftButton) {
            event->accept();
            _onTap();
            return;
        }
        QLabel::mouseReleaseEvent(event);
    }

public:
    // For a callback that needs the chip itself, as the difficulty popup does for its anchor: the
    // chip has to exist first.
    void setOnTap(std::function<void()> onTap)
    {
        _onTap = std::move(onTap);
        setCursor(Qt::PointingHandCursor);
    }

private:
    std::optional<QColor> _colour;
    std::function<void()> _onTap;
};

// Runs its callback on a left click that both starts and ends in the row; labels and chips in it
// pass unused clicks up to it.
class TaskRow final : public QWidget
{
public:
    TaskRow(std::function<void()> onOpen, QWidget *parent) : QWidget(parent), _onOpen(std::move(onOpen))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Draws the dividing line in the last pixel row: y = 59 for a height of 60.
        QPainter(this).fillRect(QRect(0, height() - 1, width(), 1), DesktopLayoutTokens::current().line());
    }
    // The press is taken here: left to bubble up, it would reach the modal
    // popup's barrier, which closes the popup before the release arrives.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            event->accept();
        else
            QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            // Closing the popup deletes this row with the callback: run a copy.
            const auto open = _onOpen;
            open();
        }
    }

private:
    std::function<void()> _onOpen;
};

} // namespace

// The controller has to be alive here, as rebuildList() reads it at the end. The connections have
// this object as their context, so they end with the popup's content.
TodoListContent::TodoListContent(AppBarTimerController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    DesktopPopupHeader::Options header;
    header.title = kTitle;
    header.icon = QStringLiteral("task_alt");
    header.onClose = [this] { ui_kit::hideDropMenu(this); };
    column->addWidget(new DesktopPopupHeader(header, tokens, this));

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    _list = new QWidget;
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(0, 0, 0, 0);
    _listLayout->setSpacing(0);
    scroll->setWidget(_list);
    column->addWidget(scroll, 1);

    auto *rule = new QWidget(this);
    rule->setFixedHeight(DesktopLayoutTokens::Space::hairline);
    rule->setAutoFillBackground(true);
    QPalette rulePalette = rule->palette();
    rulePalette.setColor(QPalette::Window, tokens.line());
    rule->setPalette(rulePalette);
    column->addWidget(rule);
    auto *footer = new QWidget(this);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(12, 10, 12, 10);
    _field = new QLineEdit(footer);
    _field->setPlaceholderText(kHint);
    _field->setAccessibleName(kHint);
    auto *add = new ChromeIconButton(QStringLiteral("add"), 15, tokens.iconButtonStyle(), footer);
    add->setToolTip(QStringLiteral("创建任务"));
    add->setAccessibleName(add->toolTip());
    footerRow->addWidget(_field, 1);
    footerRow->addWidget(add);
    column->addWidget(footer);
    // A press on the list's labels and chips keeps the keys in the field, where the
    // popup gives them; else the popup itself would take them, and they would land nowhere.
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(_field);
    connect(_field, &QLineEdit::returnPressed, this, [this] { createTask(); });
    connect(add, &QAbstractButton::clicked, this, [this] { createTask(); });
    connect(_controller, &ui_kit::MvcController::changed, this, &TodoListContent::rebuildList);
    // Open, it follows every write of the tasks and their items, whoever makes
    // it: this page, the MCP server, an AI tool, another device by sync.
    connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this, [this](const DataKindChange &change) {
        if (_controller && (change.kind == ZoltbakDataType::task || change.kind == ZoltbakDataType::taskNode))
            _controller->loadTodoTasks();
    });
    // Fills the list now instead of at the next signal, with the rows the controller holds or the
    // loading label.
    rebuildList();
}

int TodoListContent::rowCount() const
{
    // Rows carry a name: the row class has no meta-object of its own to cast to.
    return _list->findChildren<QWidget *>(QStringLiteral("todoRow"), Qt::FindDirectChildrenOnly).size();
}

// Ends in one of four states: old rows kept during a reload, a loading label, an empty notice or
// one row per task. Loading is tested before emptiness, as an empty task list means nothing until
// the load is done.
void TodoListContent::rebuildList()
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto centred = [&](QWidget *w) {
        _listLayout->addStretch(1);
        _listLayout->addWidget(w, 0, Qt::AlignCenter);
        _listLayout->addStretch(1);
    };
    // Read again while it shows its rows: they stay until the new ones come.
    if (_controller->isLoading() && rowCount() > 0)
        return;
    // Empties the layout before refilling it. Stretches have no widget, and deleting null does
    // nothing. Rows die at once, so rowCount() is right for the next call, and code that keeps a
    // chip across a wait has to hold it by QPointer.
    while (QLayoutItem *item = _listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (_controller->isLoading()) {
        auto *label = new QLabel(QStringLiteral("加载中…"), _list);
        centred(label);
        return;
    }
    if (_controller->todoTasks.isEmpty()) {
        auto *label = new QLabel(kEmpty, _list);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, tokens.dialogMutedStyle().color);
        label->setPalette(pal);
        centred(label);
        return;
    }
    QPointer<TodoListContent> self(this);
    for (const auto &task : _controller->todoTasks) {
        const QString id = task.uuid.toString();
        auto *row = new TaskRow(
            [self, id] {
            if (!self)
                return;
            ui_kit::hideDropMenu(self);
            NavigationHelper::navigateToTaskDetail(self, id);
            },
            _list);
        row->setObjectName(QStringLiteral("todoRow"));
        auto *rowColumn = new QVBoxLayout(row);
        rowColumn->setContentsMargins(14, 10, 14, 10);
        rowColumn->setSpacing(8);
        auto *head = new QHBoxLayout;
        head->setSpacing(4);
        auto *name = new QLabel(task.name && !task.name->isEmpty() ? *task.name : kUnnamed, row);
        QFont f = name->font();
        f.setPixelSize(13);
        f.setWeight(QFont::Bold);
        name->setFont(f);
        head->addWidget(name, 1);
        auto *more = new DesktopIconButton(QStringLiteral("more_horiz"), 16, tokens.iconButtonStyle(),
                                           QStringLiteral("更多"), row);
        more->setObjectName(QStringLiteral("todoRowMenu"));
        // The menu gets a copy of the task as drawn; what it changes is read anew by id.
        connect(more, &QAbstractButton::clicked, this, [this, task, more] { openRowMenu(task, more); });
        head->addWidget(more);
        rowColumn->addLayout(head);
        // Unset values count as not urgent, not important and difficulty 1.
        const bool urgent = task.urgency.value_or(false), important = task.importance.value_or(false);
        const int difficulty = int(task.difficulty.value_or(1));
        // One colour for the pair: an urgent but unimportant task shows both chips in the colour
        // of that quadrant.
        const QColor pair = ZoltTaskUtils::importanceUrgencyColor(important, urgent);
        auto *chips = new QHBoxLayout;
        chips->setSpacing(12);
        QPointer<AppBarTimerController> controller(_controller);
        const QString taskId = task.uuid.toString();
        // Makes the tap callback for either flag: true flips urgency, false importance. The inner
        // coroutine captures nothing and takes its values as parameters, because those are copied
        // into the coroutine's frame, whereas captures live in the lambda object, which may be
        // gone after the first wait.
        auto toggle = [self, controller, taskId](bool urgency) {
            return [self, controller, taskId, urgency]() {
                [](QPointer<TodoListContent> self, QPointer<AppBarTimerController> controller, QString taskId,
                   bool urgency) -> QCoro::Task<void> {
                    auto task = co_await storedTask(self.data(), controller, taskId);
                    if (!task || !controller || !controller->taskService())
                        co_return;
                    // Flips the stored flag, not the one drawn. An unset flag counts as false, so
                    // its first tap writes true.
                    if (urgency)
                        task->urgency = !task->urgency.value_or(false);
                    else
                        task->importance = !task->importance.value_or(false);
                    co_await controller->taskService()->updateTask(*task);
                    // The write stands even if the popup closed during it; just the reload is then
                    // left out.
                    if (self)
                        co_await self->_controller->loadTodoTasks();
                }(self, controller, taskId, urgency);
            };
        };
        chips->addWidget(
            new AttributeChip(urgent ? QStringLiteral("紧急") : QStringLiteral("不紧急"), pair, toggle(true), row));
        chips->addWidget(
            new AttributeChip(important ? QStringLiteral("重要") : QStringLiteral("不重要"), pair, toggle(false), row));
        auto *difficultyChip = new AttributeChip(QStringLiteral("难度 %1").arg(difficulty),
                                                 ZoltTaskUtils::difficultyColor(difficulty), {}, row);
        difficultyChip->setObjectName(QStringLiteral("todoDifficulty"));
        difficultyChip->setOnTap([this, task, difficultyChip] { openDifficultyPopup(task, difficultyChip); });
        chips->addWidget(difficultyChip);
        const QString progress = task.isCompleted ? QStringLiteral("已完成")
                                                  : _controller->taskProgress.value(id, QStringLiteral("-"));
        chips->addWidget(new AttributeChip(
            progress, task.isCompleted ? std::optional<QColor>(QColor(0xFF4CAF50)) : std::nullopt, {}, row));
        chips->addStretch(1);
        rowColumn->addLayout(chips);
        _listLayout->addWidget(row);
    }
    _listLayout->addStretch(1);
}

QCoro::Task<void> TodoListContent::createTask()
{
    const QString name = _field->text().trimmed();
    // A name of blanks is ignored. _creating stops a second press of Return or the button while
    // the first write still runs, which would create the task twice.
    if (name.isEmpty() || _creating)
        co_return;
    QPointer<TodoListContent> self(this);
    _creating = true;
    _field->setEnabled(false);
    try {
        TaskService *service = _controller->taskService();
        // Thrown into the catch below so that it ends like a failed write: logged, the text kept,
        // the field enabled again.
        if (!service)
            throw std::runtime_error("no current space");
        co_await service->createTask(quickCreateTask(name));
        // The popup may close during the wait, which destroys this object: no member may be
        // touched before self is tested, here and after the catch.
        if (self) {
            self->_field->clear();
            self->_controller->loadTodoTasks();
        }
    } catch (const std::exception &e) {
        // The name stays in the field for another try.
        qDebug().noquote() << "Error creating task: " << e.what();
    }
    if (!self)
        co_return;
    _creating = false;
    _field->setEnabled(true);
    // Disabling the field took the keys away from it; this gives them back for the next name.
    _field->setFocus();
}

// Builds the menu for one row. Each action holds the id, not the task, so it works on the state at
// the moment of the click, not of the drawing.
void TodoListContent::openRowMenu(const cloud_client::ZoltTask &task, QWidget *anchor)
{
    const QString id = task.uuid.toString();
    const TaskTimerState timer = TaskTimerState::read(id);
    QPointer<TodoListContent> self(this);
    QPointer<AppBarTimerController> controller(_controller);
    // Depends on the controller alone, so a change finished after the popup closed still refreshes
    // the controller's tasks.
    auto reload = [controller] {
        if (controller)
            controller->loadTodoTasks();
    };
    std::vector<TaskMenuEntry> entries;
    entries.push_back({QStringLiteral("编辑任务"), QStringLiteral("edit"), [self, controller, id, reload] {
                           content::startDetached(
                               [](QPointer<TodoListContent> self, QPointer<AppBarTimerController> controller,
                                  QString id, std::function<void()> reload) -> QCoro::Task<void> {
                                   const auto task = co_await storedTask(self.data(), controller, id);
                                   // Without the popup there is nothing to show the editor on. The
                                   // reload follows once show() is done, with no look at whether
                                   // anything was saved.
                                   if (!self || !task)
                                       co_return;
                                   co_await ZoltTaskEditView::show(self, *task);
                                   reload();
                               }(self, controller, id, reload),
                               QStringLiteral("[TodoListPopup] edit"));
                       }});
    // Stopping needs no stored task, so a timer whose task was deleted can still be stopped.
    // Starting looks the task up first, and its entry gets false as the last value while another
    // task's timer runs.
    if (timer.thisTaskRuns)
        entries.push_back({QStringLiteral("停止计时"), QStringLiteral("stop"), [controller, id] {
                               if (controller && controller->taskService())
                                   toggleTaskTimer(id, *controller->taskService());
                           }});
    else
        entries.push_back({QStringLiteral("开始计时"), QStringLiteral("play_arrow"),
                           [self, controller, id] {
            // Started only for a task still there.
            content::startDetached(
                [](QPointer<TodoListContent> self, QPointer<AppBarTimerController> controller,
                   QString id) -> QCoro::Task<void> {
                    // The wait stands first in the condition, so the controller is tested after it
                    // and not before.
                    if (co_await storedTask(self.data(), controller, id) && controller && controller->taskService())
                        toggleTaskTimer(id, *controller->taskService());
                }(self, controller, id),
                QStringLiteral("[TodoListPopup] timer"));
                           },
                           !timer.otherTaskRuns});
    // Copied or deleted as stored now: one deleted meanwhile is said to be.
    const auto onStored =
        [self, controller, id, reload](QString what, std::function<QCoro::Task<void>(TaskService &)> act) {
        // Wraps act for copy and delete: look the task up, test the controller after the wait,
        // act, reload. act travels as a parameter, so it stays alive in the coroutine's frame
        // while its own task is awaited. An exception from act skips the reload.
        return [self, controller, id, reload, what, act] {
            content::startDetached(
                [](QPointer<TodoListContent> self, QPointer<AppBarTimerController> controller, QString id,
                   std::function<void()> reload,
                   std::function<QCoro::Task<void>(TaskService &)> act) -> QCoro::Task<void> {
                    if (!co_await storedTask(self.data(), controller, id) || !controller || !controller->taskService())
                        co_return;
                    co_await act(*controller->taskService());
                    reload();
                }(self, controller, id, reload, act),
                what);
        };
    };
    entries.push_back({QStringLiteral("复制任务"), QStringLiteral("content_copy"),
                       onStored(QStringLiteral("[TodoListPopup] copy"),
                                [id](TaskService &service) { return service.copyTask(id); })});
    entries.push_back({QStringLiteral("删除任务"), QStringLiteral("delete"),
                       onStored(QStringLiteral("[TodoListPopup] delete"),
                                [id](TaskService &service) { return service.deleteTask(QStringList{id}); }),
                       true, true});
    showTaskMenu(anchor, entries, QPointF(-148, 4));
}

void TodoListContent::openDifficultyPopup(const cloud_client::ZoltTask &task, QWidget *anchor)
{
    const int difficulty = int(task.difficulty.value_or(1));
    QPointer<AppBarTimerController> controller(_controller);
    QPointer<QWidget> chip(anchor);
    ui_kit::CustomDropMenuOptions options;
    options.alignment = ui_kit::Alignment::bottomCenter();
    // Size of the panel and of the menu around it; showCustomDropMenu() takes the height before
    // the width.
    const QSize box(320, 48);
    options.contentInsets = DesktopPopupPanel::shadowInsets(DesktopLayoutTokens::current());
    ui_kit::showCustomDropMenu(
        [controller, chip, task, difficulty, box]() -> QWidget * {
            // onConfirm has to close the popup's content, which does not exist yet when the
            // options are filled in. The shared holder gets it afterwards, and the callback reads
            // it when the choice is confirmed.
            auto holder = std::make_shared<QPointer<QWidget>>();
            TaskDifficultyPopup::Options o;
            o.initial = difficulty;
            o.valuePixels = 16;
            o.onConfirm = [controller, chip, task, difficulty, holder](int value) {
                // Confirming the same level writes nothing and just closes. Going from 3 to 4, the
                // task is read anew, gets 4 in place of its stored level and keeps other changes
                // made meanwhile, then the list reloads.
                if (value != difficulty && controller && controller->taskService()) {
                    content::startDetached(
                        [](QPointer<QWidget> chip, QString id, int value,
                           QPointer<AppBarTimerController> c) -> QCoro::Task<void> {
                            // The chip may be gone by now if the rows were redrawn; then a deleted
                            // task goes unreported.
                            auto stored = co_await storedTask(chip, c, id);
                            if (!stored || !c || !c->taskService())
                                co_return;
                            stored->difficulty = value;
                            co_await c->taskService()->updateTask(*stored);
                            if (c)
                                co_await c->loadTodoTasks();
                        }(chip, task.uuid.toString(), value, controller),
                        QStringLiteral("[TodoListPopup] difficulty"));
                }
                if (*holder)
                    ui_kit::hideDropMenu(*holder);
            };
            auto *content = new TaskDifficultyPopup(o);
            *holder = content;
            return new DesktopPopupPanel(content, box, DesktopLayoutTokens::current());
        },
        anchor, box.height(), box.width(), options);
}

void TodoListPopup::show(QWidget *context, AppBarTimerController *controller)
{
    // Started before the panel is built, so its first drawing can already show the loading state.
    // The controller must not be null here.
    controller->loadTodoTasks();
    QPointer<AppBarTimerController> guard(controller);
    ui_kit::CustomDropMenuOptions options;
    options.alignment = ui_kit::Alignment::topCenter();
    options.modal = true;
    // The drop panel holds the box and its shadow; the box keeps its place.
    const QSize box(400, 500);
    options.contentInsets = DesktopPopupPanel::shadowInsets(DesktopLayoutTokens::current());
    ui_kit::showCustomDropMenu(
        [guard, box]() -> QWidget * {
            return new DesktopPopupPanel(new TodoListContent(guard), box, DesktopLayoutTokens::current());
        },
        context, box.height(), box.width(), options);
}

} // namespace tavrio
