#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// One of the two tab titles in the notes page's bar. It follows the tab
// animation by its closeness t (1 when its tab shows, 0 a whole tab away):
// the label grows from 16 to 18 and from the muted to the title colour and
// weight. The underline under the titles is drawn by their row.
class MobileNoteTabLabel final : public DesktopPressable
{
    Q_OBJECT

public:
    explicit MobileNoteTabLabel(const QString &label, QWidget *parent = nullptr);

    // Whether its tab is the page's current one. A label that is only
    // selected, never animated, shows its choice at once: full closeness.
    void setSelected(bool selected);
    // Draws the primary, label-wide indicator under a selected label itself,
    // for rows that draw none of their own.
    void setIndicatorShown(bool shown);
    QRectF indicatorRect() const;
    bool isSelected() const { return _selected; }
    void setCloseness(double t);
    double closeness() const { return _t; }
    QColor labelColour() const;
    double labelPixels() const { return 16 + 2 * _t; }
    // The width of the label's text when its tab shows.
    int textWidth() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _selected = false;
    bool _indicator = false;
    double _t = 0;
};

} // namespace tavrio
