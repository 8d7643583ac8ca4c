#pragma once

#include "editor/utils/tex/tex_node.h"

#include <QColor>
#include <QSizeF>
#include <QStringList>

#include <memory>

class QPainter;

namespace editor::tex {

struct TexBox;

// A laid-out formula: parse once, measure and paint at a font size.
class TexFormula final
{
public:
    // Parses the source; an invalid formula measures and paints nothing.
    TexFormula(const QString &source, double fontSize, QStringList families = {});
    ~TexFormula();
    TexFormula(TexFormula &&) noexcept;
    TexFormula &operator=(TexFormula &&) noexcept;

    bool isValid() const;
    QString error() const;
    QSizeF size() const;
    // Distance from the top to the baseline.
    double baseline() const;
    // The size, scaled down to fit within the maximum when it is larger.
    QSizeF sizeWithin(const QSizeF &maximum) const;
    void paint(QPainter &painter, const QPointF &topLeft, const QColor &color) const;

private:
    QString _error;
    std::unique_ptr<TexBox> _box;
};

} // namespace editor::tex
