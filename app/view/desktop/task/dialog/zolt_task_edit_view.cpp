/*
 * Builds the task editing form, binds it to its controller and runs it as a dialog. Parts::make
 * creates the widgets before the view exists; the constructors then hand them to the dialog frame
 * and wire them up. Edits go from the widgets into the controller, and its changed signal brings
 * values back through sync(). A submit runs detached; the controller's submitted signal passes the
 * task to the caller's callback and closes the host, which is what show() waits for.
 */
#include "app/view/desktop/task/dialog/zolt_task_edit_view.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/task/dialog/task_estimate_fields.h"
#include "app/view/desktop/task/dialog/task_flag_tile.h"
#include "app/view/desktop/task/dialog/task_tag_row.h"
#include "app/view/desktop/task/dialog/task_text_field.h"
#include "app/view/desktop/task/dialog/zolt_task_edit_controller.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

// Plain pointers on their way from make() to the private constructor: copying the struct copies no
// widget.
struct ZoltTaskEditView::Parts
{
    QWidget *content = nullptr;
    TaskTextField *name = nullptr;
    TaskTextField *description = nullptr;
    TaskTagRow *tags = nullptr;
    TaskFlagTile *urgent = nullptr;
    TaskFlagTile *important = nullptr;
    TaskDifficultyBox *difficulty = nullptr;
    TaskEstimateFields *estimate = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *submit = nullptr;

