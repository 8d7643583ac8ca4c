#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A sub-tab title of the message tab. It follows the sub-tab animation by its
// closeness t (1 when its sub-tab shows, 0 a whole sub-tab away): the label
// blends from the muted to the title colour and an underline grows to 20 × t.
class MobileMessageTabButton final : public DesktopPressable
{
    Q_OBJECT

public:
    static constexpr double kUnderlineWidth = 20;
    static constexpr double kUnderlineHeight = 2.5;

    explicit MobileMessageTabButton(const QString &label, QWidget *parent = nullptr);

    void setCloseness(double t);
    double closeness() const { return _t; }
    QColor labelColour() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double _t = 0;
};

} // namespace tavrio
