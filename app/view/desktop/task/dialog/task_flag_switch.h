#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A small on/off switch in one active colour: the thumb in the colour, the
// track in the colour at 28 %. Space toggles it from the keyboard.
class TaskFlagSwitch final : public DesktopPressable
{
    Q_OBJECT

public:
    TaskFlagSwitch(const QString &name, QColor active, QWidget *parent = nullptr);

    void setOn(bool on);
    QSize sizeHint() const override { return {36, 20}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _active;
};

} // namespace tavrio
