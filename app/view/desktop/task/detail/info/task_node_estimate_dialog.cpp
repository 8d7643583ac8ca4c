/*
 * Builds and shows a dialog for editing an estimate as a number and a unit. createHost wires the
 * controls and returns the host without showing it; open does both. Confirming compares the input
 * with the starting value, checks it through typedMs, and only then submits and closes. field and
 * unitBox find the two inputs again by object name.
 */
#include "app/view/desktop/task/detail/info/task_node_estimate_dialog.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/task/dialog/task_estimate.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/popup/dialog_controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <limits>

namespace tavrio {

DesktopDialogHost *TaskNodeEstimateDialog::createHost(QWidget *context, std::optional<qint64> estimate, Submit submit)
{
    const TaskEstimate start = TaskEstimate::fromMs(estimate);
    // Keeps the starting entry together with the stored milliseconds, so confirming can tell
    // whether anything was edited.
    const TaskEstimateEdit edit{start, estimate};
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *field = new QLineEdit(start.number, content);
    field->setObjectName(QStringLiteral("estimateField"));
    field->setPlaceholderText(kHint);
    field->setAccessibleName(kHint);
    // Only a hint to input methods; other characters can still be typed, and typedMs rejects them.
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    ui_kit::styleDialogField(field);
    row->addWidget(field, 1);
    auto *units = new QComboBox(content);
    units->setObjectName(QStringLiteral("estimateUnit"));
    units->setAccessibleName(kUnitName);
    units->addItems(TaskEstimate::units());
    units->setCurrentText(start.unit);
    units->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    row->addWidget(units);

    auto *cancel = docDialogButton(QStringLiteral("取消"), false);
    auto *confirm = docDialogButton(QStringLiteral("确定"), true);
    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.icon = QStringLiteral("schedule");
    options.width = 360;
    options.actions = {cancel, confirm};
    auto *frame = new DesktopDialogFrame(content, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    QPointer<DesktopDialogHost> guard(host);
    auto accept = [guard, field, units, edit, submit = std::move(submit)] {
        if (!guard)
            return;
        const TaskEstimate current{field->text().trimmed(), units->currentText()};
        // An unchanged confirm leaves the stored value as it was.
        if (!edit.edited(current)) {
            // Closes as confirmed, but submit is not called.
            guard->closeWith(true);
            return;
        }
        const std::optional<qint64> value = typedMs(current.number, current.unit);
        // On invalid input the dialog stays open with the text kept, so it can be corrected.
        if (!value) {
            Toast::show(guard, TaskEstimateEdit::kInvalid);
            return;
        }
        if (submit)
            submit(*value);
        guard->closeWith(true);
    };
    // The host is the context object, so these connections end with it. The button and the Return
    // key each hold their own copy of the handler and its submit callback.
    QObject::connect(confirm, &QPushButton::clicked, host, accept);
    QObject::connect(field, &QLineEdit::returnPressed, host, accept);
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    // Runs on a later pass of the event loop, after createHost has returned, and is dropped if the
    // field is destroyed before then.
    QTimer::singleShot(0, field, [field] {
        field->setFocus();
        field->selectAll();
    });
    return host;
}

void TaskNodeEstimateDialog::open(QWidget *context, std::optional<qint64> estimate, Submit submit)
{
    QPointer<DesktopDialogHost> host = createHost(context, estimate, std::move(submit));
    // The host goes in as a parameter, which the coroutine frame keeps; a capture would be lost
    // with the temporary lambda.
    content::startDetached(
        [](QPointer<DesktopDialogHost> h) -> QCoro::Task<void> { co_await showDesktopDialog(h); }(host),
        QStringLiteral("[TaskNodeEstimateDialog] show"));
}

// Accepts whole positive numbers only: empty text, "1.5", "0" and "-3" all give nullopt.
std::optional<qint64> TaskNodeEstimateDialog::typedMs(const QString &number, const QString &unit)
{
    bool ok = false;
    const qint64 value = number.trimmed().toLongLong(&ok);
    const qint64 length = TaskEstimate::unitMs(unit);
    // Dividing the limit first keeps the product below from overflowing. With a unit of 60,000 ms
    // the largest number accepted is 153,722,867,280,912.
    if (!ok || value <= 0 || value > std::numeric_limits<qint64>::max() / length)
        return std::nullopt;
    return value * length;
}

QLineEdit *TaskNodeEstimateDialog::field(DesktopDialogHost *host)
{
    // The name must match the one set in createHost; a null host gives null.
    return host ? host->findChild<QLineEdit *>(QStringLiteral("estimateField")) : nullptr;
}

QComboBox *TaskNodeEstimateDialog::unitBox(DesktopDialogHost *host)
{
    return host ? host->findChild<QComboBox *>(QStringLiteral("estimateUnit")) : nullptr;
}

} // namespace tavrio
