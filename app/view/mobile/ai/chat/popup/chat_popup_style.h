#pragma once

#include "app/service/theme/app_color_scheme.h"

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace tavrio {

// The shared look of the chat page's sheets and dialogs, read from a colour
// scheme (the current theme's unless one is given). Rows take their
// background, outline and icon box from the three state operations, tested
// in the order disabled, destructive, selected.
struct ChatPopupFlags
{
    bool destructive = false;
    bool enabled = true;
    bool selected = false;
};

class ChatPopupStyle final
{
public:
    using Flags = ChatPopupFlags;

    static constexpr int kSheetRadius = 20;
    static constexpr int kDialogRadius = 18;
    static constexpr int kHandleWidth = 36;
    static constexpr int kHandleHeight = 4;
    static constexpr int kHandleRadius = 2;

    static const AppColorScheme &current();

    static bool isDark(const AppColorScheme &s = current());
    static QColor surface(const AppColorScheme &s = current());
    static QColor dragHandle(const AppColorScheme &s = current());
    static QColor divider(const AppColorScheme &s = current());
    static QColor itemSurface(Flags flags = {}, const AppColorScheme &s = current());
    static QColor border(Flags flags = {}, const AppColorScheme &s = current());
    static QColor iconSurface(std::optional<QColor> colour = std::nullopt, Flags flags = {},
                              const AppColorScheme &s = current());

    // The sheet's surface with its rounded top and the top hairline.
    static void paintSheetDecoration(QPainter &painter, const QRectF &rect);
    // The handle bar centred on `centreX`, its top at `top`.
    static void paintDragHandle(QPainter &painter, double centreX, double top);
    static void paintDialogShape(QPainter &painter, const QRectF &rect);

private:
    static QColor at(QColor colour, double dark, double light, const AppColorScheme &s);
};

} // namespace tavrio
