#pragma once

#include <QColor>

class QPainter;
class QRectF;

namespace tavrio {

struct AppColorScheme;

// The edit page's eight colours, read from the theme whenever the page is
// built or painted, and the two looks made from them.
struct TaskEditPalette
{
    QColor pageBackground;
    QColor cardSurface;
    QColor fieldFill;
    QColor text;
    QColor mutedText;
    QColor border;
    QColor accent;
    QColor error;

    static constexpr double kCardRadius = 12;
    static constexpr double kFieldRadius = 10;

    // The current theme's.
    static TaskEditPalette of();
    static TaskEditPalette of(const AppColorScheme &scheme);

    // A card of the card surface in a border-coloured outline, rounded.
    void cardDecoration(QPainter &painter, const QRectF &box) const;
    // A filled field in a border-coloured outline; the accent at 42 % while
    // focused, the error colour while invalid, focused or not.
    void inputDecoration(QPainter &painter, const QRectF &box, bool focused, bool error) const;
    // Hints in the muted text colour at 70 %.
    QColor hintText() const;
};

} // namespace tavrio
