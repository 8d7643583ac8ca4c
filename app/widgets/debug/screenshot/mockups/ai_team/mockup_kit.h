#pragma once

#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_icon.h"
#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_text.h"
#include "app/widgets/debug/screenshot/mockups/mockup_box.h"
#include "app/widgets/debug/screenshot/mockups/mockup_style.h"

#include <QBoxLayout>
#include <QList>
#include <QMargins>

namespace tavrio::mockup {

// Fixed colours that mark a state, a kind or a sender in every theme.
inline constexpr QRgb kGreen = 0x4CAF50;
inline constexpr QRgb kGreenText = 0x43A047;
inline constexpr QRgb kOrangePin = 0xFFA726;
inline constexpr QRgb kFolderOrange = 0xE8804C;
inline constexpr QRgb kBlue = 0x4F6AF6;
inline constexpr QRgb kAccent = 0x5B8DEF;

QColor fixed(QRgb rgb, double opacity = 1.0);
// The monospace face of addresses, paths and rules.
QFont monoFont(double pixels);

MockupText *text(const QString &value, double pixels, int weight, const QColor &colour, bool takesWidth = false);
MockupText *text(const QString &value, MockupText::Look look);
MockupBox *box(MockupBox::Look look);
QHBoxLayout *row(QWidget *owner, QMargins margins = {}, int spacing = 0);
QVBoxLayout *column(QWidget *owner, QMargins margins = {}, int spacing = 0);
// A box holding one centred glyph.
MockupBox *iconTile(const QString &glyph, int size, int glyphPixels, const QColor &glyphColour, const QColor &fill,
                    double radius);
// A rounded label, optionally led by a small dot of the text colour.
MockupBox *pill(const QString &value, double pixels, int weight, const QColor &colour, const QColor &fill,
                double radius, QMargins padding, int dot = 0);
// A vertically scrolling list of `items`, transparent over the page.
QWidget *scrollList(const QList<QWidget *> &items, int spacing, QMargins margins);
// The full page: the surface colour behind a vertical stack.
MockupBox *page(const QList<QWidget *> &bands);
QWidget *dot(int size, const QColor &colour);
// A skill's kind: orange for the exact text "Folder", green for any other.
QWidget *kindBadge(const QString &kind);
// The text of a badge inside `badge`, for looking at what a piece shows.
MockupText *badgeText(QWidget *badge);

} // namespace tavrio::mockup
