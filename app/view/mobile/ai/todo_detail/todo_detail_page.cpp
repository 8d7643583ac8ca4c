#include "app/view/mobile/ai/todo_detail/todo_detail_page.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_menu.h"
#include "app/view/mobile/ai/todo_detail/task_item_widget.h"
#include "app/view/mobile/ai/todo_detail/todo_add_task_dialog.h"
#include "app/view/mobile/ai/todo_detail/todo_progress_bar.h"
#include "app/view/mobile/ai/todo_detail/work_confirm_dialog.h"
#include "app/view/mobile/ai/todo_detail/work_edit_fields.h"
#include "app/view/mobile/ai/todo_detail/work_page_parts.h"
#include "app/view/mobile/note/mobile_note_fab.h"
#include "app/view/mobile/note/mobile_note_text_button.h"
#include "app/view/mobile/widgets/mobile_empty_state.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/markdown/markdown_viewer_controller.h"
#include "app/widgets/ai/work_popups/item_status_config.h"
#include "app/widgets/ai/work_popups/status_views.h"
#include "app/widgets/ai/work_popups/work_relative_time.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"

#include "base/clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {

const QString kTag = QStringLiteral("[TodoDetail] ");

// The name becomes a character of the icon font, so the label must use that font to show it.
// QLabel draws its text with WindowText, hence the role set here.
QLabel *glyph(const QString &name, int pixels, const QColor &colour)
{
    auto *label = new QLabel(materialGlyph(name));
    label->setFont(materialIconFont(pixels));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QWidget *divider()
{
    auto *line = new QWidget;
    line->setFixedHeight(1);
    // A plain QWidget leaves its background unpainted unless told to fill it, and this line
    // consists of nothing but background.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, MobileKitStyle::current().outlineVariant);
    line->setPalette(palette);
    return line;
}

} // namespace

TodoDetailPage::TodoDetailPage(TodoDetailPageController *controller, QWidget *parent) : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("todoDetailPage"));
    setAccessibleName(kTitle);
    // Called from this constructor's body, when the page's own members and overrides are in place.
    initialize();
}

// The viewers go with the last view that shows them.
TodoDetailPage::~TodoDetailPage() = default;

QString TodoDetailPage::_formatTime(const QDateTime &createTime)
{
    // A creation time ahead of the local clock gives a negative value and also counts as just
    // created. 59,999 ms still does; 60,000 ms goes to the relative wording.
    const qint64 elapsed = base::Clock::current().nowMs() - createTime.toMSecsSinceEpoch();
    if (elapsed < 60'000)
        return QStringLiteral("刚刚创建");
    return workRelativeTime(createTime);
}

void TodoDetailPage::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QPointer<TodoDetailPage> self(this);
    // The button must exist before the rebuild() below, which returns at once without it.
    _fab = new MobileNoteFab(QStringLiteral("add"), kAddTask, this);
    connect(_fab, &QAbstractButton::clicked, this, [self] {
        if (self)
            content::startDetached(self->_showAddTaskDialog(), kTag + QStringLiteral("add dialog"));
    });
    rebuild();
}

void TodoDetailPage::rebuild()
{
    // A rebuild that comes before build() has made the button does nothing; build() ends with a
    // rebuild of its own.
    if (!_fab)
        return;
    TodoDetailPageController *c = controller();
    const bool editing = c->isEditing();
    // The fields' texts live in the controller, so the new ones start with them.
    MobileSettingsScaffold::Options options;
    options.title = editing ? kEditTitle : kTitle;
    options.actions = _buildActions();
    options.body = _buildContent();
    work_pages::replaceScaffold(this, _scaffold, options);
    // Adding is offered only for a loaded topic outside edit mode.
    _fab->setVisible(!editing && !c->isLoading() && c->topic().has_value());
    // The new scaffold is a younger sibling and would lie over the button, so the button is raised
    // after each replacement.
    _fab->raise();
    _placeFab();
}

void TodoDetailPage::resizeEvent(QResizeEvent *event)
{
    MvcView::resizeEvent(event);
    _placeFab();
}

void TodoDetailPage::_placeFab()
{
    // A resize can arrive before build() has run. On a page of 360 by 640, a button of 56 by 56
    // goes to x = 360 - 56 - 20 = 284 and y = 640 - 56 - 24 = 560.
    if (_fab)
        _fab->move(width() - _fab->width() - 20, height() - _fab->height() - 24);
}

