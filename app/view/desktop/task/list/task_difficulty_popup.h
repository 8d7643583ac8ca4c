#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QSlider;

namespace tavrio {

// A slider over the five difficulty levels with the value beside it and a
// "确定" button. `onChange` runs on every step, `onConfirm` on the button.
class TaskDifficultyPopup final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        int initial = 1;
        int valuePixels = 13;
        std::function<void(int)> onChange;
        std::function<void(int)> onConfirm;
    };

    explicit TaskDifficultyPopup(Options options, QWidget *parent = nullptr);

    int current() const { return _current; }
    QSlider *slider() const { return _slider; }
    QPushButton *confirmButton() const { return _confirm; }
    QLabel *valueLabel() const { return _value; }

private:
    Options _options;
    int _current;
    QSlider *_slider;
    QLabel *_value;
    QPushButton *_confirm;
};

} // namespace tavrio
