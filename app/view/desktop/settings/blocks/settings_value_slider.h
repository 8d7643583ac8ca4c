#pragma once

#include <QSlider>
#include <QWidget>

#include <functional>

namespace tavrio {

// The slider of a value row, painted from the tokens; it steps over
// `divisions` equal parts between a minimum and a maximum.
class SettingsSliderControl : public QSlider
{
    Q_OBJECT

public:
    explicit SettingsSliderControl(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A row of a value label and a slider from `min` to `max` in `divisions`
// steps; `label` is the thumb's text. Every step the user reaches is
// reported through `onChanged`, also while dragging.
class SettingsValueSlider : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString valueLabel;
        double value = 0;
        double min = 0;
        double max = 1;
        int divisions = 10;
        QString label;
        std::function<void(double)> onChanged;
    };

    explicit SettingsValueSlider(Options options, QWidget *parent = nullptr);

    // Shows a value and its texts without reporting a change.
    void setValue(double value, const QString &valueLabel, const QString &label);
    double value() const;
    const QString &valueLabel() const { return _options.valueLabel; }
    SettingsSliderControl *slider() const { return _slider; }
    // The value of step `index`.
    double valueAt(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int indexOf(double value) const;

    Options _options;
    SettingsSliderControl *_slider;
    int _labelWidth = 0;
};

} // namespace tavrio
