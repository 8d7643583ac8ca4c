/*
 * Asks whether a note version should be restored and returns the answer as a bool. ask() builds
 * the dialog through createHost() and waits for it; the two buttons close the host with false or
 * true.
 */
#include "app/view/mobile/note/history/note_history_restore_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/mobile/note/history/note_history_texts.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/mobile_alert_dialog.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QLabel>

namespace tavrio {

namespace texts = note_history_texts;

QString NoteHistoryRestoreDialog::message(const QString &name)
{
    // The name is inserted as given, so the caller supplies the quotes. For "Plan" the first line
    // reads 确定要恢复到 "Plan" 吗？ and the overwrite warning follows on a second line.
    return texts::kConfirmBefore + name + texts::kConfirmAfter + QLatin1Char('\n') + texts::kConfirmOverwrite;
}

DesktopDialogHost *NoteHistoryRestoreDialog::createHost(QWidget *context, const QString &name)
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    const auto style = MobileAlertDialog::Style::fromTokens(tokens);
    auto *body = new QLabel(message(name));
    body->setWordWrap(true);
    // The message contains a note title. QLabel would otherwise guess the format, and a title with
    // tags in it could be rendered as rich text.
    body->setTextFormat(Qt::PlainText);
    body->setFont(style.body.font);
    QPalette palette = body->palette();
    palette.setColor(QPalette::WindowText, style.body.color);
    body->setPalette(palette);
    auto *cancel = new StyledPushButton(texts::kCancel, DialogStyles::secondaryButtonStyle(tokens));
    auto *restore = new StyledPushButton(texts::kRestore, DialogStyles::primaryButtonStyle(tokens));
    auto *dialog = new MobileAlertDialog(texts::kConfirmTitle, body, {cancel, restore}, style);
    auto *host = new DesktopDialogHost(context, dialog, true);
    // The host is the context object of both connections, so they end with it and the captured
    // pointer is not used afterwards.
    QObject::connect(cancel, &QPushButton::clicked, host, [host] { host->closeWith(false); });
    QObject::connect(restore, &QPushButton::clicked, host, [host] { host->closeWith(true); });
    return host;
}

QCoro::Task<bool> NoteHistoryRestoreDialog::ask(QWidget *context, QString name)
{
    const auto result = co_await showDesktopDialog(QPointer<DesktopDialogHost>(createHost(context, name)));
    // A dialog closed without a value counts as a refusal, the same as the cancel button.
    co_return result && result->toBool();
}

} // namespace tavrio
