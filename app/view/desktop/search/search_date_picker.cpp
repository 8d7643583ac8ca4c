/*
 * Shows a calendar in a framed dialog and suspends the caller until the dialog closes. The cancel
 * button and the frame's close request dismiss the host without a date, the confirm button closes
 * it with the selected one, and the awaited result is turned into an optional date.
 */
#include "app/view/desktop/search/search_date_picker.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/date_picker/date_calendar.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QCalendarWidget>

namespace tavrio {

QCoro::Task<std::optional<QDate>> pickSearchDate(QWidget *context, std::optional<QDate> initial)
{
    const auto &t = DesktopLayoutTokens::current();
    QCalendarWidget *calendar = makeDateCalendar(QDate(2000, 1, 1), QDate(2100, 1, 1),
                                                 initial.value_or(QDate::currentDate()));
    auto *cancel = new StyledPushButton(QStringLiteral("取消"), t.secondaryButtonStyle());
    auto *ok = new StyledPushButton(QStringLiteral("确定"), t.primaryButtonStyle());
    DesktopDialogFrameOptions options;
    options.title = QStringLiteral("选择日期");
    options.icon = QStringLiteral("calendar_today");
    options.width = 360;
    options.actions = {cancel, ok};
    auto *frame = new DesktopDialogFrame(calendar, options);
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(context, frame);
    // With the host as context object, the connection ends when the host is destroyed.
    QObject::connect(cancel, &QAbstractButton::clicked, host, [host] {
        if (host)
            host->dismiss();
    });
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, [host] {
        if (host)
            host->dismiss();
    });
    QObject::connect(ok, &QAbstractButton::clicked, host, [host, calendar] {
        // The date is read at the click, so the last selection counts; toDate below unpacks it
        // again.
        if (host)
            host->closeWith(calendar->selectedDate());
    });
    const auto result = co_await showDesktopDialog(host);
    if (!result)
        co_return std::nullopt;
    co_return result->toDate();
}

} // namespace tavrio
