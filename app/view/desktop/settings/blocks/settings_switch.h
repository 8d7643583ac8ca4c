#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

class QVariantAnimation;

namespace tavrio {

// The on/off control of a settings row: a checkable pill whose knob slides;
// Space toggles it from the keyboard.
class SettingsSwitch : public DesktopPressable
{
    Q_OBJECT

public:
    explicit SettingsSwitch(bool on = false, QWidget *parent = nullptr);

    // Shows a value without reporting a change.
    void setOn(bool on);
    QSize sizeHint() const override { return {40, 24}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void slideTo(bool on);

    QVariantAnimation *_animation;
    double _position = 0;
};

} // namespace tavrio
