#pragma once

#include <QSizeF>

class QWidget;

namespace editor {

// Lays the view out without showing it and answers the size it takes,
// within 0 … maximum; the time it took is printed.
QSizeF calcWidgetSize(QWidget &view, const QSizeF &maximum);

} // namespace editor
