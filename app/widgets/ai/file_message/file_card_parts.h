#pragma once

#include "app/widgets/ai/function_result_renderers/glyph_chip_button.h"

#include <QColor>
#include <QWidget>

class QLabel;

namespace tavrio {

// A Material glyph painted in one colour, in a box of its size.
class GlyphView final : public QWidget
{
    Q_OBJECT

public:
    GlyphView(const QString &glyph, int pixels, QColor colour, QWidget *parent = nullptr);
    const QString &glyph() const { return _glyph; }
    QSize sizeHint() const override { return {_pixels, _pixels}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _glyph;
    int _pixels;
    QColor _colour;
};

// A rounded progress track with its fill.
class ThinProgressBar final : public QWidget
{
    Q_OBJECT

public:
    ThinProgressBar(double value, int height, QWidget *parent = nullptr);
    double value() const { return _value; }
    QSize sizeHint() const override { return {120, _height}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double _value;
    int _height;
};

namespace file_card_parts {

QLabel *label(const QString &text, int px, const QColor &colour, QWidget *parent, bool bold = false);
// "42%" from a fraction, no decimals.
QString percent(double progress);
// The card buttons: outlined, tonal, plain text and icon-only.
GlyphChipButton *outlinedButton(const QString &glyph, const QString &text, QWidget *parent);
GlyphChipButton *tonalButton(const QString &glyph, const QString &text, QWidget *parent);
GlyphChipButton *textButton(const QString &glyph, const QString &text, const QColor &colour, QWidget *parent);
GlyphChipButton *iconButton(const QString &glyph, const QString &tooltip, const QColor &colour, QWidget *parent,
                            int glyphSize = 18);

} // namespace file_card_parts
} // namespace tavrio
