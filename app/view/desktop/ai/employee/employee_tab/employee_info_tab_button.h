#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// One label of the employee frame's tab bar; the checked one is drawn bolder
// in the strong primary colour over an indicator as wide as its label.
class EmployeeInfoTabButton final : public DesktopPressable
{
    Q_OBJECT

public:
    static constexpr int kHeight = 40;
    static constexpr int kIndicator = 2;

    explicit EmployeeInfoTabButton(const QString &label, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont(bool selected) const;
};

} // namespace tavrio
