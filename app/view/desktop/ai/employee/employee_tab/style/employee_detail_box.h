#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrio {

class DesktopLayoutTokens;

// A colour taken from the current tokens each time it is painted.
using EmployeeColourRole = std::function<QColor(const DesktopLayoutTokens &)>;

// The rounded, 1-px bordered box behind the tabs' cards, prompt boxes and rows.
class EmployeeDetailBox : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        EmployeeColourRole fill;
        EmployeeColourRole border;
        QMargins padding;
        int minHeight = 0;
        int radius = 8;
    };

    explicit EmployeeDetailBox(Options options, QWidget *parent = nullptr);

    const Options &options() const { return _options; }
    QColor fillColour() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // A hovered row paints over its fill.
    virtual std::optional<QColor> overlayColour() const { return std::nullopt; }

private:
    Options _options;
};

} // namespace tavrio
