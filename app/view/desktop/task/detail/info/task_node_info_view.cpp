/*
 * Builds the band once and afterwards only refills it from the controller. build() creates the
 * heading and a stack of two pages, the empty state and the card grid; rebuild() picks the page
 * and copies the item's values into the widgets. User input runs the other way: slider moves and
 * the confirmed estimate go to the controller, whose redraw brings the new values back here. The
 * widgets keep no item data of their own beyond what they display.
 */
#include "app/view/desktop/task/detail/info/task_node_info_view.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/view/desktop/task/detail/info/task_node_estimate_dialog.h"
#include "app/view/desktop/task/detail/info/task_node_metric_card.h"
#include "app/view/desktop/task/detail/info/tint_chip.h"
#include "app/widgets/desktop/desktop_empty_state.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

TaskNodeInfoView::TaskNodeInfoView(TaskNodeInfoController *controller, QWidget *parent)
    : ui_kit::MvcView<TaskNodeInfoController>(controller, {}, parent)
{
    setAccessibleName(QStringLiteral("任务项信息"));
    // Called in the body of this final class's constructor, where virtual calls already reach the
    // overrides below.
    initialize();
}

// Creates every widget that rebuild() writes to, so the closing rebuild() has to stay last.
void TaskNodeInfoView::build()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    _toggle = new DesktopIconButton(QStringLiteral("menu_open"), 20,
                                    doc_tree_style::roundIconButton(t, 32, t.neutralMutedColor()), kToggleTree, this);
    // The view does not know the tree. The controller passes the click to the callback it was
    // given, or does nothing without one.
    connect(_toggle, &QAbstractButton::clicked, this, [this] { controller()->toggleTaskNode(); });
    head->addWidget(_toggle, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    _caption = new QLabel(this);
    _caption->setFont(t.font(11, QFont::Medium));
    QPalette pal = _caption->palette();
    pal.setColor(QPalette::WindowText, t.neutralMutedColor());
    _caption->setPalette(pal);
    names->addWidget(_caption);
    _name = new DesktopTextBlock(
        DesktopTextBlock::Options({}, t.font(15, QFont::DemiBold), t.neutralTextColor(), 0, Qt::AlignLeft, 1), this);
    names->addWidget(_name);
    head->addLayout(names, 1);
    column->addLayout(head);

    _stack = new QStackedWidget(this);
    _empty = buildEmptyTaskNode();
    _cards = buildCards();
    // The stack takes ownership of both pages, which is why their builders create them without a
    // parent.
    _stack->addWidget(_empty);
    _stack->addWidget(_cards);
    column->addWidget(_stack, 1);
    rebuild();
}

QWidget *TaskNodeInfoView::buildEmptyTaskNode()
{
    DesktopEmptyState::Options options;
    options.icon = QStringLiteral("account_tree");
    options.title = kEmptyTitle;
    options.subtitle = kEmptyHint;
    return new DesktopEmptyState(options, DesktopEmptyStateStyle::fromTokens(DesktopLayoutTokens::current()));
}

// Builds the two by two grid: difficulty and state above, estimate and actual time below. Values
// stay blank here and are filled by rebuild().
QWidget *TaskNodeInfoView::buildCards()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *difficulty = new QWidget;
    auto *difficultyRow = new QHBoxLayout(difficulty);
    difficultyRow->setContentsMargins(0, 0, 0, 0);
    difficultyRow->setSpacing(10);
    _slider = new QSlider(Qt::Horizontal, difficulty);
    // The same bounds to which the controller's difficulty() clamps, so each level it returns has
    // a slider position.
    _slider->setRange(1, 5);
    _slider->setSingleStep(1);
    _slider->setPageStep(1);
    _slider->setTickPosition(QSlider::NoTicks);
    _slider->setAccessibleName(kDifficulty);
    _slider->setFocusPolicy(Qt::StrongFocus);
    difficultyRow->addWidget(_slider, 1);
    _number = TaskNodeMetricCard::valueLabel(difficulty);
    // A fixed width keeps the slider's length the same whatever digit is shown.
    _number->setFixedWidth(24);
    difficultyRow->addWidget(_number);
    QPointer<TaskNodeInfoView> self(this);
    // Acts only when an item is open and the level really differs. With the item at 3, a move to 4
    // goes to the controller, and the redraw it triggers updates the number beside the slider.
    connect(_slider, &QSlider::valueChanged, this, [self](int value) {
        if (!self || !self->controller()->taskNode || value == self->controller()->difficulty())
            return;
        // The item keeps the level; its next save, such as an estimate change, stores it.
        self->controller()->setDifficulty(value);
    });

    auto *state = new QWidget;
    auto *stateRow = new QHBoxLayout(state);
    stateRow->setContentsMargins(0, 0, 0, 0);
    // Starts without text or colours; rebuild() gives it the look for done or open.
    _state = new TintChip({}, {}, {}, t.font(13, QFont::DemiBold), state);
    stateRow->addWidget(_state);
    // The stretch takes the spare width, so the pill keeps to its text instead of filling the
    // card.
    stateRow->addStretch(1);

    auto *estimate = new QWidget;
    auto *estimateRow = new QHBoxLayout(estimate);
    estimateRow->setContentsMargins(0, 0, 0, 0);
    estimateRow->setSpacing(6);
    _estimate = TaskNodeMetricCard::valueLabel(estimate);
    estimateRow->addWidget(_estimate, 1);
    _editEstimate = new DesktopIconButton(QStringLiteral("edit"), 16,
                                          doc_tree_style::roundIconButton(t, 28, t.neutralMutedColor()), kEditEstimate,
                                          estimate);
    connect(_editEstimate, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->showEstimatedEditDialog();
    });
    estimateRow->addWidget(_editEstimate);

    _actual = TaskNodeMetricCard::valueLabel();

    layout->addWidget(new TaskNodeMetricCard(QStringLiteral("speed"), kDifficulty, t.primaryColor(), difficulty), 0, 0);
    // Kept as a member, unlike the other cards, because its accent changes with the item's state.
    _stateCard = new TaskNodeMetricCard(QStringLiteral("flag"), kState, t.amberColor(), state);
    layout->addWidget(_stateCard, 0, 1);
    layout->addWidget(new TaskNodeMetricCard(QStringLiteral("hourglass_empty"), kEstimate, t.blueColor(), estimate), 1,
                      0);
    layout->addWidget(new TaskNodeMetricCard(QStringLiteral("timer"), kActual, t.primaryColor(), _actual), 1, 1);
    // Equal stretch for both columns and both rows, so no card grows at the expense of another.
    for (int i = 0; i < 2; ++i) {
        layout->setColumnStretch(i, 1);
        layout->setRowStretch(i, 1);
    }
    return grid;
}

