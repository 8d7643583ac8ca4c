/*
 * Asks the desktop user the questions that come up when a task is completed, and tells them when
 * an item is gone. The dialogs are built as hosts whose buttons close them with a value, and the
 * coroutines wait for that value and turn it into the answer the controller expects. Without a
 * context widget nothing is shown and a fixed answer is returned.
 */
#include "app/view/desktop/task/tree/task_node_list_dialogs.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/tree/task_node_texts.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

namespace text = task_node_text;

namespace {

// Takes the primary button's style and swaps its background: the given fill in every state but
// disabled, which gets the soft surface colour. The colours are captured by value, so the function
// does not depend on the tokens object later.
ButtonStyle filledIn(const DesktopLayoutTokens &tokens, const QColor &fill)
{
    ButtonStyle s = tokens.primaryButtonStyle();
    const QColor soft = tokens.surfaceSoftColor();
    s.background = [fill, soft](const ControlState &st) -> std::optional<QColor> { return st.disabled ? soft : fill; };
    s.rederive = {};
    return s;
}

QPushButton *actionButton(const QString &label, ButtonStyle style)
{
    auto *button = new StyledPushButton(label, std::move(style));
    button->setAccessibleName(label);
    button->setMinimumHeight(DesktopLayoutTokens::Control::button);
    return button;
}

} // namespace

DesktopDialogHost *TaskNodeListDialogs::createCompleteHost(QWidget *context)
{
    DesktopConfirmDialog::Options options;
    options.title = text::kCompleteTitle;
    options.message = text::kCompleteMessage;
    options.confirmText = text::kConfirm;
    options.cancelText = text::kCancel;
    options.icon = QStringLiteral("task_alt");
    return DesktopConfirmDialog::createHost(context, options);
}

// Offers three ways out, which a plain confirm dialog with two buttons cannot: cancel closes with
// false, stop with true, and keep timing with a string.
DesktopDialogHost *TaskNodeListDialogs::createStopTimerHost(QWidget *context)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *message = new QLabel(text::kStopMessage, content);
    message->setWordWrap(true);
    message->setFont(tokens.dialogBodyStyle().font);
    QPalette pal = message->palette();
    pal.setColor(QPalette::WindowText, tokens.dialogBodyStyle().color);
    message->setPalette(pal);
    column->addWidget(message);
    auto *cancel = actionButton(text::kCancel, tokens.secondaryButtonStyle());
    auto *stop = actionButton(text::kStopTimer, filledIn(tokens, tokens.amberColor()));
    auto *keep = actionButton(text::kKeepTiming, tokens.primaryButtonStyle());
    DesktopDialogFrameOptions options;
    options.title = text::kStopTitle;
    options.icon = QStringLiteral("timer");
    options.width = 400;
    options.actions = {cancel, stop, keep};
    auto *frame = new DesktopDialogFrame(content, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    QObject::connect(cancel, &QPushButton::clicked, host, [host] { host->closeWith(false); });
    QObject::connect(stop, &QPushButton::clicked, host, [host] { host->closeWith(true); });
    // A string rather than a bool, so that `askStopTimer` can tell this choice from the other two
    // by its type.
    QObject::connect(keep, &QPushButton::clicked, host, [host] { host->closeWith(QStringLiteral("keep")); });
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

QCoro::Task<bool> TaskNodeListDialogs::confirmTaskComplete()
{
    // Without a widget to show the dialog on, the answer is no, so the task is not completed
    // unasked.
    if (!_context)
        co_return false;
    const auto result = co_await showDesktopDialog(createCompleteHost(_context));
    // A dialog that ends without a result also counts as no.
    co_return result && result->toBool();
}

QCoro::Task<std::optional<bool>> TaskNodeListDialogs::askStopTimer()
{
    // No value is not a refusal here: the controller goes on to complete the task and leaves the
    // timer alone.
    if (!_context)
        co_return std::nullopt;
    const auto result = co_await showDesktopDialog(createStopTimerHost(_context));
    // The type is tested before the value is read, because a `QVariant` holding the text "keep"
    // converts to true and would be taken for the wish to stop the timer.
    if (!result || result->typeId() != QMetaType::Bool)
        co_return std::nullopt;
    co_return result->toBool();
}

void TaskNodeListDialogs::tellDeleted()
{
    if (_context)
        Toast::show(_context, text::kDeleted);
}

} // namespace tavrio
