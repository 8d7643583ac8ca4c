/*
 * Decides how a link is opened. The text is parsed strictly, and web and mail schemes go straight
 * to the launcher. For others a supplied confirm callback answers at once, while without one a
 * dialog is shown and the call returns before the answer is known. The dialog's button then
 * launches the link itself, so it carries its own copies of the address and the launch function.
 */
#include "ui_kit/utils/link_opener.h"

#include "ui_kit/popup/custom_alert_dialog.h"
#include "ui_kit/popup/dialog_controls.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace ui_kit {

namespace {

void launchWith(const std::function<void(const QUrl &)> &launch, const QUrl &url)
{
    if (launch)
        launch(url);
    else
        QDesktopServices::openUrl(url);
}

} // namespace

// A link without a scheme matches none of these and therefore leads to the question.
bool LinkOpener::opensDirectly(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

PopupWindowWidget *LinkOpener::ask(const QUrl &url, QWidget *parent, std::function<void(const QUrl &)> launch)
{
    if (!parent)
        return nullptr;
    auto *title = new QLabel(kQuestionTitle);
    styleDialogTitle(title);
    // The text shown leaves out any password in the address, while the launcher still receives the
    // full address.
    auto *text = new QLabel(kQuestion.arg(url.toDisplayString()));
    text->setWordWrap(true);
    // The address is there to be read, and copied, before agreeing.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setFocusPolicy(Qt::StrongFocus);
    text->setAccessibleName(kQuestionTitle);
    text->setAccessibleDescription(text->text());
    auto *cancel = new QPushButton(kCancel);
    auto *open = new QPushButton(kOpen);
    styleDialogButton(cancel, DialogButtonRole::secondary);
    styleDialogButton(open, DialogButtonRole::primary);
    CustomAlertDialogStyle style = CustomAlertDialogStyle::fromTheme();
    style.radius = 8;
    auto *dialog = new CustomAlertDialog(title, text, {cancel, open}, style);
    dialog->card()->setAccessibleName(kQuestionTitle);
    dialog->card()->setAccessibleDescription(text->text());
    QPointer<PopupWindowWidget> popup = showCustomAlertDialog(parent, dialog);
    if (!popup)
        return nullptr;
    // The popup is the connection's context, so the handler is disconnected when the popup is
    // destroyed.
    QObject::connect(cancel, &QPushButton::clicked, popup, [popup] {
        if (popup)
            popup->close();
    });
    QObject::connect(open, &QPushButton::clicked, popup, [popup, url, launch = std::move(launch)] {
        if (popup)
            popup->close();
        // Runs after the close request, so the question is dismissed before the other program is
        // started.
        launchWith(launch, url);
    });
    // The keys start on the question, where no Space or Enter answers it unread.
    text->setFocus();
    return popup;
}

bool LinkOpener::open(const QString &link, QWidget *parent) const
{
    // Strict parsing rejects malformed text instead of repairing it, so what the user is asked
    // about is the link as it was given.
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return false;
    if (!opensDirectly(url)) {
        if (!confirm) {
            ask(url, parent, launch);
            // False even though the link may still open later: nothing has been launched at this
            // point.
            return false;
        }
        if (!confirm(url))
            return false;
    }
    launchWith(launch, url);
    return true;
}

} // namespace ui_kit
