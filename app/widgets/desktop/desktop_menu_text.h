#pragma once

#include "app/widgets/desktop/desktop_text_block.h"

namespace tavrio {

// A menu entry's text: one line, cut with an ellipsis, in the entry's own
// font and colour.
class DesktopMenuText : public DesktopTextBlock
{
    Q_OBJECT

public:
    DesktopMenuText(const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr);
};

} // namespace tavrio
