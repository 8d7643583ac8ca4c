/*
 * Builds a cancel-or-confirm dialog and turns the way it was closed into a bool. createHost() puts
 * the message and both buttons into a MobileAlertDialog inside a DesktopDialogHost, and each
 * button closes the host with its own value. ask() shows that host, suspends until it is closed
 * and reads the value back.
 */
#include "app/view/mobile/ai/todo_detail/work_confirm_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/mobile_alert_dialog.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QLabel>

namespace tavrio::work_confirm {

DesktopDialogHost *createHost(QWidget *context, const QString &title, const QString &message,
                              const QString &confirmText)
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    const auto style = MobileAlertDialog::Style::fromTokens(tokens);
    auto *text = new QLabel(message);
    text->setWordWrap(true);
    // QLabel would otherwise guess the format, and a message holding markup such as a title with
    // <b> would be rendered instead of shown as typed.
    text->setTextFormat(Qt::PlainText);
    text->setFont(style.body.font);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, style.body.color);
    text->setPalette(palette);
    auto *cancel = new StyledPushButton(kCancel, DialogStyles::secondaryButtonStyle(tokens));
    auto *confirm = new StyledPushButton(confirmText, DialogStyles::dangerButtonStyle(tokens));
    cancel->setAccessibleName(kCancel);
    confirm->setAccessibleName(confirmText);
    auto *dialog = new MobileAlertDialog(title, text, {cancel, confirm}, style);
    dialog->setAccessibleName(title);
    auto *host = new DesktopDialogHost(context, dialog, true);
    // The host is the receiver, so the connection ends with it and the captured pointer is not
    // used after its destruction.
    QObject::connect(cancel, &QPushButton::clicked, host, [host] { host->closeWith(false); });
    QObject::connect(confirm, &QPushButton::clicked, host, [host] { host->closeWith(true); });
    return host;
}

QCoro::Task<bool> ask(QWidget *context, QString title, QString message, QString confirmText)
{
    const auto result = co_await showDesktopDialog(createHost(context, title, message, confirmText));
    // A close without a value counts as a refusal, the same as cancel's false.
    co_return result && result->toBool();
}

} // namespace tavrio::work_confirm
