#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A 32 × 32 colour swatch; the selected one has a 2.5 border in the primary
// colour, the others a hairline in the divider colour.
class NoteExportSwatch final : public DesktopPressable
{
    Q_OBJECT

public:
    NoteExportSwatch(const QColor &colour, bool selected, const QString &name, QWidget *parent = nullptr);

    const QColor &colour() const { return _colour; }
    bool isSelectedSwatch() const { return _selected; }
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _colour;
    bool _selected;
};

} // namespace tavrio
