#pragma once

#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QPixmap>

namespace tavrio {

class SettingsDialog;

// The modal route of the settings window: a dimmed barrier (black at 0.5 in
// dark mode, 0.22 in light) that closes the window when clicked, with the
// window centred and sized from the main window.
class SettingsDialogHost final : public DesktopDialogHost
{
    Q_OBJECT

public:
    SettingsDialogHost(QWidget *context, SettingsDialog *dialog);

    // min(960, max(360, W − 48)) by min(720, max(360, H − 48)).
    static QSize dialogSize(QSize window);
    static double barrierOpacity(bool dark) { return dark ? 0.5 : 0.22; }
    SettingsDialog *settingsDialog() const { return _settings; }

    // Without a compositor a translucent window shows black: the host then
    // paints a picture of the window behind, taken again after each theme change.
    bool paintsWindowBehind() const { return !_composited; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void takeWindowBehind();

    SettingsDialog *_settings;
    bool _composited;
    QPixmap _behind;
};

} // namespace tavrio
