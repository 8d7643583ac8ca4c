/*
 * Shows a task's item tree as a column: a header, a scrolling list of fixed-height rows and an
 * input at the foot. The controller holds the data, and its updateView signal leads to one queued
 * rebuild, which remakes the completion toggle, hands the visible nodes to the list and refreshes
 * the input. Rows are built on the list's demand and reused where their type fits. User actions go
 * back to the controller as detached coroutines, so closures that may run late hold weak pointers.
 * The page has to be fully built before the first rebuild, since that touches the header, list and
 * input.
 */
#include "app/view/desktop/task/tree/task_node_list_page.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/view/desktop/task/tree/task_node_detail_host.h"
#include "app/view/desktop/task/tree/task_node_input.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/desktop/task/tree/task_node_list_dialogs.h"
#include "app/view/desktop/task/tree/task_node_name_dialog.h"
#include "app/view/desktop/task/tree/task_node_texts.h"
#include "app/view/desktop/task/tree/task_node_widget.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/drag/tree_drag_layer.h"
#include "ui_kit/utils/indexed_list/indexed_list_view.h"
#include "ui_kit/utils/indexed_list/indexed_list_view_controller.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace tavrio {

namespace text = task_node_text;

namespace {

// The tail's height counts in three places: the TailRow itself, the height told to the list in
// rebuild() and the total in scrollToIndex(). They share this constant so that the end of the
// scroll range agrees with what is drawn.
constexpr int kHeaderHeight = 48;
constexpr int kTailHeight = 12;

// A little free space after the last row.
class TailRow final : public QWidget
{
public:
    explicit TailRow(QWidget *parent = nullptr) : QWidget(parent) { setFixedHeight(kTailHeight); }
};

} // namespace

