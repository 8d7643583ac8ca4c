#include "app/view/desktop/settings/settings_dialog_host.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/settings_dialog.h"

#include <QLayout>
#include <QPainter>
#include <QResizeEvent>

namespace tavrio {

SettingsDialogHost::SettingsDialogHost(QWidget *context, SettingsDialog *dialog)
    : DesktopDialogHost(context, dialog, true), _settings(dialog)
{
    setAccessibleName(SettingsDialog::kTitle);
    // The window keeps 24 from every edge of the main window, not the host's 32.
    layout()->setContentsMargins(0, 0, 0, 0);
    connect(dialog, &SettingsDialog::closeRequested, this, &DesktopDialogHost::dismiss);
    dialog->setFixedSize(dialogSize(size()));
}

QSize SettingsDialogHost::dialogSize(QSize window)
{
    return {std::min(960, std::max(360, window.width() - 48)), std::min(720, std::max(360, window.height() - 48))};
}

void SettingsDialogHost::resizeEvent(QResizeEvent *event)
{
    _settings->setFixedSize(dialogSize(event->size()));
    DesktopDialogHost::resizeEvent(event);
}

void SettingsDialogHost::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintWindowBehind(p);
    p.fillRect(rect(), DesktopLayoutTokens::shadowColor(barrierOpacity(settings_paint::tokens().isDark())));
}

} // namespace tavrio
