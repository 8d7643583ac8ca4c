#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <functional>

namespace tavrio {

class TaskFlagSwitch;

// One flag of the edit dialog: icon, label and switch on a tile tinted in the
// active colour while on. A tap anywhere flips the value.
class TaskFlagTile final : public DesktopPressable
{
    Q_OBJECT

public:
    TaskFlagTile(QString icon, QColor active, std::function<void(bool)> onChange, QWidget *parent = nullptr);

    // The label follows the value ("紧急" / "不紧急").
    void setValue(bool value, const QString &label);
    bool value() const { return _value; }
    TaskFlagSwitch *flagSwitch() const { return _switch; }
    QSize sizeHint() const override { return {200, 44}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString _icon;
    QColor _active;
    std::function<void(bool)> _onChange;
    bool _value = false;
    TaskFlagSwitch *_switch;
};

} // namespace tavrio
