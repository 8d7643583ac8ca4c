#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QMargins>

namespace tavrio {

// A small pressable chip: an optional Material glyph and an optional text on a
// rounded fill. Tab reaches it, Enter and Space press it; its accessible name
// is its text, else its tooltip.
class GlyphChipButton : public QAbstractButton
{
    Q_OBJECT

public:
    struct Style
    {
        int glyphSize = 14;
        int fontPx = 12;
        int weight = 500;
        int gap = 6;
        int radius = 6;
        QMargins padding{8, 4, 8, 4};
        QColor foreground;
        QColor glyphColor; // invalid: the foreground
        QColor background; // invalid: none
        QColor hoverBackground;
    };

    GlyphChipButton(QString glyph, QString text, Style style, QWidget *parent = nullptr);

    const QString &glyph() const { return _glyph; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    QFont textFont() const;

    QString _glyph;
    Style _style;
    bool _hovered = false;
};

} // namespace tavrio
