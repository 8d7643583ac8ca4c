#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace tavrio {

// A rounded box painted with a fill and an outline from the tokens: the
// wizard's card, summary, chips and warning strip.
class ImportBox final : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        QColor fill;
        QColor outline;
        int radius = 10;
    };

    explicit ImportBox(Look look, QWidget *parent = nullptr);
    void setLook(Look look);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look _look;
};

// A label of one glyph of the icon font.
class ImportGlyph final : public QWidget
{
    Q_OBJECT

public:
    ImportGlyph(QString glyph, int pixels, QColor colour, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {_pixels + 4, _pixels + 4}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _glyph;
    int _pixels;
    QColor _colour;
};

// A label in one of the tokens' fonts and colours.
QLabel *importLabel(const QString &text, int px, QFont::Weight weight, const QColor &colour, QWidget *parent = nullptr);

} // namespace tavrio
