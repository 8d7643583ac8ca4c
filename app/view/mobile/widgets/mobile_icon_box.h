#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace tavrio {

// A rounded square (radius 8) with a Material icon centred in it.
class MobileIconBox final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString icon;
        std::optional<QColor> color;           // primary when absent
        std::optional<QColor> backgroundColor; // the icon colour at 12 % when absent
        int size = 40;
        int iconSize = 20;
    };

    explicit MobileIconBox(Options options, QWidget *parent = nullptr);

    QColor iconColour() const;
    QColor fillColour() const;
    void setIcon(const QString &icon);
    void setColours(std::optional<QColor> color, std::optional<QColor> backgroundColor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options _options;
};

} // namespace tavrio
