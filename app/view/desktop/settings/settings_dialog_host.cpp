#include "app/view/desktop/settings/settings_dialog_host.h"

#include "app/theme/theme_notifier.h"
#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/settings_dialog.h"
#include "app/widgets/app/compositor_probe.h"

#include <QLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

namespace tavrio {

SettingsDialogHost::SettingsDialogHost(QWidget *context, SettingsDialog *dialog)
    : DesktopDialogHost(context, dialog, true), _settings(dialog), _composited(windowSystemComposites())
{
    setAccessibleName(SettingsDialog::kTitle);
    // It paints the window behind itself, under its dimmed barrier.
    setPaintsWindowBehind(false);
    // The window keeps 24 from every edge of the main window, not the host's 32.
    layout()->setContentsMargins(0, 0, 0, 0);
    connect(dialog, &SettingsDialog::closeRequested, this, &DesktopDialogHost::dismiss);
    dialog->setFixedSize(dialogSize(size()));
    if (!_composited)
        followTheme(this, [this] { QTimer::singleShot(0, this, &SettingsDialogHost::takeWindowBehind); });
}

void SettingsDialogHost::showEvent(QShowEvent *event)
{
    if (!_composited)
        takeWindowBehind();
    DesktopDialogHost::showEvent(event);
}

void SettingsDialogHost::takeWindowBehind()
{
    if (QWidget *window = parentWidget())
        _behind = window->grab();
    update();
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
    if (!_behind.isNull())
        p.drawPixmap(rect(), _behind);
    p.fillRect(rect(), DesktopLayoutTokens::shadowColor(barrierOpacity(settings_paint::tokens().isDark())));
}

} // namespace tavrio
