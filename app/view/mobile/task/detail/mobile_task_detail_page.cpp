/*
 * Shows one task as a scrolling stack of cards between an app bar and a bottom bar, all fed by
 * TaskDetailController. build() makes the lasting frame with empty holders, and rebuild() fills
 * them again from the controller's state whenever a pane controller signals or the theme changes.
 * The cards are thrown away and remade each time, while the item rows are kept and matched by
 * uuid. Taps start coroutines on the controller that are not waited for, so code after a co_await
 * checks that page and controller still live. The destructor has to unhook the controllers before
 * the members go.
 */
#include "app/view/mobile/task/detail/mobile_task_detail_page.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/theme/theme_notifier.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/task/detail/info/task_info_controller.h"
#include "app/view/desktop/task/detail/info/wrap_layout.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/desktop/task/tree/task_node_list_dialogs.h"
#include "app/view/mobile/task/detail/mobile_task_detail_tree_host.h"
#include "app/view/mobile/task/detail/task_activity_row.h"
#include "app/view/mobile/task/detail/task_detail_button.h"
#include "app/view/mobile/task/detail/task_detail_card.h"
#include "app/view/mobile/task/detail/task_detail_texts.h"
#include "app/view/mobile/task/detail/task_detail_tokens.h"
#include "app/view/mobile/task/detail/task_info_row.h"
#include "app/view/mobile/task/detail/task_item_create_sheet.h"
#include "app/view/mobile/task/detail/task_progress_ring.h"
#include "app/view/mobile/task/detail/task_quick_item.h"
#include "app/view/mobile/task/detail/task_status_pill.h"
#include "app/view/mobile/task/detail/task_tag_pill.h"
#include "app/view/mobile/task/edit/mobile_task_edit_page.h"
#include "app/view/mobile/task/item_row/mobile_task_item_menu.h"
#include "app/view/mobile/task/item_row/mobile_task_item_row.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/container/background_container.h"
#include "app/widgets/drag/tree_drag_layer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace text = task_detail_text;
namespace labels = task_detail_labels;

namespace {

// Shared by the card column, the deleted notice and the bottom bar, so their left and right edges
// line up.
constexpr int kSide = 16;

// The app bar: `appbar` with a `line` hairline below.
class TaskDetailAppBar final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TaskDetailPalette &t = TaskDetailTokens::current();
        QPainter p(this);
        p.fillRect(rect(), t.appbar);
        // Paints over the lowest pixel row of the fill above, so it has to come second.
        // buildAppBar() keeps that row free with a bottom margin of 1.
        p.fillRect(QRect(0, height() - 1, width(), 1), t.line);
    }
};

// The bottom bar over a fade from transparent to `bg`.
class TaskDetailBottomBar final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TaskDetailPalette &t = TaskDetailTokens::current();
        QPainter p(this);
        QLinearGradient fade(0, 0, 0, height());
        fade.setColorAt(0, TaskDetailTokens::withAlpha(t.bg, 0));
        // Solid from here down: in a bar 100 px high the cards fade out over the top 35 px and are
        // fully covered below that.
        fade.setColorAt(0.35, t.bg);
        fade.setColorAt(1, t.bg);
        p.fillRect(rect(), fade);
    }
};

// Installs a vertical layout on the owner, which then owns it. Empty margins mean zero here, not
// the style's default. replaceContent() relies on each holder having been given its layout this
// way.
QVBoxLayout *column(QWidget *owner, const QMargins &margins, int spacing)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

// A card header: a title on the left, a small label on the right.
QWidget *cardHeader(const QString &title, const QString &trailing)
{
    // The colours are read once, when the header is made. The returned row has no parent until the
    // caller adds it to a layout.
    const TaskDetailPalette &t = TaskDetailTokens::current();
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new MobileText(title, MobileKitStyle::font(15, QFont::DemiBold), t.text, 1), 1);
    h->addWidget(new MobileText(trailing, MobileKitStyle::font(12), t.muted, 1), 0, Qt::AlignRight);
    return row;
}

// A missing time is formatted as a duration of zero, so the caller needs no separate case for it.
QString formatTime(std::optional<qint64> ms)
{
    return ZoltDateUtils::formatDuration(ms.value_or(0));
}

} // namespace

