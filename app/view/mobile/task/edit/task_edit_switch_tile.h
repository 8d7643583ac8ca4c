#pragma once

#include <QWidget>

#include <functional>

namespace tavrio {

class SettingsSwitch;

// A field-looking tile with a label and a switch; a tap anywhere on it flips
// the switch and reports the new value.
class TaskEditSwitchTile final : public QWidget
{
    Q_OBJECT

public:
    TaskEditSwitchTile(const QString &label, std::function<void(bool)> onChanged, bool value,
                       QWidget *parent = nullptr);

    SettingsSwitch *toggle() const { return _switch; }
    // Shows a value without reporting it.
    void setValue(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    SettingsSwitch *_switch;
};

} // namespace tavrio