// The controller stays with the caller and is held weakly, while the prompts are owned here and
// lent to it by onInit(). That call comes before updateView is connected, so changes signalled
// during it schedule nothing; the closing rebuild() picks them up.
TaskNodeListPage::TaskNodeListPage(TaskNodeListController *controller, Options options, TaskNodeDetailHost *detail,
                                   QWidget *parent)
    : QWidget(parent), _controller(controller), _options(std::move(options)), _detail(detail),
      _dialogs(std::make_unique<TaskNodeListDialogs>(this)), _scroll(new ui_kit::IndexedListViewController(this))
{
    setAccessibleName(QStringLiteral("任务项"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    // The list starts with no rows. rebuild() gives it the real count once the input and drag
    // layer exist, because buildTreeNode() passes the layer to the rows it makes.
    _list = ui_kit::IndexedListView::builder(
        _scroll, [this](QWidget *, int index, QWidget *reuse) { return buildTreeNode(index, reuse); }, 0, this);
    _list->setAutoFillBackground(false);
    _list->viewport()->setAutoFillBackground(false);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setAccessibleName(QStringLiteral("任务项列表"));
    column->addWidget(_list, 1);
    // The drag layer reports the pointer in global coordinates. It is kept on the controller,
    // where the row under the drag reads it to choose its drop zone.
    QPointer<TaskNodeListController> c(controller);
    _dragLayer = new TreeDragLayer(
        _list->viewport(),
        [c](const QPoint &globalPos) {
        if (c)
            c->dragPointer = globalPos;
        },
        this);

    _input = new TaskNodeInput(controller, this);
    column->addWidget(_input);

    controller->onInit(detail, _dialogs.get());
    connect(controller, &TaskNodeListController::updateView, this, &TaskNodeListPage::scheduleRebuild);
    // The scroll waits for the next turn of the event loop, as rebuilds do, so it is not worked
    // out from inside the controller's signal.
    connect(controller, &TaskNodeListController::scrollToIndexRequested, this,
            [this](int index) { QTimer::singleShot(0, this, [this, index] { scrollToIndex(index); }); });
    rebuild();
}

// Runs while the prompts and child widgets still exist, as members and children are destroyed
// after this body. A controller that is a child of the page is therefore still there to be told.
TaskNodeListPage::~TaskNodeListPage()
{
    if (_controller)
        _controller->onDispose();
}

// Lays out the title and buttons once. The completion toggle is missing here because
// refreshHeader() inserts it in front of the title. A callback left empty in the options means its
// button is not made at all.
QWidget *TaskNodeListPage::buildHeader()
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *header = new QWidget(this);
    header->setFixedHeight(kHeaderHeight);
    _headerRow = new QHBoxLayout(header);
    _headerRow->setContentsMargins(10, 0, 8, 0);
    _headerRow->setSpacing(4);
    _title = new QLabel(header);
    _title->setFont(tokens.font(15, QFont::Bold));
    _title->setTextFormat(Qt::PlainText);
    QPalette pal = _title->palette();
    pal.setColor(QPalette::WindowText, tokens.neutralTextColor());
    _title->setPalette(pal);
    _headerRow->addWidget(_title, 1);

    QPointer<TaskNodeListPage> self(this);
    // Collects the buttons in _buttons as well, which is where headerButton() looks them up.
    auto add = [&](const QString &glyph, const QString &name, const QColor &colour, std::function<void()> run) {
        auto *button = new DesktopIconButton(glyph, 18, doc_tree_style::roundIconButton(tokens, 30, colour), name,
                                             header);
        connect(button, &QAbstractButton::clicked, this, std::move(run));
        _headerRow->addWidget(button);
        _buttons << button;
    };
    add(QStringLiteral("add"), text::kAdd, tokens.neutralMutedColor(), [self] {
        if (self)
            self->showAddTaskNodeDialog();
    });
    if (!_options.hideRefresh)
        add(QStringLiteral("refresh"), text::kRefresh, tokens.neutralMutedColor(), [self] {
            if (self && self->_controller)
                content::startDetached(self->_controller->refresh(), QStringLiteral("[TaskNodeList] refresh"));
        });
    if (_options.onStopTimer)
        add(QStringLiteral("stop_circle"), text::kStopTimer, tokens.roseColor(), _options.onStopTimer);
    if (_options.onOpenDetail)
        add(QStringLiteral("open_in_new"), text::kOpenDetail, tokens.neutralMutedColor(), _options.onOpenDetail);
    if (_options.onClose)
        add(QStringLiteral("close"), text::kClose, tokens.neutralMutedColor(), _options.onClose);
    return header;
}

// Brings the toggle and the title up to date with the task. Without a controller or a task the
// toggle shows "not completed", and a click on it does nothing.
void TaskNodeListPage::refreshHeader()
{
    const auto &tokens = DesktopLayoutTokens::current();
    const bool done = _controller && _controller->task && _controller->task->isCompleted;
    // The toggle is rebuilt on every change; the old one may be inside its own click.
    if (_completion) {
        // deleteLater() acts once control is back in the event loop, so the old toggle is hidden
        // now to keep it from standing beside its successor.
        _completion->hide();
        _completion->deleteLater();
    }
    _completion = new DesktopIconButton(
        done ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"), 22,
        doc_tree_style::roundIconButton(tokens, 30, done ? tokens.primaryColor() : tokens.neutralMutedColor()),
        done ? text::kMarkIncomplete : text::kMarkComplete, _title->parentWidget());
    _headerRow->insertWidget(0, _completion);
    _completion->show();
    QPointer<TaskNodeListPage> self(this);
    // The state drawn is captured with the click: a toggle shown as completed asks for false,
    // whatever the task has become since.
    connect(_completion, &QAbstractButton::clicked, this, [self, done] {
        if (!self || !self->_controller || !self->_controller->task)
            return;
        // Inside a detail page the change goes through that page; a popup has none and asks the
        // controller directly.
        if (self->_detail)
            content::startDetached(self->_detail->setTaskCompleted(!done), QStringLiteral("[TaskNodeList] task"));
        else
            content::startDetached(self->_controller->setTaskCompleted(!done), QStringLiteral("[TaskNodeList] task"));
    });
    _title->setText(text::kTitle + (_controller ? _controller->progressText : QString()));
}

// Matches the accessible name or the tooltip. The completion toggle is not among these buttons and
// is reached by completionToggle().
DesktopIconButton *TaskNodeListPage::headerButton(const QString &name) const
{
    for (auto *button : _buttons)
        if (button->accessibleName() == name || button->toolTip() == name)
            return button;
    return nullptr;
}

// Folds a burst of changes into one rebuild: three updateView signals in one turn set the flag
// once and queue a single call.
void TaskNodeListPage::scheduleRebuild()
{
    if (_rebuildPending)
        return;
    _rebuildPending = true;
    // A direct rebuild() in the meantime clears the flag, and the queued call then has nothing
    // left to do.
    QTimer::singleShot(0, this, [this] {
        if (_rebuildPending)
            rebuild();
    });
}

void TaskNodeListPage::rebuild()
{
    _rebuildPending = false;
    if (!_controller)
        return;
    refreshHeader();
    const int rows = int(_controller->visibleNodes.size());
    // One index more than there are nodes: with 5 visible nodes, 0 to 4 are items and 5 is the
    // tail.
    _list->rebuildItems([this](QWidget *, int index, QWidget *reuse) { return buildTreeNode(index, reuse); }, rows + 1);
    // Every row has one fixed height: telling the list up front places rows it has
    // not built yet where they will be, so a jump to a far row lands on it.
    auto &element = _list->element();
    for (int i = 0; i < rows; ++i)
        element.setItemHeight(ui_kit::IndexedListViewElement::getKeyByItemIndex(i), TaskNodeWidget::kHeight);
    element.setItemHeight(ui_kit::IndexedListViewElement::getKeyByItemIndex(rows), kTailHeight);
    _input->refresh();
    update();
}

// Gives the list the widget for one index, taking the offered one when it has the right type. An
// index outside the visible nodes gets the tail row, which also covers a controller that is gone.
QWidget *TaskNodeListPage::buildTreeNode(int index, QWidget *reuse)
{
    if (!_controller || index < 0 || index >= _controller->visibleNodes.size()) {
        if (reuse && !dynamic_cast<TailRow *>(reuse))
            reuse->hide();
        return dynamic_cast<TailRow *>(reuse) ? reuse : new TailRow;
    }
    auto *row = dynamic_cast<TaskNodeWidget *>(reuse);
    if (!row) {
        // A replaced row is deleted later; until then it must neither show nor take input.
        if (reuse)
            reuse->hide();
        row = new TaskNodeWidget(_controller, _dragLayer);
    }
    // Set on reused rows too, since the same widget may now stand for another node or another
    // position.
    row->setNode(_controller->visibleNodes[index], index);
    return row;
}

// Only rows the list has built and shows are found, so the result can be shorter than the visible
// nodes.
QList<TaskNodeWidget *> TaskNodeListPage::rows() const
{
    QList<TaskNodeWidget *> out;
    for (QWidget *w : _list->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (auto *row = dynamic_cast<TaskNodeWidget *>(w); row && row->isVisible())
            out << row;
    // Child order follows creation and stacking, not place on screen, hence the sort by height.
    std::sort(out.begin(), out.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
    return out;
}

// Centres the row in the viewport as far as the ends allow. If kHeight were 40, with 30 rows and a
// viewport of 400, the content would be 1212 and the largest offset 812: row 10 goes to 400 - 200
// + 20 = 220, and row 29 would want 980 but stops at 812.
void TaskNodeListPage::scrollToIndex(int index)
{
    const double viewport = _list->viewport()->height();
    const double rowsHeight = double(_controller ? _controller->visibleNodes.size() : 0) * TaskNodeWidget::kHeight
                              + kTailHeight;
    // Kept from going negative when all rows fit, because std::clamp needs its lower bound not
    // above the upper one.
    const double largest = std::max(0.0, rowsHeight - viewport);
    const double target = std::clamp(
        index * double(TaskNodeWidget::kHeight) - viewport / 2 + TaskNodeWidget::kHeight / 2.0, 0.0, largest);
    if (!_scrollAnimation) {
        _scrollAnimation = new QVariantAnimation(this);
        _scrollAnimation->setDuration(300);
        _scrollAnimation->setEasingCurve(QEasingCurve::InOutCubic);
        connect(_scrollAnimation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { _scroll->jumpTo(value.toDouble()); });
    }
    // A request during a running scroll starts again from the present offset, so the list does not
    // jump back.
    _scrollAnimation->stop();
    _scrollAnimation->setStartValue(_scroll->offset());
    _scrollAnimation->setEndValue(target);
    _scrollAnimation->start();
}

void TaskNodeListPage::showAddTaskNodeDialog()
{
    QPointer<TaskNodeListController> c(_controller);
    // No node is passed, where "添加子项" on a row passes that row's node. The dialog outlives this
    // call, hence the weak pointer.
    TaskNodeNameDialog::open(this, text::kAddDialogTitle, QString(), [c](QString name) -> QCoro::Task<void> {
        if (c)
            co_await c->createTaskNode(nullptr, name);
    });
}

void TaskNodeListPage::setFloating(bool floating)
{
    _floating = floating;
    _input->setFloating(floating);
    update();
}

void TaskNodeListPage::paintEvent(QPaintEvent *)
{
    // A floating page paints no ground so that the panel behind it shows. Otherwise this fill is
    // also the ground of the rows, as the list and its viewport do not fill their own.
    if (_floating)
        return;
    QPainter p(this);
    p.fillRect(rect(), DesktopLayoutTokens::current().neutralSurfaceColor());
}

// Rows hand Up and Down to QWidget, which ignores them, and so the keys arrive here.
void TaskNodeListPage::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return QWidget::keyPressEvent(event);
    // Up and down walk the rows, as Tab walks their buttons.
    const auto all = rows();
    if (all.isEmpty())
        return;
    // Focus outside the rows gives -1 and leads to the first row. With 5 rows, Down on the last
    // asks for 5 and is clamped to 4, so the walk stops at the ends.
    const qsizetype at = all.indexOf(dynamic_cast<TaskNodeWidget *>(focusWidget()));
    const qsizetype next = std::clamp<qsizetype>(at < 0 ? 0 : at + (key == Qt::Key_Down ? 1 : -1), 0, all.size() - 1);
    all[next]->setFocus(Qt::TabFocusReason);
}

} // namespace tavrio
