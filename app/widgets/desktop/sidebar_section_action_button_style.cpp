#include "app/widgets/desktop/sidebar_section_action_button_style.h"

namespace tavrio {

ButtonStyle sidebarSectionActionButtonStyle(const DesktopLayoutTokens &)
{
    ButtonStyle s;
    s.kind = ButtonStyle::Kind::icon;
    s.fixedSize = QSize(kSidebarSectionActionSize, kSidebarSectionActionSize);
    s.padding = QMargins();
    s.radius = kSidebarSectionActionRadius;
    const QColor foreground = QColor::fromRgba(kSidebarSectionActionForeground);
    const QColor background = QColor::fromRgba(kSidebarSectionActionBackground);
    const QColor clear(0, 0, 0, 0);
    s.foreground = [=](const ControlState &) -> std::optional<QColor> { return foreground; };
    s.background = [=](const ControlState &st) -> std::optional<QColor> {
        return st.interacting() ? background : clear;
    };
    s.overlay = [=](const ControlState &) -> std::optional<QColor> { return clear; };
    return s;
}

} // namespace tavrio
