#pragma once

#include <QByteArray>
#include <QImage>

#include <functional>

namespace mindmap {

class MindMapController;

// The first root's tree, fully expanded at zoom 1, with a 32 pixel margin.
// Works on a copy: the live map's collapsed nodes, selection and history stay.
QImage renderMindImage(MindMapController &live, double pixelRatio);
// The same image as PNG bytes, handed to `done`.
void exportMindPng(MindMapController &live, double pixelRatio, const std::function<void(const QByteArray &)> &done);

} // namespace mindmap