// The dialogs and the tree host are made first because onInitState() hands out pointers to both.
// initialize() runs in this body rather than in the base constructor, so virtual calls inside it
// reach this class's overrides.
MobileTaskDetailPage::MobileTaskDetailPage(TaskDetailController *controller, QWidget *parent)
    : ui_kit::MvcView<TaskDetailController>(controller, {}, parent),
      _dialogs(std::make_unique<TaskNodeListDialogs>(this)),
      _treeHost(std::make_unique<MobileTaskDetailTreeHost>(controller))
{
    setObjectName(QStringLiteral("mobileTaskDetailPage"));
    initialize();
}

MobileTaskDetailPage::~MobileTaskDetailPage()
{
    // The controller and its tree go after this view's members: they must
    // neither ask these dialogs nor rebuild this half-destroyed view.
    TaskDetailController *c = controller();
    // Takes back the pointer given in onInitState(). The _dialogs member is destroyed only after
    // this body ends, so the controller never holds a dead one.
    c->setPrompts(nullptr);
    disconnect(c->panes.taskInfoController, nullptr, this, nullptr);
    if (TaskNodeListController *tree = c->panes.taskNodeListController) {
        // Cut before onDispose(), so an updateView sent while the tree shuts down can't start a
        // rebuild of this page.
        disconnect(tree, nullptr, this, nullptr);
        tree->onDispose();
    }
}

// Lends the controllers raw pointers to _dialogs and _treeHost, which this view goes on owning;
// the destructor ends that arrangement.
void MobileTaskDetailPage::onInitState()
{
    TaskDetailController *c = controller();
    c->setPrompts(_dialogs.get());
    TaskNodeListController *tree = c->panes.taskNodeListController;
    // Set ahead of onInit(), so the order is already in force when the tree starts its work.
    tree->setMissingOrder(TaskNodeListController::MissingOrder::rowId);
    tree->onInit(_treeHost.get(), _dialogs.get());
    // Either signal may arrive before build() has made the sections; rebuild() returns at once as
    // long as _info is null.
    connect(tree, &TaskNodeListController::updateView, this, &MobileTaskDetailPage::rebuild);
    connect(c->panes.taskInfoController, &ui_kit::MvcController::changed, this, &MobileTaskDetailPage::rebuild);
}

// Prefers the info pane's task and falls back to the controller's own, so the result is null only
// when neither holds one. The pointer is borrowed from its holder: callers here look it up afresh
// each time instead of storing it.
const cloud_client::ZoltTask *MobileTaskDetailPage::shownTask() const
{
    const TaskDetailController *c = controller();
    if (const auto &info = c->panes.taskInfoController->task)
        return info.get();
    return c->task.get();
}

// Counted anew from the tree's root nodes and the shown task on each call, so a caller that needs
// several figures takes one copy and passes it on, as rebuildInfo() does.
TaskItemStats MobileTaskDetailPage::stats() const
{
    return TaskItemStats::of(taskNodeList()->rootNodes, shownTask());
}

// No task, a task without a name and a task with an empty name all end in the same fallback title.
QString MobileTaskDetailPage::titleText() const
{
    const auto *task = shownTask();
    const QString name = task ? task->name.value_or(QString()) : QString();
    return name.isEmpty() ? text::kUntitledPage : name;
}

// For difficulty 3 and 50 percent this gives the difficulty prefix, then "3 · ", the status label
// and " · 50%". Without a task it is just the loading text.
QString MobileTaskDetailPage::subtitleText() const
{
    const auto *task = shownTask();
    if (!task)
        return text::kLoading;
    return text::kDifficulty + QString::number(labels::difficulty(*task)) + QStringLiteral(" · ")
           + labels::statusLabel(*task) + QStringLiteral(" · ") + QString::number(stats().percent())
           + QStringLiteral("%");
}

TaskNodeListController *MobileTaskDetailPage::taskNodeList() const
{
    return controller() ? controller()->panes.taskNodeListController : nullptr;
}

void MobileTaskDetailPage::updatePageView()
{
    controller()->updateView();
}

// Returns at once while the reload runs on. It asks only the controller to refresh; pullRefresh()
// goes further and reloads the tree and the actual time as well.
void MobileTaskDetailPage::refreshPage()
{
    content::startDetached(controller()->refresh(), QStringLiteral("[MobileTaskDetail] refresh"));
}

