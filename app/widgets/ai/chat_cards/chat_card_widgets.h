#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>
#include <QWidget>

class QLabel;
class QLayout;

namespace tavrio {

// Small building blocks shared by the chat cards.
QFont cardFont(int px, QFont::Weight weight = QFont::Normal);
QFont cardMonoFont(int px, QFont::Weight weight = QFont::Normal);
QLabel *cardLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);
// A Material glyph `px` high in a box of the same size.
QLabel *glyphLabel(const QString &name, int px, const QColor &color, QWidget *parent = nullptr);
class ElidedTextLabel;
// One line cut with an ellipsis; the whole text stays its accessible name.
ElidedTextLabel *elidedLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);

// Drops the interface an assistive tool made for `widget` while it was still
// being built (a base class names it), so the next question gets the one its
// own class's factory makes.
void renewAccessibleInterface(QWidget *widget);

// A filled button of one colour, and a text button, for the cards' actions.
ButtonStyle cardFilledButtonStyle(const QColor &background, const QColor &foreground);
ButtonStyle cardTextButtonStyle(const QColor &foreground);

// A rounded box painted behind a layout: the tinted strips and frames of the cards.
class TintBox : public QWidget
{
    Q_OBJECT

public:
    TintBox(QColor fill, QColor border, int radius, QWidget *parent = nullptr);
    void setColors(QColor fill, QColor border, double borderWidth = 1);
    const QColor &fill() const { return _fill; }
    const QColor &border() const { return _border; }
    double borderWidth() const { return _borderWidth; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _fill;
    QColor _border;
    int _radius;
    double _borderWidth = 1;
};

// A tint box that reacts to a click, Enter or Space; reached by Tab.
class PressableTintBox : public TintBox
{
    Q_OBJECT

public:
    PressableTintBox(QColor fill, QColor border, int radius, const QString &accessibleName, QWidget *parent = nullptr);

Q_SIGNALS:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tavrio