// Answers from the page on display, not from the controller, so it reflects the last rebuild().
bool TaskNodeInfoView::showsEmptyState() const
{
    return _stack->currentWidget() == _empty;
}

// Copies the controller's state into the existing widgets. Without an item only the heading and
// the page change; the hidden cards keep their last values until the next item overwrites them.
void TaskNodeInfoView::rebuild()
{
    const auto &t = DesktopLayoutTokens::current();
    TaskNodeInfoController *c = controller();
    const bool shown = c->taskNode != nullptr;
    _caption->setText(shown ? kCaption : kCaptionEmpty);
    _name->setText(shown ? c->taskNode->name.value_or(QString()) : kChooseHint);
    _stack->setCurrentWidget(shown ? _cards : _empty);
    if (shown) {
        {
            // Limits valueChanged to the user's own moves: filling in an item's level must not
            // look like an edit. The block ends with this scope.
            const QSignalBlocker quiet(_slider);
            _slider->setValue(c->difficulty());
        }
        // Set here because the blocked signal cannot do it. A stored 9 puts the slider at 5 and
        // shows "5", while the record still holds 9.
        TaskNodeMetricCard::setValueText(_number, QString::number(c->difficulty()));
        // An item with no completion value counts as open.
        const bool done = c->taskNode->isCompleted.value_or(false);
        const QColor accent = done ? t.primaryColor() : t.amberColor();
        _stateCard->setAccent(accent);
        // The pill's fill is its text colour at 14 percent opacity, the same tint the card's badge
        // uses.
        _state->setLook(done ? kDone : kOpen, accent, desktop_kit::withAlpha(accent, 0.14));
        TaskNodeMetricCard::setValueText(_estimate, c->estimatedTime());
        TaskNodeMetricCard::setValueText(_actual, c->actualTime());
    }
    update();
}

void TaskNodeInfoView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralSurfaceColor());
}

// Returns null when no item is open. Otherwise the dialog starts from the item's present estimate,
// and a submitted value goes through setEstimatedTime(), which stores the item and redraws.
DesktopDialogHost *TaskNodeInfoView::showEstimatedEditDialog()
{
    if (!controller()->taskNode)
        return nullptr;
    // The submit callback may run after this call has returned, so it holds a guarded pointer and
    // does nothing once the controller is gone.
    QPointer<TaskNodeInfoController> c(controller());
    QPointer<DesktopDialogHost> host = TaskNodeEstimateDialog::createHost(this, controller()->taskNode->estimatedTime,
                                                                          [c](qint64 milliseconds) {
        if (c)
            c->setEstimatedTime(milliseconds);
    });
    // The host is passed as a parameter, not captured: the lambda object dies at the end of this
    // statement, while a coroutine's parameters are copied into its own frame and survive the
    // wait.
    content::startDetached(
        [](QPointer<DesktopDialogHost> h) -> QCoro::Task<void> { co_await showDesktopDialog(h); }(host),
        QStringLiteral("[TaskNodeInfo] estimate dialog"));
    return host;
}

} // namespace tavrio
