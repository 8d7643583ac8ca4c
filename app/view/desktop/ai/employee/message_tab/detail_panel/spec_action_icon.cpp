#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_action_icon.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/chat_cards/chat_card_palette.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"

namespace tavrio {

SpecActionIcon::SpecActionIcon(const QString &glyph, const QString &tooltip, std::function<void()> onTap,
                               QWidget *parent)
    : QToolButton(parent)
{
    setText(materialGlyph(glyph));
    setFont(materialIconFont(16));
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setAutoRaise(true);
    setFixedSize(26, 26);
    // Reached by Tab; a click leaves the keys in the message beside the panel.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    const ChatCardPalette palette = ChatCardPalette::current();
    setStyleSheet(QStringLiteral("QToolButton{color:%1;border:none;border-radius:6px;padding:0}"
                                 "QToolButton:hover,QToolButton:focus{background:%2}")
                      .arg(ChatCardPalette::alpha(palette.onSurfaceVariant, 0.5).name(QColor::HexArgb),
                           DesktopLayoutTokens::current().neutralSurfaceSoftColor().name(QColor::HexArgb)));
    connect(this, &QToolButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

} // namespace tavrio
