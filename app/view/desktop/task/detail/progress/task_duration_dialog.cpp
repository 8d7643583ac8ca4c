/*
 * Builds the dialog that changes a spent time and passes the result to a callback. open() splits
 * the time with DurationParts, gives each part its own DurationWheel, and on confirmation joins
 * the wheel values back into milliseconds. The caller gets the host back, while the new time
 * arrives through confirm. wheel() finds a wheel again by the object name that open() gave it.
 */
#include "app/view/desktop/task/detail/progress/task_duration_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/task/detail/progress/duration_parts.h"
#include "app/view/desktop/task/detail/progress/duration_wheel.h"
#include "app/view/desktop/task/detail/progress/task_progress_texts.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace tavrio {

namespace progressText = task_progress_text;

DesktopDialogHost *TaskDurationDialog::open(QWidget *context, std::optional<qint64> actualTime, Confirm confirm)
{
    const auto &tokens = DesktopLayoutTokens::current();
    const DurationParts start = DurationParts::of(actualTime);
    auto *content = new QWidget;
    content->setFixedSize(200, 200);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // With 250 hours stored the wheel gets 251 numbers; a wheel of 100 would wrap 250 to 50 and
    // show a wrong time.
    const qint64 hourCount = std::max(kHourWheel, start.hours + 1);
    auto *hours = new DurationWheel(hourCount, start.hours, progressText::kHours, content);
    auto *minutes = new DurationWheel(60, start.minutes, progressText::kMinutes, content);
    auto *seconds = new DurationWheel(60, start.seconds, progressText::kSeconds, content);
    int index = 0;
    for (auto *w : {hours, minutes, seconds}) {
        // wheel() looks for this very name, so the pattern and the order must match there: 0
        // hours, 1 minutes, 2 seconds.
        w->setObjectName(QStringLiteral("durationWheel%1").arg(index));
        if (index++ > 0) {
            auto *colon = new QLabel(QStringLiteral(":"), content);
            colon->setFont(tokens.font(20, QFont::DemiBold));
            row->addWidget(colon);
        }
        row->addWidget(w, 1);
    }
    auto *cancel = docDialogButton(progressText::kDialogCancel, false);
    auto *ok = docDialogButton(progressText::kDialogConfirm, true);
    DesktopDialogFrameOptions options;
    options.title = progressText::kDialogTitle;
    options.icon = QStringLiteral("timer");
    options.width = 236;
    options.actions = {cancel, ok};
    auto *frame = new DesktopDialogFrame(content, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    host->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    // The host is the connection's context, so the slot cannot run after the host is gone. An
    // empty confirm is allowed. Once a wheel has moved, the part below a second is dropped: 5,400
    // ms turned away and back is handed over as 5,000.
    QObject::connect(ok, &QPushButton::clicked, host, [host, hours, minutes, seconds, confirm] {
        // An untouched dialog keeps the stored time to the millisecond.
        if (confirm && (hours->moved() || minutes->moved() || seconds->moved()))
            confirm(DurationParts{hours->value(), int(minutes->value()), int(seconds->value())}.toMilliseconds());
        host->closeWith(true);
    });
    host->open();
    // The focus is set from the event loop, after the host was opened; with hours as the context,
    // the call is dropped if that wheel is deleted first.
    QTimer::singleShot(0, hours, [hours] { hours->setFocus(); });
    return host;
}

// Gives null for a null host and for an index that has no wheel.
DurationWheel *TaskDurationDialog::wheel(DesktopDialogHost *host, int index)
{
    return host ? host->findChild<DurationWheel *>(QStringLiteral("durationWheel%1").arg(index)) : nullptr;
}

} // namespace tavrio
