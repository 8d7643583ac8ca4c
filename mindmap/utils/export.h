#pragma once

#include "ui_kit/utils/platform.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>

namespace mindmap {

class MindMapController;

// The largest image an export paints: a map past either bound is painted
// smaller to fit (a 5,000-node map is far taller than any PNG reader takes).
struct MindExportLimits
{
    static constexpr double maxSide = 16384;
    static constexpr double maxPixels = 64.0 * 1024 * 1024;
    // The scale (at most 1) that brings an image of `pixels` within both bounds.
    static double fitScale(QSizeF pixels);
    static QSize boundedSize(QSizeF pixels);
    // Below this scale a node's text is a few pixels high: the picture is kept, but
    // the person is told it cannot be read.
    static constexpr double legibleScale = 0.5;
    // What the person hears when the picture was made smaller; `full` is the
    // size it would have had.
    static QString scaledMessage(double fit, QSizeF full);
};

// The first root's tree, fully expanded at zoom 1, with a 32 pixel margin.
// Works on a copy: the live map's collapsed nodes, selection and history stay.
// Expand controls show only on phones, as on their canvas. `scaledTo` gets
// the scale the bounds imposed (1 when none), `fullSize` the pixels it would
// have had without them.
QImage renderMindImage(MindMapController &live, double pixelRatio, bool isMobile = ui_kit::platformIsMobile(),
                       double *scaledTo = nullptr, QSizeF *fullSize = nullptr);
// The same image as PNG bytes, handed to `done`; `notice` hears when the
// image had to be made smaller.
void exportMindPng(MindMapController &live, double pixelRatio, const std::function<void(const QByteArray &)> &done,
                   const std::function<void(const QString &)> &notice = {});

} // namespace mindmap
