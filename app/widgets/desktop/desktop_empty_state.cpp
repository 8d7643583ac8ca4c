#include "app/widgets/desktop/desktop_empty_state.h"

#include "app/theme/follow_tokens.h"
#include "app/widgets/desktop/desktop_icon_box.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QVBoxLayout>

namespace tavrio {

DesktopEmptyState::DesktopEmptyState(const Options &options, const DesktopEmptyStateStyle &style, QWidget *parent)
    : QWidget(parent), _style(style)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(options.padding);
    _column = new QWidget(this);
    _column->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    outer->addWidget(_column, 0, options.alignment);

    auto *column = new QVBoxLayout(_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    using S = DesktopEmptyStateStyle;
    _icon = new DesktopIconBox({options.icon, S::kIconBox, S::kIconBoxRadius, S::kIconSize, style.iconBoxFill,
                                style.iconBoxOutline, style.icon},
                               _column);
    column->addWidget(_icon, 0, Qt::AlignHCenter);
    column->addSpacing(S::kTitleGap);
    _title = new DesktopTextBlock({options.title, style.titleFont, style.title, 0, Qt::AlignHCenter}, _column);
    column->addWidget(_title, 0, Qt::AlignHCenter);
    if (!options.subtitle.isEmpty()) {
        column->addSpacing(S::kSubtitleGap);
        _subtitle = new DesktopTextBlock(
            {options.subtitle, style.subtitleFont, style.subtitle, S::kSubtitleLineHeight, Qt::AlignHCenter}, _column);
        column->addWidget(_subtitle, 0, Qt::AlignHCenter);
    }
    if (options.action) {
        column->addSpacing(S::kActionGap);
        column->addWidget(options.action, 0, Qt::AlignHCenter);
    }
    followTokens(this, _style, [this] {
        _icon->setColours(_style.iconBoxFill, _style.iconBoxOutline, _style.icon);
        _title->setLook(_style.titleFont, _style.title);
        if (_subtitle)
            _subtitle->setLook(_style.subtitleFont, _style.subtitle);
    });
}

} // namespace tavrio
