#pragma once

#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A pill of a filter bar: tinted and outlined in the primary colour while
// selected. Assistive tools see it as a checked or unchecked button.
class FilterChip : public DesktopPressable
{
    Q_OBJECT

public:
    FilterChip(const QString &label, bool selected, const FilterChipStyle &style, QWidget *parent = nullptr);

    bool selected() const { return isChecked(); }
    void setSelected(bool selected);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The owner decides what is selected.
    void nextCheckState() override {}

private:
    FilterChipStyle _style;
};

} // namespace tavrio
