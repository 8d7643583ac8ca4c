#pragma once

#include "ui_kit/utils/platform.h"

#include <QByteArray>
#include <QImage>

#include <functional>

namespace mindmap {

class MindMapController;

// The first root's tree, fully expanded at zoom 1, with a 32 pixel margin.
// Works on a copy: the live map's collapsed nodes, selection and history stay.
// Expand controls show only on phones, as on their canvas.
QImage renderMindImage(MindMapController &live, double pixelRatio, bool isMobile = ui_kit::platformIsMobile());
// The same image as PNG bytes, handed to `done`.
void exportMindPng(MindMapController &live, double pixelRatio, const std::function<void(const QByteArray &)> &done);

} // namespace mindmap
