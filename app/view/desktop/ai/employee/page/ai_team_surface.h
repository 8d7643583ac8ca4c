#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace tavrio {

class DesktopLayoutTokens;

// A ground in one token colour, with an optional one-pixel line on its right
// edge; repainted on theme changes.
class AiTeamSurface : public QWidget
{
    Q_OBJECT

public:
    using Colour = std::function<QColor(const DesktopLayoutTokens &)>;

    explicit AiTeamSurface(Colour fill, Colour rightLine = {}, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Colour _fill;
    Colour _rightLine;
};

} // namespace tavrio
