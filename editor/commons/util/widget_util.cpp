/*
 * Works out the size a widget wants from its layout and size hints, bounded by a maximum.
 */
#include "editor/commons/util/widget_util.h"

#include "base/console.h"

#include <QElapsedTimer>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace editor {

QSizeF calcWidgetSize(QWidget &view, const QSizeF &maximum)
{
    QElapsedTimer clock;
    clock.start();
    view.setLayoutDirection(Qt::LeftToRight);
    // Polishing comes before measuring, since a style can change the fonts and margins that the
    // hints depend on.
    view.ensurePolished();
    if (QLayout *layout = view.layout())
        layout->activate();
    QSize natural = view.sizeHint();
    // A widget without a layout or a hint of its own reports an invalid size, so its current size
    // stands in.
    if (!natural.isValid())
        natural = view.size();
    // Fractions are cut off, 99.9 to 99. The maximum must not be negative, as std::clamp needs its
    // low bound no greater than its high one.
    const int maxWidth = int(maximum.width());
    const int maxHeight = int(maximum.height());
    const int width = std::clamp(natural.width(), 0, maxWidth);
    // Text that wraps grows taller once the width is cut.
    int height = view.hasHeightForWidth() ? view.heightForWidth(width) : natural.height();
    if (height < 0)
        height = natural.height();
    height = std::clamp(height, 0, maxHeight);
    base::printLine(QStringLiteral("calc widget size use time:") + QString::number(clock.elapsed())
                    + QStringLiteral("ms"));
    return QSizeF(width, height);
}

} // namespace editor
