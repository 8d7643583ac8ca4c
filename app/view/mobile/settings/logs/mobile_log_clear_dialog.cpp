/*
 * Builds the yes-or-no question asked before the logs are cleared and turns its outcome into an
 * optional bool. create makes the message and both buttons and wires them to close the host with
 * false or true; ask shows that host, suspends until it closes and hands the answer on.
 */
#include "app/view/mobile/settings/logs/mobile_log_clear_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/mobile/settings/logs/mobile_logs_texts.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/mobile_alert_dialog.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QLabel>
#include <QPointer>

namespace tavrio::mobile_log_clear_dialog {

namespace lt = mobile_logs_texts;

DesktopDialogHost *create(QWidget *context)
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    const auto style = MobileAlertDialog::Style::fromTokens(tokens);
    auto *message = new QLabel(lt::kConfirmText);
    message->setWordWrap(true);
    // Plain text keeps Qt from reading the wording as markup.
    message->setTextFormat(Qt::PlainText);
    message->setFont(style.body.font);
    QPalette palette = message->palette();
    palette.setColor(QPalette::WindowText, style.body.color);
    message->setPalette(palette);
    auto *cancel = new StyledPushButton(lt::kCancel, DialogStyles::secondaryButtonStyle(tokens));
    auto *confirm = new StyledPushButton(lt::kConfirmTitle, DialogStyles::dangerButtonStyle(tokens));
    cancel->setAccessibleName(lt::kCancel);
    confirm->setAccessibleName(lt::kConfirmTitle);
    auto *dialog = new MobileAlertDialog(lt::kConfirmTitle, message, {cancel, confirm}, style);
    auto *host = new DesktopDialogHost(context, dialog, true);
    // The host is also the context object of both connections, so neither lambda can run once the
    // host it captured is gone.
    QObject::connect(cancel, &QPushButton::clicked, host, [host] { host->closeWith(false); });
    QObject::connect(confirm, &QPushButton::clicked, host, [host] { host->closeWith(true); });
    return host;
}

QCoro::Task<std::optional<bool>> ask(QWidget *context)
{
    const auto result = co_await showDesktopDialog(QPointer<DesktopDialogHost>(create(context)));
    // No result means that neither button was used; it stays apart from the false that cancel
    // gives.
    if (!result)
        co_return std::nullopt;
    co_return result->toBool();
}

} // namespace tavrio::mobile_log_clear_dialog
