#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A pattern chip: selected, it is filled in the primary container colour
// with a 2-wide primary border and bold text.
class NoteExportChip final : public DesktopPressable
{
    Q_OBJECT

public:
    NoteExportChip(const QString &text, bool selected, QWidget *parent = nullptr);

    bool isSelectedChip() const { return _selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _selected;
};

} // namespace tavrio