// Runs the one-time setup, where order matters: the holders must exist before rebuild() fills
// them, and the drag layer needs _rowsBox and must itself be there before rebuildRows() hands it
// to new rows.
void MobileTaskDetailPage::build()
{
    // Comes first because buildAppBar() already reads the current palette for its icons and
    // titles.
    TaskDetailTokens::bind();
    auto *outer = column(this, {}, 0);
    auto *inner = new QWidget;
    outer->addWidget(new BackgroundContainer(inner));
    auto *main = column(inner, {}, 0);
    main->addWidget(buildAppBar());

    _scroll = new QScrollArea;
    _scroll->setObjectName(QStringLiteral("mobileTaskDetailScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A phone shows no scroll bar; the wheel and drags still scroll.
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the body leave their background unpainted so that the BackgroundContainer
    // behind them shows through.
    _scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *cards = column(body, {kSide, 14, kSide, 18}, 10);
    // An empty holder that keeps its place in the column while replaceContent() swaps what is
    // inside. The tree header and the activity section work the same way.
    _info = new QWidget;
    column(_info, {}, 0);
    cards->addWidget(_info);
    _treeHeader = new QWidget;
    column(_treeHeader, {}, 0);
    cards->addWidget(_treeHeader);
    _rowsBox = new QWidget;
    _rowsBox->setObjectName(QStringLiteral("mobileTaskDetailRows"));
    _rowsLayout = column(_rowsBox, {}, 6);
    cards->addWidget(_rowsBox);
    _activity = new QWidget;
    column(_activity, {}, 0);
    cards->addWidget(_activity);
    // Takes up the spare height when the cards are shorter than the viewport, which keeps them at
    // the top instead of spread out.
    cards->addStretch(1);
    _scroll->setWidget(body);
    main->addWidget(_scroll, 1);
    // The lambda merely returns the task made by pullRefresh() and is no coroutine itself, so its
    // capture isn't needed once the call has returned.
    _pull = new MobilePullToRefresh(_scroll, [this]() -> QCoro::Task<void> { return pullRefresh(); });
    _deletedNotice = new QWidget;
    _deletedNotice->setAccessibleName(TaskDetailController::kDeletedTitle);
    auto *notice = column(_deletedNotice, {kSide, 0, kSide, 0}, 8);
    // With the stretch of 2 at the end this puts the text above the middle: of 300 px to spare,
    // 100 go above and 200 below.
    notice->addStretch(1);
    auto *noticeTitle = new MobileText(TaskDetailController::kDeletedTitle, MobileKitStyle::font(18, QFont::DemiBold),
                                       &MobileKitStyle::error, 1);
    noticeTitle->setAlignment(Qt::AlignHCenter);
    notice->addWidget(noticeTitle);
    auto *noticeHint = new MobileText(TaskDetailController::kDeletedHint, MobileKitStyle::font(13),
                                      MobileRole(&MobileKitStyle::onSurface, 0.6), 2);
    noticeHint->setAlignment(Qt::AlignHCenter);
    notice->addWidget(noticeHint);
    notice->addStretch(2);
    _deletedNotice->hide();
    // Has the same stretch as the scroll area and takes its place: rebuild() shows one of the two
    // and hides the other.
    main->addWidget(_deletedNotice, 1);
    _bottomBar = buildBottomBar();
    main->addWidget(_bottomBar);

    _dragLayer = MobileTaskItemRow::makeDragLayer(_rowsBox, taskNodeList(), this);
    // The cards take their colours when made, so a new theme remakes them.
    followTheme(this, [this] { rebuild(); });
    rebuild();
}

QWidget *MobileTaskDetailPage::buildAppBar()
{
    const TaskDetailPalette &t = TaskDetailTokens::current();
    auto *bar = new TaskDetailAppBar;
    bar->setObjectName(QStringLiteral("mobileTaskDetailAppBar"));
    bar->setFixedHeight(56);
    auto *h = new QHBoxLayout(bar);
    // The bottom margin of 1 keeps the contents off the hairline, leaving 55 of the 56 px for
    // them.
    h->setContentsMargins(4, 0, 4, 1);
    h->setSpacing(2);
    _back = new MobileIconButton(QStringLiteral("arrow_back"), QStringLiteral("返回"));
    _back->setIconColour(t.text);
    connect(_back, &QAbstractButton::clicked, this, [this] { GlobalRouteHistoryService::instance().goBack(this); });
    h->addWidget(_back);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addStretch(1);
    // Both labels start empty and get their text from rebuildBars(), which the rebuild at the end
    // of build() runs for the first time.
    _title = new MobileText(QString(), MobileKitStyle::font(16, QFont::DemiBold), t.text, 1);
    _subtitle = new MobileText(QString(), MobileKitStyle::font(11), t.muted, 1);
    titles->addWidget(_title);
    titles->addWidget(_subtitle);
    titles->addStretch(1);
    h->addLayout(titles, 1);
    _share = new MobileIconButton(QStringLiteral("share"), text::kShare);
    _share->setIconColour(t.text);
    connect(_share, &QAbstractButton::clicked, this, &MobileTaskDetailPage::copyTaskLink);
    h->addWidget(_share);
    _more = new MobileIconButton(QStringLiteral("more_vert"), text::kMore);
    _more->setIconColour(t.text);
    connect(_more, &QAbstractButton::clicked, this, [this] { showTaskMenu(); });
    h->addWidget(_more);
    return bar;
}

QWidget *MobileTaskDetailPage::buildBottomBar()
{
    auto *bar = new TaskDetailBottomBar;
    bar->setObjectName(QStringLiteral("mobileTaskDetailBottomBar"));
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(kSide, 14, kSide, 14);
    h->setSpacing(10);
    _addItem = new TaskDetailButton(TaskDetailButton::Look::soft, QStringLiteral("add"), text::kAddItem);
    connect(_addItem, &QAbstractButton::clicked, this,
            [this] { content::startDetached(addRootItem(), QStringLiteral("[MobileTaskDetail] add item")); });
    // Widths are shared 9 to 12 as far as size hints allow. A bar 357 px wide has 315 left after
    // margins and spacing, which gives 135 to this button and 180 to the other.
    h->addWidget(_addItem, 9);
    _complete = new TaskDetailButton(TaskDetailButton::Look::filled, QStringLiteral("check_circle"), text::kMarkDone);
    connect(_complete, &QAbstractButton::clicked, this, [this] {
        // The button outlives many rebuilds, so the task is looked up at the moment of the tap and
        // its present state is the one that gets flipped.
        const auto *task = shownTask();
        if (!task)
            return;
        content::startDetached(controller()->setTaskCompleted(!task->isCompleted),
                               QStringLiteral("[MobileTaskDetail] complete"));
    });
    h->addWidget(_complete, 12);
    return bar;
}

// Brings every section into line with the controller's state. A call that arrives while one is
// running is dropped, not queued, so a section builder that sets off a signal can't recurse. The
// sections are rebuilt for a deleted task too and then hidden; only the back button stays usable.
void MobileTaskDetailPage::rebuild()
{
    if (!_info || _rebuilding)
        return;
    _rebuilding = true;
    TaskDetailTokens::bind();
    rebuildBars();
    rebuildInfo();
    rebuildTreeHeader();
    rebuildRows();
    rebuildActivity();
    // A deleted task offers nothing to edit: any write would put it or its items back.
    const bool deleted = controller()->isTaskDeleted();
    _scroll->setVisible(!deleted);
    _bottomBar->setVisible(!deleted);
    _deletedNotice->setVisible(deleted);
    _more->setEnabled(!deleted);
    _share->setEnabled(!deleted);
    _rebuilding = false;
}

void MobileTaskDetailPage::rebuildBars()
{
    // The bar outlives rebuilds: its colours follow a theme change here.
    const TaskDetailPalette &t = TaskDetailTokens::current();
    _title->setColour(t.text);
    _subtitle->setColour(t.muted);
    for (MobileIconButton *button : {_back, _share, _more})
        button->setIconColour(t.text);
    _title->setText(titleText());
    _subtitle->setText(subtitleText());
    const auto *task = shownTask();
    // With no task loaded this is false, so the button reads as "mark done" but is disabled below.
    const bool done = task && task->isCompleted;
    const QString label = done ? text::kMarkUndone : text::kMarkDone;
    _complete->setText(label);
    _complete->setAccessibleName(label);
    _complete->setGlyph(done ? QStringLiteral("radio_button_unchecked") : QStringLiteral("check_circle"));
    _complete->setEnabled(task != nullptr);
    // Before the task has loaded an item would be made without a task id.
    _addItem->setEnabled(task != nullptr);
    // This runs before rebuildTreeHeader(), so the first time there is no chip yet. Later it
    // reaches the old chip, and the new one gets its state when it is made.
    if (_addChip)
        _addChip->setEnabled(task != nullptr);
}

// Empties the holder and puts the new content in; null content leaves it empty. The holder must
// already have a layout. Ownership of the content passes to the holder through addWidget().
void MobileTaskDetailPage::replaceContent(QWidget *holder, QWidget *content)
{
    QLayout *layout = holder->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            // Deletion waits for the event loop, and a widget taken out of its layout would stay
            // painted at its old spot until then.
            old->hide();
            // A section may be replaced from inside one of its own handlers.
            old->deleteLater();
        }
        // takeAt() hands the layout item to the caller. Deleting it frees only the item, not the
        // widget it wrapped.
        delete item;
    }
    if (!content)
        return;
    layout->addWidget(content);
    // Shown now, not on the layout's later turn: a layout pass in between
    // would measure the section empty and pull the page back to the top.
    if (holder->isVisible())
        content->show();
}

