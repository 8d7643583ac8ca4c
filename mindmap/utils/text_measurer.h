#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

namespace mindmap {

class TextMeasurer;

// Base style of node labels; the node style puts its font size over it.
struct TextStyle
{
    QString family;
    std::optional<double> fontSize;
    const TextMeasurer *measurer = nullptr; // none: the font metrics of the platform
};

// Single-line text measuring, so layout runs without a display in tests.
class TextMeasurer
{
public:
    virtual ~TextMeasurer() = default;
    virtual QSizeF lineSize(const QString &text, const TextStyle &style) const = 0;

    static const TextMeasurer &of(const TextStyle &style);
};

} // namespace mindmap
