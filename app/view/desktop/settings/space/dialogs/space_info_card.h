#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

class QHBoxLayout;
class QLabel;

namespace tavrio {

// A card of the detail dialog: an icon box, a label over a value, and what
// ends the row (a glyph or a button). Tappable cards are reached by Tab and
// pressed like buttons; the others only show.
class SpaceInfoCard final : public DesktopPressable
{
    Q_OBJECT

public:
    struct Options
    {
        QString glyph;
        QString label;
        QString value;
        int valueLines = 2;
        int valuePixels = 14;
        bool valueBold = false;
        bool tappable = false;
        QString trailingGlyph;
    };

    explicit SpaceInfoCard(Options options, QWidget *parent = nullptr);

    const Options &options() const { return _options; }
    QLabel *valueLabel() const { return _value; }
    // A control at the row's end, after the trailing glyph.
    void setTrailing(QWidget *widget);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void elideValue();

    Options _options;
    QHBoxLayout *_row;
    QLabel *_value;
};

} // namespace tavrio