// Makes the hero card act as a button. Only the current _hero counts, so late events for a
// replaced card that still awaits deletion fall through to the base class.
bool MobileTaskDetailPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _hero && _hero) {
        bool open = false;
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // The release must land inside the card, so a press that is dragged off it before
            // letting go opens nothing.
            open = mouse->button() == Qt::LeftButton && _hero->rect().contains(mouse->position().toPoint());
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            open = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        }
        if (open) {
            content::startDetached(editTask(), QStringLiteral("[MobileTaskDetail] edit"));
            return true;
        }
    }
    return ui_kit::MvcView<TaskDetailController>::eventFilter(watched, event);
}

void MobileTaskDetailPage::rebuildInfo()
{
    // Asks the info pane alone and skips shownTask()'s fallback, so the app bar can already name
    // the task while a spinner stands here.
    const auto &info = controller()->panes.taskInfoController->task;
    // Cleared before the old cards are replaced, so that neither pointer is left on a card that is
    // about to be deleted.
    _hero = nullptr;
    _loadingCard = nullptr;
    if (!info) {
        auto *card = new TaskDetailCard;
        card->setObjectName(QStringLiteral("mobileTaskDetailLoading"));
        card->setFixedHeight(132);
        auto *box = column(card, {}, 0);
        box->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
        _loadingCard = card;
        replaceContent(_info, card);
        return;
    }
    const TaskItemStats s = stats();
    auto *block = new QWidget;
    auto *cards = column(block, {}, 10);
    _hero = makeHero(*info, s);
    cards->addWidget(_hero);
    cards->addWidget(makeSummary(*info));
    cards->addWidget(makeInfoCard(*info, s));
    replaceContent(_info, block);
}

