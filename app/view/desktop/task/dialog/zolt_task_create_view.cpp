/*
 * Lays out the dialog for a new task and ties its inputs to a create controller. Typed text and
 * switch toggles are written to the controller, and its changed signal runs sync, which brings the
 * flags and their labels up to date. The create button starts submit as a detached coroutine. On
 * success the controller's submitted signal reaches the handler from createHost, which passes on
 * the task and closes the host; show wraps all this in one awaitable call.
 */
#include "app/view/desktop/task/dialog/zolt_task_create_view.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/task/dialog/task_estimate_fields.h"
#include "app/view/desktop/task/dialog/task_flag_switch.h"
#include "app/view/desktop/task/dialog/task_tag_row.h"
#include "app/view/desktop/task/dialog/task_text_field.h"
#include "app/view/desktop/task/dialog/zolt_task_create_controller.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *label = new QLabel(text, parent);
    label->setFont(tokens.font(13));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, tokens.neutralTextColor());
    label->setPalette(pal);
    return label;
}

} // namespace

ZoltTaskCreateView::ZoltTaskCreateView(ZoltTaskCreateController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    const auto &tokens = DesktopLayoutTokens::current();
    // The view becomes the owner, so the controller is deleted along with the dialog.
    controller->setParent(this);
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);

    _title = new QLabel(kTitle, this);
    _title->setFont(tokens.font(20, QFont::Bold));
    QPalette titlePal = _title->palette();
    titlePal.setColor(QPalette::WindowText, tokens.primaryColor());
    _title->setPalette(titlePal);
    column->addWidget(_title);
    auto *divider = new QWidget(this);
    divider->setObjectName(QStringLiteral("createTaskDivider"));
    divider->setFixedHeight(1);
    // A plain widget does not paint its Window colour unless this is set, and the divider would
    // stay invisible.
    divider->setAutoFillBackground(true);
    QPalette dividerPal = divider->palette();
    dividerPal.setColor(QPalette::Window, tokens.line());
    divider->setPalette(dividerPal);
    column->addWidget(divider);

    _name = new TaskTextField(kNameLabel, QString(), 1, this);
    column->addWidget(_name);
    _tags = new TaskTagRow(controller, false, this);
    column->addWidget(_tags);

    auto *flags = new QHBoxLayout;
    flags->setSpacing(8);
    // The lambdas that capture this guard do nothing once the controller is gone.
    QPointer<ZoltTaskCreateController> guard(controller);
    _urgent = new TaskFlagSwitch(QString(), tokens.blueColor(), this);
    _urgentLabel = plainLabel(QString(), this);
    _important = new TaskFlagSwitch(QString(), tokens.blueColor(), this);
    _importantLabel = plainLabel(QString(), this);
    flags->addWidget(_urgent);
    flags->addWidget(_urgentLabel, 1);
    flags->addWidget(_important);
    flags->addWidget(_importantLabel, 1);
    column->addLayout(flags);
    // Fires for user input only, since sync moves the switches through setOn. The update leads
    // back to sync, which then changes the label text.
    connect(_urgent, &QAbstractButton::toggled, this, [guard](bool on) {
        if (guard)
            guard->updateUrgency(on);
    });
    connect(_important, &QAbstractButton::toggled, this, [guard](bool on) {
        if (guard)
            guard->updateImportance(on);
    });

    _description = new TaskTextField(kDescriptionLabel, QString(), 2, this);
    column->addWidget(_description);

    auto *numbers = new QHBoxLayout;
    numbers->setSpacing(16);
    // Stacks a caption over a child in a box of its own. The stretch at the bottom keeps both
    // captions at the top when the two columns differ in height.
    auto pair = [this](const QString &caption, QWidget *child) {
        auto *box = new QWidget(this);
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(6);
        inner->addWidget(taskFieldCaption(caption, box));
        // The difficulty box and the estimate fields are created without a parent and get their
        // owner here.
        child->setParent(box);
        inner->addWidget(child);
        inner->addStretch(1);
        return box;
    };
    _difficulty = new TaskDifficultyBox(controller);
    _estimate = new TaskEstimateFields(controller, kEstimate, QString());
    numbers->addWidget(pair(kDifficulty, _difficulty), 1);
    numbers->addWidget(pair(kEstimate, _estimate), 1);
    column->addLayout(numbers);

    _cancel = docDialogButton(kCancel, false, this);
    _create = docDialogButton(kCreate, true, this);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    buttons->addWidget(_create);
    column->addSpacing(8);
    column->addLayout(buttons);

    // Text is written straight to the controller without updateView, so typing does not rebuild
    // the tag chips or run sync.
    connect(_name, &TaskTextField::textChanged, this, [this](const QString &text) { _controller->name = text; });
    connect(_description, &TaskTextField::textChanged, this,
            [this](const QString &text) { _controller->description = text; });
    connect(_create, &QPushButton::clicked, this, [guard] {
        if (guard)
            content::startDetached(
                [](QPointer<ZoltTaskCreateController> c) -> QCoro::Task<void> {
                    if (c)
                        co_await c->submit();
                }(guard),
                QStringLiteral("[ZoltTaskCreateView] create"));
    });
    connect(_controller, &ui_kit::MvcController::changed, this, &ZoltTaskCreateView::sync);
    _controller->onInitState(this, nullptr);
    // Fills the flag labels, which were created empty, and names the switches for screen readers.
    sync();
    QPointer<QLineEdit> name(_name->lineEdit());
    // Deferred to the next event loop turn, because at this point the view has not yet been placed
    // in its host.
    QTimer::singleShot(0, this, [name] {
        if (name)
            name->setFocus();
    });
}

