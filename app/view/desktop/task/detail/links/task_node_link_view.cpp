/*
 * Shows the add row above a scrolled list of links and turns input into controller calls. Typed
 * text goes to the controller at once, and syncInputs brings the controller's texts back into the
 * fields. A changed list arrives as updateView and leads to one full rebuild of the rows on a
 * later turn of the event loop. The calls that add, edit or delete run as detached coroutines, and
 * the callbacks behind them hold view and controller through QPointer, as either may be gone when
 * they run.
 */
#include "app/view/desktop/task/detail/links/task_node_link_view.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/detail/links/task_node_link_controller.h"
#include "app/view/desktop/task/detail/links/task_node_link_edit_dialog.h"
#include "app/view/desktop/task/detail/links/task_node_link_row.h"
#include "app/view/desktop/task/detail/links/task_node_link_texts.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "ui_kit/popup/dialog_controls.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace linkText = task_node_link_text;

namespace {

QLineEdit *inputField(const QString &hint, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(hint);
    edit->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    ui_kit::styleDialogField(edit);
    return edit;
}

} // namespace

TaskNodeLinkView::TaskNodeLinkView(TaskNodeLinkController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    const auto &tokens = DesktopLayoutTokens::current();
    setAccessibleName(linkText::kPane);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    _title = inputField(linkText::kTitleHint, this);
    _address = inputField(linkText::kLinkHint, this);
    row->addWidget(_title, 1);
    row->addWidget(_address, 1);
    ButtonStyle addStyle = tokens.primaryButtonStyle();
    _add = new DesktopIconButton(QStringLiteral("add"), 20, addStyle, linkText::kAdd, this);
    _add->setFixedSize(DesktopLayoutTokens::Control::comfortable, DesktopLayoutTokens::Control::comfortable);
    row->addWidget(_add);
    column->addLayout(row);

    QPointer<TaskNodeLinkController> c(controller);
    // textEdited fires for the user's typing but not for setText, so the texts that syncInputs
    // writes do not echo back to the controller.
    connect(_title, &QLineEdit::textEdited, this, [c](const QString &t) {
        if (c)
            c->setTitleInput(t);
    });
    connect(_address, &QLineEdit::textEdited, this, [c](const QString &t) {
        if (c)
            c->setAddressInput(t);
    });
    // No text is passed along: addLink works on the inputs the controller holds, which is why each
    // edit above must be forwarded.
    auto add = [c] {
        if (c)
            content::startDetached(c->addLink(), QStringLiteral("[TaskNodeLink] add"));
    };
    connect(_add, &QAbstractButton::clicked, this, add);
    connect(_address, &QLineEdit::returnPressed, this, add);

    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setAccessibleName(linkText::kList);
    auto *holder = new QWidget;
    _list = new QVBoxLayout(holder);
    _list->setContentsMargins(0, 0, 0, 0);
    _list->setSpacing(2);
    // This stretch must stay the last item. It takes the spare height, so a short list keeps to
    // the top.
    _list->addStretch(1);
    _scroll->setWidget(holder);
    // setWidget turns the fill on; the pane's own surface shows through.
    holder->setAutoFillBackground(false);
    column->addWidget(_scroll, 1);

    connect(controller, &TaskNodeLinkController::updateView, this, &TaskNodeLinkView::scheduleRebuild);
    connect(controller, &TaskNodeLinkController::inputsChanged, this, &TaskNodeLinkView::syncInputs);
    connect(controller, &TaskNodeLinkController::noticeRequested, this,
            [this](const QString &text) { Toast::show(this, text); });
    // The controller may already hold texts and links from before this view existed; they show at
    // once, before the load below answers.
    syncInputs();
    rebuild();
    content::startDetached(controller->fetchLinkList(), QStringLiteral("[TaskNodeLink] first load"));
}

TaskNodeLinkView::~TaskNodeLinkView() = default;

QList<TaskNodeLinkRow *> TaskNodeLinkView::rows() const
{
    return _rows;
}

