#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

class QVariantAnimation;

namespace tavrio {

// One online employee in the send dialog: a round robot avatar, the name, the
// description when there is one and the primary dot; the hover tint fades in.
class EmployeeListItem final : public DesktopPressable
{
    Q_OBJECT

public:
    EmployeeListItem(QString employeeId, QString name, QString description, QWidget *parent = nullptr);

    const QString &employeeId() const { return _employeeId; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {120, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void fadeTo(double value);

    QString _employeeId;
    QString _name;
    QString _description;
    QVariantAnimation *_hover;
    double _hoverValue = 0;
};

} // namespace tavrio
