#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace tavrio {

// A small rounded square with an icon font glyph in its middle: the account
// header's badge and the empty state's picture.
class DesktopIconBox : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString glyph;
        int boxSize = 44;
        int radius = 8;
        int iconSize = 22;
        QColor fill;
        QColor outline;
        QColor iconColor;
    };

    explicit DesktopIconBox(Options options, QWidget *parent = nullptr);
    const Options &options() const { return _options; }
    void setColours(const QColor &fill, const QColor &outline, const QColor &iconColor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options _options;
};

} // namespace tavrio