// Builds the top card from the task and the figures passed in. It must be stored in _hero by the
// caller, because eventFilter() compares against that member and not against the object name.
QWidget *MobileTaskDetailPage::makeHero(const cloud_client::ZoltTask &task, const TaskItemStats &s)
{
    const TaskDetailPalette &t = TaskDetailTokens::current();
    const TaskHeroTone tone = labels::heroTone(task, t);
    auto *hero = new TaskDetailCard;
    hero->setObjectName(QStringLiteral("mobileTaskDetailHero"));
    hero->setColours(tone.background, tone.border);
    hero->setCursor(Qt::PointingHandCursor);
    auto *box = column(hero, {16, 16, 16, 16}, 10);
    // Made without a parent; addLayout() below adopts it, and its widgets then become children of
    // the hero.
    auto *top = new QHBoxLayout;
    top->addWidget(new TaskStatusPill(labels::statusGlyph(task), labels::statusLabel(task), tone.accent, tone.soft), 0,
                   Qt::AlignTop);
    top->addStretch(1);
    top->addWidget(new TaskProgressRing(s.percent()));
    box->addLayout(top);
    const QString name = task.name.value_or(QString());
    box->addWidget(new MobileText(name.isEmpty() ? text::kUnnamedTask : name, MobileKitStyle::font(22, QFont::DemiBold),
                                  t.text, 2));
    if (const QString description = labels::descriptionText(task); !description.isEmpty())
        box->addWidget(new MobileText(description, MobileKitStyle::font(13), t.muted, 3));
    auto *quick = new QHBoxLayout;
    quick->setSpacing(8);
    quick->addWidget(new TaskQuickItem(text::kQuickDifficulty, QString::number(labels::difficulty(task))), 1);
    quick->addWidget(new TaskQuickItem(text::kQuickEstimate, formatTime(task.estimatedTime)), 1);
    quick->addWidget(new TaskQuickItem(text::kQuickPriority, labels::priorityText(task)), 1);
    box->addLayout(quick);
    // Tapping the hero (or Enter on it) opens the edit page.
    hero->setFocusPolicy(Qt::StrongFocus);
    hero->setAccessibleName(text::kMenuEdit);
    // The filter is what turns clicks and keys into editTask(). The strong focus policy above is
    // needed for the key half, since only a focused widget receives key presses.
    hero->installEventFilter(this);
    return hero;
}

