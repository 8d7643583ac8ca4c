#include "app/view/desktop/user/account_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QHBoxLayout>
#include <QPointer>

namespace tavrio {

QCoro::Task<std::optional<QVariant>> runAccountDialog(QWidget *context, DesktopDialogFrame *dialog,
                                                      bool barrierDismissible)
{
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(context, dialog, barrierDismissible);
    QObject::connect(dialog, &DesktopDialogFrame::closeRequested, host, [host] {
        if (host)
            host->dismiss();
    });
    co_return co_await showDesktopDialog(host);
}

DesktopDialogHost *accountDialogHost(QWidget *dialog)
{
    for (QWidget *w = dialog; w; w = w->parentWidget()) {
        if (auto *host = qobject_cast<DesktopDialogHost *>(w))
            return host;
    }
    return nullptr;
}

QPushButton *accountSecondaryButton(const QString &text)
{
    auto *button = new StyledPushButton(text, DesktopLayoutTokens::current().secondaryButtonStyle());
    button->setAccessibleName(text);
    button->setMinimumHeight(40);
    return button;
}

QWidget *accountButtonRow(QPushButton *secondary, QWidget *primary, int width)
{
    auto *row = new QWidget;
    if (width > 0)
        row->setMinimumWidth(width);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(secondary, 1);
    line->addWidget(primary, 2);
    return row;
}

} // namespace tavrio
