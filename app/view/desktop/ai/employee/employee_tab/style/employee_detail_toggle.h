#pragma once

#include <QAbstractButton>

#include <functional>

class QVariantAnimation;

namespace tavrio {

// The tabs' on/off switch. It keeps no state of its own: a tap reports the
// opposite of `value`, and the caller redraws it with the new value.
class EmployeeDetailToggle final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kWidth = 32;
    static constexpr int kHeight = 18;
    static constexpr int kKnob = 14;
    static constexpr int kAnimationMs = 140;

    EmployeeDetailToggle(bool value, std::function<void(bool)> onChanged, QWidget *parent = nullptr);

    bool value() const { return _value; }
    void setValue(bool value);
    // 0 with the knob on the left, 1 on the right.
    double knobPosition() const { return _position; }

    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}

private:
    bool _value;
    std::function<void(bool)> _onChanged;
    double _position;
    QVariantAnimation *_animation = nullptr;
};

} // namespace tavrio