QWidget *MobileTaskDetailPage::makeSummary(const cloud_client::ZoltTask &task)
{
    const TaskDetailPalette &t = TaskDetailTokens::current();
    auto *card = new TaskDetailCard(&TaskDetailPalette::accentBg, &TaskDetailPalette::accentBorder);
    card->setObjectName(QStringLiteral("mobileTaskDetailSummary"));
    auto *box = column(card, {16, 14, 16, 14}, 8);
    box->addWidget(cardHeader(text::kSummary, text::kPinned));
    // Only what the task holds: without a description the card says so.
    const QString description = labels::descriptionText(task);
    auto *summary = description.isEmpty() ? new MobileText(text::kNoDescription, MobileKitStyle::font(13), t.muted, 0)
                                          : new MobileText(description, MobileKitStyle::font(13), t.text, 0);
    summary->setObjectName(QStringLiteral("mobileTaskDetailSummaryText"));
    box->addWidget(summary);
    const QStringList tags = labels::tags(task);
    // No box is made for a task without tags, as even an empty one would cost the column another 8
    // px of spacing.
    if (!tags.isEmpty()) {
        auto *wrap = new QWidget;
        wrap->setObjectName(QStringLiteral("mobileTaskDetailTags"));
        auto *flow = new WrapLayout(wrap, 6);
        for (const QString &tag : tags)
            flow->addWidget(new TaskTagPill(tag));
        box->addWidget(wrap);
    }
    return card;
}

// Takes the same figures as the hero, so the percentage in both cards agrees within one rebuild.
QWidget *MobileTaskDetailPage::makeInfoCard(const cloud_client::ZoltTask &task, const TaskItemStats &s)
{
    auto *card = new TaskDetailCard;
    card->setObjectName(QStringLiteral("mobileTaskDetailInfo"));
    auto *box = column(card, {16, 14, 16, 14}, 8);
    const QString status = labels::statusLabel(task);
    box->addWidget(cardHeader(text::kInfo, status));
    box->addWidget(
        new TaskInfoRow(QStringLiteral("task_alt"), text::kInfoDone,
                        status + QStringLiteral(" · ") + QString::number(s.percent()) + QStringLiteral("%")));
    // A task without a creation time passes an empty optional on, and the date helper decides what
    // to show for it.
    box->addWidget(new TaskInfoRow(
        QStringLiteral("calendar_today"), text::kInfoCreated,
        ZoltDateUtils::formateSimpleDateTime(
            task.createTime ? std::optional(QDateTime::fromMSecsSinceEpoch(task.createTime->ms())) : std::nullopt)));
    box->addWidget(new TaskInfoRow(QStringLiteral("timer"), text::kInfoTimer,
                                   text::kEstimatePrefix + formatTime(task.estimatedTime) + text::kUsedPrefix
                                       + formatTime(task.actualTime)));
    return card;
}

