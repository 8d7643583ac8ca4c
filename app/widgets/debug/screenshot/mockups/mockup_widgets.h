#pragma once

#include "app/widgets/debug/screenshot/mockups/mockup_box.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QLabel;

namespace tavrio {

// A bar filled to `value` (0..1) over its track, with round ends.
class MockupProgressBar : public QWidget
{
public:
    MockupProgressBar(double value, QColor colour, QColor track, int height, double radius, QWidget *parent = nullptr);
    double value() const { return _value; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double _value;
    QColor _colour;
    QColor _track;
    double _radius;
};

namespace mockup {

QLabel *text(const QString &text, double pixels, int weight, const QColor &colour, QWidget *parent = nullptr);
// A Material icon glyph by name, `pixels` square.
QLabel *icon(const QString &glyph, int pixels, const QColor &colour, QWidget *parent = nullptr);
// A horizontal line `height` high.
QWidget *divider(const QColor &colour, int height = 1, QWidget *parent = nullptr);

} // namespace mockup

} // namespace tavrio
