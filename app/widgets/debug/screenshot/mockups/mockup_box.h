#pragma once

#include <QColor>
#include <QWidget>

#include <array>

namespace tavrio {

// A painted rounded box behind its layout: a fill (or a left-to-right
// gradient), an outline and a soft shadow. The shadow is kept inside the
// widget by insetting the contents, since nothing outside it is painted.
class MockupBox : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        QColor fill;
        QColor fillEnd; // valid: a gradient from `fill` at the left to this at the right
        QColor border;
        double borderWidth = 0;
        // Top-left, top-right, bottom-right, bottom-left.
        std::array<double, 4> radii{0, 0, 0, 0};
        QColor shadow;
        int shadowBlur = 0;
        int shadowDy = 0;
        // Hairlines along edges instead of a full outline.
        QColor bottomLine;
        QColor topLine;
        QColor rightLine;
        double lineWidth = 1;
    };

    static std::array<double, 4> round(double radius) { return {radius, radius, radius, radius}; }

    explicit MockupBox(Look look, QWidget *parent = nullptr);
    // The plain form: a fill, an even outline and one corner radius.
    explicit MockupBox(QColor fill, QColor border = Qt::transparent, double borderWidth = 0, double radius = 0,
                       QWidget *parent = nullptr);
    // Only the bottom edge keeps the outline, as a hairline.
    void setBottomBorderOnly(bool bottomOnly);
    const Look &look() const { return _look; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look _look;
};

} // namespace tavrio