// Covers just the flags and their labels; the tag row listens to the controller itself. The switch
// names follow the label text, so a screen reader hears the current wording.
void ZoltTaskCreateView::sync()
{
    _urgent->setOn(_controller->urgent);
    _important->setOn(_controller->important);
    _urgentLabel->setText(_controller->urgent ? QStringLiteral("紧急") : QStringLiteral("不紧急"));
    _importantLabel->setText(_controller->important ? QStringLiteral("重要") : QStringLiteral("不重要"));
    _urgent->setAccessibleName(_urgentLabel->text());
    _important->setAccessibleName(_importantLabel->text());
}

void ZoltTaskCreateView::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tokens.neutralLineColor(0.12), 1));
    p.setBrush(tokens.neutralSurfaceRaisedColor());
    // Insetting by half a pixel centres the 1 wide border on the outer pixels: at width 400 it
    // runs from 0.5 to 399.5 and is not cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// Wraps a view in a dialog host without waiting for it. A null controller is replaced by a new one
// with default values.
DesktopDialogHost *ZoltTaskCreateView::createHost(QWidget *context, ZoltTaskCreateController *controller,
                                                  std::function<void(const cloud_client::ZoltTask &)> onCreated)
{
    auto *view = new ZoltTaskCreateView(controller ? controller : new ZoltTaskCreateController);
    auto *host = new DesktopDialogHost(context, view, true);
    ZoltTaskCreateController *c = view->controller();
    // Capturing the raw controller pointer is fine here, as the controller is the sender and so
    // exists while the handler runs. With the host as context, the connection ends when the host
    // is destroyed.
    connect(c, &TaskFormController::submitted, host, [host, c, onCreated] {
        // The callback runs before the host closes, so the result is in place by the time a caller
        // waiting for the close resumes.
        if (onCreated && c->createdTask())
            onCreated(*c->createdTask());
        host->closeWith(true);
    });
    connect(view->cancelButton(), &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    return host;
}

QCoro::Task<std::optional<cloud_client::ZoltTask>> ZoltTaskCreateView::show(QWidget *context)
{
    // Shared between this coroutine and the callback held by the connection, so neither depends on
    // the other's lifetime. Cancelling never runs the callback, and the result stays empty.
    auto stored = std::make_shared<std::optional<cloud_client::ZoltTask>>();
    co_await showDesktopDialog(
        createHost(context, nullptr, [stored](const cloud_client::ZoltTask &t) { *stored = t; }));
    co_return *stored;
}

} // namespace tavrio
