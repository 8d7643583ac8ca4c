#pragma once

#include <QPointF>

#include <memory>

class QPainter;

namespace editor {

class RichTextLayout;

// Paints a laid-out code text at the origin of its area; nothing before the
// first layout.
class CodePainter final
{
public:
    explicit CodePainter(std::shared_ptr<const RichTextLayout> layout = nullptr) : _layout(std::move(layout)) {}
    void paint(QPainter &painter, const QPointF &origin) const;

private:
    std::shared_ptr<const RichTextLayout> _layout;
};

// The same for a text block's rich text layout.
class RichPainter final
{
public:
    explicit RichPainter(std::shared_ptr<const RichTextLayout> layout = nullptr) : _layout(std::move(layout)) {}
    void paint(QPainter &painter, const QPointF &origin) const;

private:
    std::shared_ptr<const RichTextLayout> _layout;
};

} // namespace editor
