#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace tavrio {

// One glyph of the icon font, by name, centred in a fixed square.
class MockupIcon final : public QWidget
{
    Q_OBJECT

public:
    MockupIcon(QString glyph, int pixels, QColor colour, int box = 0, QWidget *parent = nullptr);

    const QString &glyph() const { return _glyph; }
    const QColor &colour() const { return _colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _glyph;
    int _pixels;
    QColor _colour;
};

} // namespace tavrio