void MobileTaskDetailPage::rebuildTreeHeader()
{
    const TaskDetailPalette &t = TaskDetailTokens::current();
    // Fetched before the local widget called stats is declared, which hides the method of that
    // name for the rest of the function.
    const TaskItemStats s = stats();
    auto *card = new TaskDetailCard;
    card->setObjectName(QStringLiteral("mobileTaskDetailTreeHeader"));
    auto *box = column(card, {16, 14, 16, 14}, 10);
    auto *head = new QHBoxLayout;
    head->addWidget(new MobileText(text::kTreeTitle, MobileKitStyle::font(15, QFont::DemiBold), t.text, 1), 1);
    _addChip = new TaskDetailButton(TaskDetailButton::Look::chip, QStringLiteral("add"), text::kAdd);
    // rebuildBars() ran earlier and saw only the previous chip, so the new one needs its enabled
    // state set here.
    _addChip->setEnabled(shownTask() != nullptr);
    connect(_addChip, &QAbstractButton::clicked, this,
            [this] { content::startDetached(addRootItem(), QStringLiteral("[MobileTaskDetail] add item")); });
    head->addWidget(_addChip);
    box->addLayout(head);
    auto *stats = new TaskDetailCard(&TaskDetailPalette::surfaceSoft, &TaskDetailPalette::surfaceSoft);
    auto *inner = column(stats, {12, 10, 12, 10}, 4);
    // Two finished items out of five read "2/5" followed by the suffix.
    _statsText = new MobileText(QString::number(s.done) + QStringLiteral("/") + QString::number(s.total)
                                    + text::kDoneSuffix,
                                MobileKitStyle::font(14, QFont::DemiBold), t.text, 1);
    // The hint depends on the visible nodes while the count above comes from the whole tree, so
    // the two are read from different lists.
    const bool hasRows = !taskNodeList()->visibleNodes.isEmpty();
    _hintText = new MobileText(hasRows ? text::kTreeHint : text::kTreeEmptyHint, MobileKitStyle::font(12), t.muted, 2);
    inner->addWidget(_statsText);
    inner->addWidget(_hintText);
    box->addWidget(stats);
    replaceContent(_treeHeader, card);
}

// Matches rows to items by uuid. With rows A, B, C and visible items C, A, D, the rows C and A are
// taken over, D gets a new row and B is left behind for deletion; the layout is then refilled as
// C, A, D.
void MobileTaskDetailPage::rebuildRows()
{
    const QList<TaskTreeNodePtr> &visible = taskNodeList()->visibleNodes;
    QHash<QString, MobileTaskItemRow *> kept;
    QList<MobileTaskItemRow *> ordered;
    for (int i = 0; i < visible.size(); ++i) {
        const TaskTreeNodePtr &node = visible[i];
        const QString uuid = node->uuid();
        // Rows are keyed by item, so a rebuilt list keeps each row's state with its item.
        MobileTaskItemRow *row = _rowsByUuid.take(uuid);
        if (!row || kept.contains(uuid)) {
            row = new MobileTaskItemRow(MobileTaskItemRow::Kind::detail, this, _dragLayer, _rowsBox);
            row->setObjectName(QStringLiteral("mobileTaskDetailRow"));
        }
        // Called for kept rows as well, because both the node object and the position may have
        // changed since the last rebuild.
        row->setNode(node, i);
        kept.insert(uuid, row);
        ordered << row;
    }
    // take() removed each reused row from the map, so what remains belongs to items that are no
    // longer visible.
    for (MobileTaskItemRow *gone : std::as_const(_rowsByUuid)) {
        gone->hide();
        gone->deleteLater();
    }
    // Drops only the layout items. The rows remain children of _rowsBox and are added again in the
    // new order below.
    while (_rowsLayout->count() > 0)
        delete _rowsLayout->takeAt(0);
    for (MobileTaskItemRow *row : ordered) {
        _rowsLayout->addWidget(row);
        row->show();
    }
    // A hidden box is skipped by the card column, so an empty list leaves no double gap between
    // the header and the activity card.
    _rowsBox->setVisible(!ordered.isEmpty());
    _rowsByUuid = kept;
    _rowList = ordered;
}

void MobileTaskDetailPage::rebuildActivity()
{
    const TaskDetailPalette &t = TaskDetailTokens::current();
    auto *card = new TaskDetailCard;
    card->setObjectName(QStringLiteral("mobileTaskDetailActivity"));
    auto *box = column(card, {16, 14, 16, 14}, 10);
    box->addWidget(cardHeader(text::kActivity, text::kRecent));
    const auto &records = controller()->activityRecords;
    if (records.isEmpty())
        box->addWidget(new MobileText(text::kNoActivity, MobileKitStyle::font(13), t.muted, 1));
    // Takes records from the front in the order the controller keeps them, and stops at the
    // shorter of the limit and the list. The explicit type is there because std::min needs both
    // arguments to have the same one.
    for (int i = 0; i < std::min<qsizetype>(kActivityShown, records.size()); ++i)
        box->addWidget(new TaskActivityRow(records[i]));
    replaceContent(_activity, card);
}