// Edit mode gets only cancel and save; otherwise the status icon, when there is a topic, comes
// before delete and edit. The callbacks run later, from taps, so they hold the page or the
// controller through a QPointer and do nothing once it is gone.
QList<QWidget *> TodoDetailPage::_buildActions()
{
    TodoDetailPageController *c = controller();
    QPointer<TodoDetailPageController> guard(c);
    QPointer<TodoDetailPage> self(this);
    QList<QWidget *> actions;
    if (c->isEditing()) {
        return work_pages::editActions(
            c->isSaving(),
            [guard] {
            if (guard)
                guard->cancelEdit();
            },
            [guard] {
            if (guard)
                content::startDetached(guard->save(), kTag + QStringLiteral("save"));
        });
    }
    if (const auto &topic = c->topic()) {
        auto *box = new QWidget;
        box->setFixedSize(40, 40);
        auto *boxLayout = new QHBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        // The callback may keep box as a plain pointer because the icon is its child and cannot
        // outlive it. The menu is anchored to the 40 pixel box, not to the smaller icon.
        auto *status = new StatusIcon(
            topic->status, 20,
            [self, box] {
            if (self)
                self->_showStatusMenu(box);
            },
            box);
        status->setObjectName(QStringLiteral("topicStatusMenu"));
        status->setAccessibleName(kStatusMenu);
        status->setToolTip(kStatusMenu);
        boxLayout->addWidget(status, 0, Qt::AlignCenter);
        actions << box;
    }
    actions << work_pages::viewActions(
        [self] {
        if (self)
            content::startDetached(self->_showDeleteConfirm(), kTag + QStringLiteral("delete"));
        },
        [guard] {
        if (guard)
            guard->enterEditMode();
    });
    return actions;
}

// Offers every configured status except the topic's current one. Does nothing without a topic.
void TodoDetailPage::_showStatusMenu(QWidget *anchor)
{
    const auto &topic = controller()->topic();
    if (!topic)
        return;
    QPointer<TodoDetailPageController> guard(controller());
    std::vector<ui_kit::DropMenu> entries;
    for (const ItemStatusConfig *config : ItemStatusConfig::all()) {
        if (config->status == topic->status)
            continue;
        ui_kit::DropMenu entry;
        entry.text = config->label;
        entry.child = [config] {
            auto *w = new QWidget;
            // The row is only a picture inside the menu entry; letting mouse events through leaves
            // the tap to the entry itself.
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto *row = new QHBoxLayout(w);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(10);
            row->addWidget(new StatusIcon(config->status, 16, {}, w));
            row->addWidget(new MobileText(config->label, MobileKitStyle::font(14), &MobileKitStyle::onSurface), 1);
            return w;
        };
        // The tap handler gets its own copy of the status and does not need the config pointer
        // later.
        const QString status = config->status;
        entry.onTap = [guard, status](QWidget *context) {
            // Hiding comes before the guard, so the menu closes even when the controller is
            // already gone.
            ui_kit::hideDropMenu(context);
            if (guard)
                content::startDetached(guard->toggleTopicStatus(status), kTag + QStringLiteral("topic status"));
        };
        entries.push_back(std::move(entry));
    }
    detail_menu::show(anchor, std::move(entries), detail_menu::Look{44, 150, 16, 14});
}

