#pragma once

#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_box.h"

namespace tavrio {

// One device of the switch dialog: icon, label, device id and, for the
// employee's current device, the "当前" tag. Only other devices are clickable,
// by mouse or by Enter and Space.
class DeviceOptionCard final : public EmployeeDetailBox
{
    Q_OBJECT

public:
    static inline const QString kCurrentTag = QStringLiteral("当前");

    DeviceOptionCard(const QString &deviceId, const QString &label, bool current, QWidget *parent = nullptr);

    const QString &deviceId() const { return _deviceId; }
    const QString &label() const { return _label; }
    bool isCurrent() const { return _current; }

Q_SIGNALS:
    void clicked(const QString &deviceId);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    std::optional<QColor> overlayColour() const override;

private:
    QString _deviceId;
    QString _label;
    bool _current;
    bool _hovered = false;
};

} // namespace tavrio