void TaskNodeLinkView::syncInputs()
{
    if (!_controller)
        return;
    // Setting a text moves the cursor to the end and clears the undo history, so a field that
    // already matches is left alone while the user types in it.
    if (_title->text() != _controller->titleInput())
        _title->setText(_controller->titleInput());
    if (_address->text() != _controller->addressInput())
        _address->setText(_controller->addressInput());
}

void TaskNodeLinkView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralSurfaceColor());
}

// Folds a burst of changes into one rebuild: three signals in a row start one timer. A direct
// rebuild in between clears the flag, and the waiting timer then does nothing.
void TaskNodeLinkView::scheduleRebuild()
{
    if (_rebuildPending)
        return;
    _rebuildPending = true;
    // With the view as context, the call is dropped if the view is deleted first.
    QTimer::singleShot(0, this, [this] {
        if (_rebuildPending)
            rebuild();
    });
}

void TaskNodeLinkView::rebuild()
{
    _rebuildPending = false;
    if (!_controller)
        return;
    // Old rows vanish from sight at once but are deleted later, so a row whose own handler is
    // still running stays valid until control is back in the event loop.
    for (auto *old : std::as_const(_rows)) {
        old->hide();
        old->deleteLater();
    }
    _rows.clear();
    QPointer<TaskNodeLinkController> c(_controller);
    QPointer<TaskNodeLinkView> self(this);
    for (const auto &link : _controller->links()) {
        // Every change of the list builds the rows anew, maybe while a row's menu is open:
        // its choice is for this link, as the list holds it then.
        const auto now = [c, uuid = link.uuid]() -> std::optional<cloud_client::ZoltTaskNodeLink> {
            if (c)
                for (const auto &each : c->links())
                    if (each.uuid == uuid)
                        return each;
            return std::nullopt;
        };
        TaskNodeLinkRow::Actions actions;
        // Opening uses the link as it was when the row was built, and an empty address does
        // nothing. The other two actions look the link up again by its uuid.
        actions.open = [self, link] {
            const QString address = link.link.value_or(QString());
            if (self && !address.isEmpty())
                self->_opener.open(address, self);
        };
        actions.edit = [self, c, now] {
            // This lookup in the held list answers at once; a link already gone from it is told
            // here, without asking the controller for the stored one.
            const auto link = now();
            if (!self || !c)
                return;
            if (!link) {
                Toast::show(self, task_node_link_text::kGone);
                return;
            }
            // The dialog opens on the link as stored now; one deleted meanwhile opens none.
            content::startDetached(
                [](QPointer<TaskNodeLinkView> self, QPointer<TaskNodeLinkController> c,
                   QString uuid) -> QCoro::Task<void> {
                    const auto stored = co_await c->storedLink(uuid);
                    // View and controller can both go during the wait, so they are tested again. A
                    // missing link needs no toast here, because storedLink tells it.
                    if (!self || !c || !stored)
                        co_return;
                    // The save callback needs the controller alone, so a confirmed edit does not
                    // depend on the rows or the view still being there.
                    TaskNodeLinkEditDialog::open(self, *stored, [c](cloud_client::ZoltTaskNodeLink edited) {
                        if (c)
                            content::startDetached(c->updateTaskNodeLink(std::move(edited)),
                                                   QStringLiteral("[TaskNodeLink] edit"));
                    });
                }(self, c, link->uuid.toString()),
                QStringLiteral("[TaskNodeLink] edit"));
        };
        actions.remove = [self, c, now] {
            // now() finds nothing once the controller is gone, so having a link here also proves
            // that c can be used.
            if (const auto link = now())
                content::startDetached(c->deleteTaskLink(*link), QStringLiteral("[TaskNodeLink] delete"));
            else if (self)
                Toast::show(self, task_node_link_text::kGone);
        };
        auto *row = new TaskNodeLinkRow(link, std::move(actions));
        // The row has no parent until the layout gives it to the holder. count() - 1 is the index
        // of the stretch: with two rows present the count is 3, and the new row goes in at 2,
        // keeping the controller's order.
        _list->insertWidget(_list->count() - 1, row);
        _rows << row;
    }
}

} // namespace tavrio