    static Parts make(ZoltTaskEditController *c)
    {
        const auto &tokens = DesktopLayoutTokens::current();
        Parts parts;
        parts.content = new QWidget;
        auto *column = new QVBoxLayout(parts.content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(14);
        parts.name = new TaskTextField(kNameLabel, kNameHint, 1, parts.content);
        column->addWidget(parts.name);

        // Stacks a caption over `child`. The child arrives without a parent and is moved into the
        // box, which belongs to the content widget.
        auto section = [&](const QString &label, QWidget *child) {
            auto *box = new QWidget(parts.content);
            auto *inner = new QVBoxLayout(box);
            inner->setContentsMargins(0, 0, 0, 0);
            inner->setSpacing(6);
            inner->addWidget(taskFieldCaption(label, box));
            child->setParent(box);
            inner->addWidget(child);
            return box;
        };
        parts.tags = new TaskTagRow(c, true);
        column->addWidget(section(kTags, parts.tags));

        auto *flags = new QHBoxLayout;
        flags->setSpacing(12);
        // The tiles' callbacks hold a guarded pointer, so a toggle after the controller is gone
        // does nothing.
        QPointer<ZoltTaskEditController> guard(c);
        parts.urgent = new TaskFlagTile(
            QStringLiteral("bolt"), tokens.amberColor(),
            [guard](bool on) {
            if (guard)
                guard->updateUrgency(on);
            },
            parts.content);
        parts.important = new TaskFlagTile(
            QStringLiteral("flag"), tokens.primaryColor(),
            [guard](bool on) {
            if (guard)
                guard->updateImportance(on);
            },
            parts.content);
        flags->addWidget(parts.urgent, 1);
        flags->addWidget(parts.important, 1);
        column->addLayout(flags);

        parts.description = new TaskTextField(kDescriptionLabel, kDescriptionHint, 3, parts.content);
        column->addWidget(parts.description);

        auto *numbers = new QHBoxLayout;
        numbers->setSpacing(12);
        parts.difficulty = new TaskDifficultyBox(c);
        parts.estimate = new TaskEstimateFields(c, kEstimate, kEstimateHint);
        numbers->addWidget(section(kDifficulty, parts.difficulty), 1);
        numbers->addWidget(section(kEstimate, parts.estimate), 1);
        column->addLayout(numbers);

        // Made without a parent, unlike the fields: they reach the frame as its actions through
        // frameOptions().
        parts.cancel = docDialogButton(kCancel, false);
        parts.submit = docDialogButton(kSubmit, true);
        return parts;
    }
};

namespace {

DesktopDialogFrameOptions frameOptions(QPushButton *cancel, QPushButton *submit)
{
    DesktopDialogFrameOptions options;
    options.title = ZoltTaskEditView::kTitle;
    options.icon = QStringLiteral("edit");
    options.width = ZoltTaskEditView::kWidth;
    options.actions = {cancel, submit};
    return options;
}

} // namespace

// The base class needs the content and the buttons before any member of the view exists, so they
// are built first and passed to the private constructor.
ZoltTaskEditView::ZoltTaskEditView(ZoltTaskEditController *controller, QWidget *parent)
    : ZoltTaskEditView(controller, Parts::make(controller), parent)
{
}

ZoltTaskEditView::ZoltTaskEditView(ZoltTaskEditController *controller, Parts parts, QWidget *parent)
    : DesktopDialogFrame(parts.content, frameOptions(parts.cancel, parts.submit), parent), _controller(controller),
      _name(parts.name), _description(parts.description), _tags(parts.tags), _urgent(parts.urgent),
      _important(parts.important), _difficulty(parts.difficulty), _estimate(parts.estimate), _cancel(parts.cancel),
      _submit(parts.submit)
{
    controller->setParent(this);
    connect(_controller, &ui_kit::MvcController::changed, this, &ZoltTaskEditView::sync);
    connect(_name, &TaskTextField::textChanged, this, [this](const QString &text) { _controller->name = text; });
    connect(_description, &TaskTextField::textChanged, this,
            [this](const QString &text) { _controller->description = text; });
    QPointer<ZoltTaskEditController> guard(_controller);
    // The inner lambda captures nothing and takes the guard as a parameter: a coroutine copies its
    // parameters into its own frame, while captures would die with the temporary lambda.
    connect(_submit, &QPushButton::clicked, this, [guard] {
        if (guard)
            content::startDetached(
                [](QPointer<ZoltTaskEditController> c) -> QCoro::Task<void> {
                    if (c)
                        co_await c->submit();
                }(guard),
                QStringLiteral("[ZoltTaskEditView] submit"));
    });
    // The context is stored first, then the task's values are read in.
    _controller->onInitState(this, nullptr);
    // Fills the fields now, whether or not onInitState() signalled a change.
    sync();
    QPointer<QLineEdit> name(_name->lineEdit());
    // Focus waits for the next turn of the event loop; by then createHost() has put the dialog
    // into its host.
    QTimer::singleShot(0, this, [name] {
        if (name)
            name->setFocus();
    });
}

// Copies the texts and the two flags. Tags, difficulty and estimate were given the controller in
// Parts::make and are not touched here.
void ZoltTaskEditView::sync()
{
    _name->setText(_controller->name);
    _description->setText(_controller->description);
    _urgent->setValue(_controller->urgent, _controller->urgent ? QStringLiteral("紧急") : QStringLiteral("不紧急"));
    _important->setValue(_controller->important,
                         _controller->important ? QStringLiteral("重要") : QStringLiteral("不重要"));
}

DesktopDialogHost *ZoltTaskEditView::createHost(QWidget *context, cloud_client::ZoltTask task,
                                                std::function<void(const cloud_client::ZoltTask &)> onStored)
{
    auto *dialog = new ZoltTaskEditView(new ZoltTaskEditController(std::move(task)));
    auto *host = new DesktopDialogHost(context, dialog, true);
    ZoltTaskEditController *controller = dialog->controller();
    // The callback runs before closeWith(), so the stored task has been handed over when a wait on
    // the host ends. With the host as context, the connection goes when the host does.
    connect(controller, &TaskFormController::submitted, host, [host, controller, onStored] {
        if (onStored)
            onStored(controller->task);
        host->closeWith(true);
    });
    // Cancel and the frame's own close request end the same way, without a call to onStored.
    connect(dialog->cancelButton(), &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    connect(dialog, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

QCoro::Task<std::optional<cloud_client::ZoltTask>> ZoltTaskEditView::show(QWidget *context, cloud_client::ZoltTask task)
{
    // Shared by this coroutine and the callback, so it lives as long as either. It stays empty
    // unless submitted fires: cancelling gives nullopt, storing gives the controller's task.
    auto stored = std::make_shared<std::optional<cloud_client::ZoltTask>>();
    co_await showDesktopDialog(
        createHost(context, std::move(task), [stored](const cloud_client::ZoltTask &t) { *stored = t; }));
    co_return *stored;
}

} // namespace tavrio