ui_kit::PopupWindowWidget *MobileTaskDetailPage::showTaskMenu()
{
    const TaskDetailPalette &t = TaskDetailTokens::current();
    const MobileTaskItemMenuTints tints{t.primarySoft, t.primary,    t.text,  t.surfaceSoft,
                                        t.faint,       t.dangerSoft, t.danger};
    // The first string of each entry is the value that comes back to runMenu() and must match a
    // comparison there; a value without a match does nothing.
    const QList<MobileTaskItemMenuEntry> entries{
        {QStringLiteral("progress"), text::kMenuProgress, QStringLiteral("history"), true, false},
        {QStringLiteral("edit"), text::kMenuEdit, QStringLiteral("edit"), true, false},
        {QStringLiteral("refresh"), text::kMenuRefresh, QStringLiteral("refresh"), true, false}};
    // The menu's callback may come after the page is gone, so it holds a guarded pointer instead
    // of this.
    QPointer<MobileTaskDetailPage> self(this);
    return showMobileTaskItemMenu(_more, entries, tints, [self](const QString &value) {
        if (self)
            self->runMenu(value);
    });
}

// Carries out a menu choice. For taskId "42" the progress choice pushes
// "/mobile/task/detail/42/progress"; the other two only start work and return.
void MobileTaskDetailPage::runMenu(const QString &value)
{
    if (value == QStringLiteral("progress")) {
        // Coming back builds the detail page anew, which loads the task again.
        const QString location = QStringLiteral("/mobile/task/detail/") + controller()->taskId
                                 + QStringLiteral("/progress");
        GlobalRouteHistoryService::instance().push(this, NavigationHelper::createPageItem(location));
    } else if (value == QStringLiteral("edit")) {
        content::startDetached(editTask(), QStringLiteral("[MobileTaskDetail] edit"));
    } else if (value == QStringLiteral("refresh")) {
        refreshPage();
    }
}

// Opens the edit page and, if something was saved, reloads the task and then its actual time.
// Leaving without saving ends it with no reload.
QCoro::Task<void> MobileTaskDetailPage::editTask()
{
    const auto *task = shownTask();
    if (!task)
        co_return;
    // Kept in the coroutine's frame, so it can still be tested after a wait during which the page
    // itself was destroyed. The member controller() may be used only once this check has passed.
    QPointer<MobileTaskDetailPage> self(this);
    const bool saved = co_await MobileTaskEditPage::open(this, *task);
    if (!self || !saved)
        co_return;
    QPointer<TaskDetailController> c(controller());
    co_await c->refresh();
    if (!self || !c)
        co_return;
    co_await c->panes.taskInfoController->refreshTaskActualTimer();
}

QCoro::Task<void> MobileTaskDetailPage::addRootItem()
{
    if (!shownTask())
        co_return;
    QPointer<MobileTaskDetailPage> self(this);
    const auto draft = co_await TaskItemCreateSheet::show(this, nullptr);
    // A closed sheet gives no draft, and a title such as "   " trims to nothing; both end here
    // without creating an item.
    if (!self || !draft || draft->title.trimmed().isEmpty())
        co_return;
    QPointer<TaskDetailController> c(controller());
    co_await createTaskItem(c->panes.taskNodeListController, nullptr, *draft);
    // The item has been handed over for creation by now; a page closed in the meantime skips only
    // the reload.
    if (self && c)
        co_await c->refresh();
}

// Puts the bare task id on the clipboard, with no address around it. Before the task has loaded it
// uses the controller's taskId, and if that is empty the clipboard keeps what it had.
void MobileTaskDetailPage::copyTaskLink()
{
    const auto *task = shownTask();
    const QString link = task ? task->uuid.toString() : controller()->taskId;
    if (link.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(link);
    if (isVisible())
        Toast::show(this, text::kLinkCopied);
}

// Reloads in three steps, one after the other: the task, the item tree, then the actual time. Page
// and controller are checked after each of the first two waits, since either may be gone by then,
// and the remaining steps are then skipped.
QCoro::Task<void> MobileTaskDetailPage::pullRefresh()
{
    QPointer<MobileTaskDetailPage> self(this);
    QPointer<TaskDetailController> c(controller());
    co_await c->refresh();
    if (!self || !c)
        co_return;
    co_await c->panes.taskNodeListController->refresh();
    if (!self || !c)
        co_return;
    co_await c->panes.taskInfoController->refreshTaskActualTimer();
}

} // namespace tavrio
