/*
 * Ties one pattern cache to one widget: the setters change only what the next paint asks of the
 * cache.
 */
#pragma once

#include "app/widgets/container/pattern_cache.h"

#include <QWidget>

namespace tavrio {

// Paints a repeating pattern behind its children from a recorded picture.
class PatternContainer final : public QWidget
{
    Q_OBJECT

public:
    PatternContainer(PatternType type, double cellSize, const PatternStyle &style, QWidget *parent = nullptr);

    void setPattern(PatternType type);
    void setStyle(const PatternStyle &style);
    PatternType pattern() const { return _type; }
    // Describes the last successful recording, so it lags behind a setter until the next paint.
    const PatternCache &cache() const { return _cache; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PatternType _type;
    // Fixed at construction; no setter changes it.
    double _cellSize;
    PatternStyle _style;
    PatternCache _cache;
};

} // namespace tavrio
