#pragma once

#include <QColor>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace editor {

class PryxTextElement;

// How a text block hides run text (cloze practice): the first mode that
// applies to a run wins.
enum class HideTextMode { color, background, underline };

struct TextDecoration
{
    bool underline = false;
    bool lineThrough = false;
    bool operator==(const TextDecoration &) const = default;
};

// Style of one painted run; unset fields inherit from the parent run.
struct TextSpanStyle
{
    std::optional<QColor> color;
    std::optional<QColor> background;
    std::optional<double> fontSize;
    bool bold = false;
    bool italic = false;
    double lineHeight = 1.2;
    TextDecoration decoration;
};

// A styled run tree for the text layout; a placeholder run carries the leaf
// element (formula or image) the block paints into its box.
struct TextSpan
{
    QString text;
    TextSpanStyle style;
    std::shared_ptr<const PryxTextElement> placeholder;
    std::vector<TextSpan> children;
};

} // namespace editor
