#pragma once

#include <QPointF>

namespace editor {

// The editor's vertical scroll position and range.
struct ScrollController
{
    bool hasPosition = false;
    double pixels = 0;
    double maxScrollExtent = 0;
    void jumpTo(double value) { pixels = value; }
};

// The viewport the editor lays out for: its size, where the editing column
// sits in it (centred when the view is wider than the column) and the
// vertical scroll.
class ViewportState final
{
public:
    double width() const { return _width; }
    double height() const { return _height; }
    void setSize(double width, double height)
    {
        _width = width;
        _height = height;
    }
    QPointF contentOffset() const { return _contentOffset; }
    void setContentOffset(QPointF offset) { _contentOffset = offset; }
    // The editing column's shift to the right inside a wider view.
    double floatOffsetX() const { return _floatOffsetX; }
    void setFloatOffsetX(double x) { _floatOffsetX = x; }
    ScrollController &scroll() { return _scroll; }
    const ScrollController &scroll() const { return _scroll; }

private:
    double _width = 0;
    double _height = 0;
    QPointF _contentOffset;
    double _floatOffsetX = 0;
    ScrollController _scroll;
};

} // namespace editor
