#pragma once

#include "app/widgets/dialog/desktop_dialog_host.h"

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

protected:
    // The window behind, where nothing composes, as it paints meanwhile, and
    // the barrier over it.
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    SettingsDialog *_settings;
};

} // namespace tavrio
