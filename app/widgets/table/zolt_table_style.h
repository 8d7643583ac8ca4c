#pragma once

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/table/filter_content_widget.h"
#include "app/widgets/table/filter_header_widget.h"

#include <QColor>
#include <QFont>

namespace tavrio {

// The table's colours; every one names a design token.
struct ZoltTableStyle
{
    QColor header;
    QColor stripe;
    QColor selected;
    QColor hover;
    QColor busy;
    QColor line;
    QColor text;
    QColor headerText;
    QColor primary;
    QColor dropMarker;
    QColor scrollThumb;
    QFont font;
    FilterHeaderStyle headerCell;
    FilterContentStyle filterPopup;
    Rederive<ZoltTableStyle> rederive{};

    static ZoltTableStyle fromTokens(const DesktopLayoutTokens &tokens);
};

} // namespace tavrio
