/*
 * Asks for confirmation in a two-button dialog and reduces the way it ends to a bool. The host is
 * built first, with both buttons wired to close it with their answer, and the coroutine then shows
 * that host and waits for its result.
 */
#include "app/view/mobile/import/source/import_confirm_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/mobile_alert_dialog.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QLabel>
#include <QPushButton>

namespace tavrio {

// Returns the host without waiting for an answer; show() passes it to showDesktopDialog() to get
// one.
DesktopDialogHost *ImportConfirmDialog::createHost(QWidget *context)
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    const auto style = MobileAlertDialog::Style::fromTokens(tokens);
    auto *text = new QLabel(kText);
    text->setWordWrap(true);
    // QLabel otherwise guesses the format and could read markup in the text as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setFont(style.body.font);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, style.body.color);
    text->setPalette(palette);
    auto *cancel = new StyledPushButton(kCancel, DialogStyles::secondaryButtonStyle(tokens));
    auto *confirm = new StyledPushButton(kConfirm, DialogStyles::dangerButtonStyle(tokens));
    cancel->setAccessibleName(kCancel);
    confirm->setAccessibleName(kConfirm);
    auto *dialog = new MobileAlertDialog(kTitle, text, {cancel, confirm}, style);
    auto *host = new DesktopDialogHost(context, dialog, true);
    // The host is the connection's context object, so the connection ends with it and the captured
    // pointer is not used afterwards.
    QObject::connect(cancel, &QPushButton::clicked, host, [host] { host->closeWith(false); });
    QObject::connect(confirm, &QPushButton::clicked, host, [host] { host->closeWith(true); });
    return host;
}

QCoro::Task<bool> ImportConfirmDialog::show(QWidget *context)
{
    const auto result = co_await showDesktopDialog(createHost(context));
    // The presence test must come first, because a result without a value cannot be read.
    co_return result && result->toBool();
}

} // namespace tavrio