// Picks one of three bodies: a spinner while loading, the empty state without a topic, or the
// scrolling page. Only the last has a topic, so the helpers it calls may rely on one.
QWidget *TodoDetailPage::_buildContent()
{
    TodoDetailPageController *c = controller();
    if (c->isLoading()) {
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
        return box;
    }
    // Checked after loading, or the page would say that the topic was not found while it is still
    // on its way.
    if (!c->topic())
        return _buildEmptyState();
    const TodoTopicData topic = *c->topic();
    const bool editing = c->isEditing();
    const MobileKitStyle k = MobileKitStyle::current();

    QVBoxLayout *column = nullptr;
    // The call sets column to the layout inside the scroll area, and everything below is added to
    // it. The bottom margin of 96 lets the last row scroll clear of the add button, which sits 24
    // above the page's lower edge.
    QScrollArea *scroll = work_pages::scrollColumn(column, QMargins(0, 12, 0, 96), 0);
    auto *head = new QVBoxLayout;
    head->setContentsMargins(16, 0, 16, 12);
    // Without items there is no progress block, so a figure of 0/0 never appears.
    head->setSpacing(10);
    if (!c->items().isEmpty())
        head->addWidget(_buildProgress());

    QPointer<TodoDetailPageController> guard(c);
    if (editing) {
        _titleField = work_fields::titleField(c->titleText(), kTitleHint);
        // Connected after the field has received its text, so filling it does not write back to
        // the controller. From then on each change is stored there, ready for the next rebuild.
        connect(_titleField, &QLineEdit::textChanged, this, [guard](const QString &text) {
            if (guard)
                guard->setTitleText(text);
        });
        head->addWidget(_titleField);
        _descriptionField = work_fields::textArea(c->descriptionText(), kDescriptionHint, 3);
        // This signal carries no text, so the handler reads the field itself. The capture copies
        // the QPointer, not the bare pointer, and is null once the field is destroyed.
        connect(_descriptionField, &QPlainTextEdit::textChanged, this, [guard, field = _descriptionField] {
            if (guard && field)
                guard->setDescriptionText(field->toPlainText());
        });
        head->addWidget(_descriptionField);
    } else {
        const bool done = ItemStatusConfig::isCompleted(topic.status);
        auto *title = new MobileText(
            topic.title, MobileKitStyle::font(20, QFont::DemiBold),
            done ? MobileRole(&MobileKitStyle::onSurfaceVariant) : MobileRole(&MobileKitStyle::onSurface), 0);
        title->setObjectName(QStringLiteral("topicTitle"));
        if (done)
            work_fields::strikeThrough(title);
        head->addWidget(title);
        // An empty description adds no label, which would otherwise leave an extra gap of 10 in
        // the head.
        if (!topic.description.isEmpty()) {
            auto *description = new MobileText(topic.description, MobileKitStyle::font(13),
                                               &MobileKitStyle::onSurfaceVariant, 0);
            description->setObjectName(QStringLiteral("topicDescription"));
            head->addWidget(description);
        }
        auto *age = new QHBoxLayout;
        age->setSpacing(4);
        age->addWidget(glyph(QStringLiteral("schedule"), 14, k.onSurfaceVariant));
        auto *ageText = new MobileText(_formatTime(topic.createTime), MobileKitStyle::font(12),
                                       &MobileKitStyle::onSurfaceVariant);
        ageText->setObjectName(QStringLiteral("topicAge"));
        age->addWidget(ageText, 1);
        head->addLayout(age);
    }
    column->addLayout(head);
    column->addWidget(divider());
    column->addWidget(c->items().isEmpty() ? _buildNoTasks() : _buildTaskList());
    // Takes up the spare height, so a short page stays at the top instead of spreading out.
    column->addStretch(1);
    return scroll;
}

