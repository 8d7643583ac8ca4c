#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// One of the three light/dark mode chips; the current one is tinted and ringed in primary.
class MobileModeChip final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileModeChip(const QString &text, bool current, QWidget *parent = nullptr);

    bool isCurrent() const { return _current; }
    QSize sizeHint() const override { return {100, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _current;
};

} // namespace tavrio
