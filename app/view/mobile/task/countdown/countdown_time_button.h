#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// The remaining time in large digits; while the timer is idle a pencil
// follows it and a tap opens the limit dialog, while it runs it takes no taps.
class CountdownTimeButton final : public DesktopPressable
{
    Q_OBJECT

public:
    explicit CountdownTimeButton(QWidget *parent = nullptr);

    void set(const QString &time, bool editable, bool over, int digitPixels);
    bool isEditable() const { return _editable; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _time;
    bool _editable = true;
    bool _over = false;
    int _digits = 48;
};

} // namespace tavrio