// Needs a topic, as it reads the status without a check. With 2 of 5 items completed the text is
// "2/5 已完成"; the space comes from kDone.
QWidget *TodoDetailPage::_buildProgress()
{
    TodoDetailPageController *c = controller();
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("todoProgress"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    auto *figure = new MobileText(QString::number(c->completedCount()) + u'/' + QString::number(c->items().size())
                                      + kDone,
                                  MobileKitStyle::font(13, QFont::Medium), &MobileKitStyle::onSurfaceVariant);
    figure->setObjectName(QStringLiteral("todoProgressText"));
    row->addWidget(figure, 1);
    row->addWidget(new StatusBadge(c->topic()->status));
    column->addLayout(row);
    auto *bar = new TodoProgressBar(c->progress());
    bar->setObjectName(QStringLiteral("todoProgressBar"));
    column->addWidget(bar);
    return box;
}

// Makes one row for each item and notes which rows are open, for the next build to compare with.
// If an item was closed last time and is open now, _shownExpanded lacks its id, the row gets
// wasExpanded = false and its arrow turns open; afterwards the id is in the set.
QWidget *TodoDetailPage::_buildTaskList()
{
    TodoDetailPageController *c = controller();
    QPointer<TodoDetailPageController> guard(c);
    QPointer<TodoDetailPage> self(this);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("todoTaskList"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QSet<QString> shown;
    // Collected apart from _viewers, because _viewerFor still searches the old map while the loop
    // runs.
    std::map<QString, std::shared_ptr<MarkdownViewerController>> keep;
    for (const TodoItemData &item : c->items()) {
        // An item whose content has become empty counts as closed even if the controller still has
        // it as expanded, so no viewer is made for it.
        const bool expanded = c->isExpanded(item.id) && !item.content.isEmpty();
        if (expanded)
            shown.insert(item.id);
        mobile::TaskItemWidget::Actions actions;
        // The handlers keep a copy of the item, since the loop's reference points into the
        // controller's list, which may have changed by the time of the tap.
        actions.onStatusTap = [self, item] {
            if (self)
                content::startDetached(self->_showItemStatusPicker(item), kTag + QStringLiteral("item status"));
        };
        actions.onDelete = [guard, item] {
            if (guard)
                content::startDetached(guard->deleteTask(item), kTag + QStringLiteral("delete item"));
        };
        actions.onToggleExpand = [guard, id = item.id] {
            if (guard)
                guard->toggleExpand(id);
        };
        std::shared_ptr<MarkdownViewerController> viewer;
        if (expanded) {
            viewer = _viewerFor(item);
            keep[item.id] = viewer;
        }
        // _shownExpanded still describes the previous build here. Updating it before the loop ends
        // would make old and new state equal, and no arrow would turn.
        column->addWidget(
            new mobile::TaskItemWidget(item, expanded, _shownExpanded.contains(item.id), std::move(actions), viewer));
    }
    // Viewers of rows no longer open go with their rows.
    _viewers = std::move(keep);
    _shownExpanded = shown;
    return list;
}

// Reuses the viewer of the previous build only if the item's text is the same, so edited content
// gets a new one. The caller stores the result; this method leaves the map as it is.
std::shared_ptr<MarkdownViewerController> TodoDetailPage::_viewerFor(const TodoItemData &item)
{
    const auto it = _viewers.find(item.id);
    if (it != _viewers.end() && it->second->markdown() == item.content)
        return it->second;
    return std::make_shared<MarkdownViewerController>(item.content, MobileKitStyle::current().onSurface,
                                                      MarkdownViewerController::kDefaultFontSize, false);
}

// Stands in for the task list when the topic has no items, and opens the same dialog as the
// floating button.
QWidget *TodoDetailPage::_buildNoTasks()
{
    const MobileKitStyle k = MobileKitStyle::current();
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("todoNoTasks"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 40, 16, 16);
    column->setSpacing(8);
    auto *icon = glyph(QStringLiteral("checklist"), 48, MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.5));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *text = new MobileText(kNoTasks, MobileKitStyle::font(14), &MobileKitStyle::onSurfaceVariant);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    auto *add = new MobileNoteTextButton(QStringLiteral("add"), kAddTask);
    QPointer<TodoDetailPage> self(this);
    connect(add, &QAbstractButton::clicked, this, [self] {
        if (self)
            content::startDetached(self->_showAddTaskDialog(), kTag + QStringLiteral("add dialog"));
    });
    column->addWidget(add, 0, Qt::AlignHCenter);
    return box;
}

QWidget *TodoDetailPage::_buildEmptyState()
{
    return new MobileEmptyState(QStringLiteral("checklist"), TodoDetailPageController::kNotFound, QString());
}

QCoro::Task<void> TodoDetailPage::_showAddTaskDialog()
{
    QPointer<TodoDetailPage> self(this);
    const auto result = co_await todo_add_task::show(this);
    // The page may be destroyed while the dialog is open, so self is tested before controller() is
    // touched. No result means that the user backed out.
    if (!self || !result)
        co_return;
    co_await controller()->addTask(result->title, result->content);
}

QCoro::Task<void> TodoDetailPage::_showDeleteConfirm()
{
    // The reference is used only for the check and for the wording of the question, before the
    // coroutine waits. After the wait the topic may have changed, so it is not read again.
    const auto &topic = controller()->topic();
    if (!topic)
        co_return;
    QPointer<TodoDetailPage> self(this);
    const bool confirmed = co_await work_confirm::askDelete(this, QStringLiteral("确定要删除「") + topic->title
                                                                      + QStringLiteral("」及其所有子任务吗？"));
    if (!self || !confirmed)
        co_return;
    co_await controller()->deleteTopic();
}

// The item is taken by value on purpose: a coroutine copies such a parameter into its own frame,
// where it lasts through the wait for the picker. A reference could dangle once the tap handler
// has returned.
QCoro::Task<void> TodoDetailPage::_showItemStatusPicker(TodoItemData item)
{
    QPointer<TodoDetailPage> self(this);
    const std::optional<QString> picked = co_await showStatusPicker(this, item.status, kPickerTitle);
    // Closing the picker without a choice gives no value and leaves the item alone.
    if (!self || !picked)
        co_return;
    // The current status is sent as well: the agent recalculates the topic.
    co_await controller()->toggleTaskStatus(item, *picked);
}

} // namespace tavrio
