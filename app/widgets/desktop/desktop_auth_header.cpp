#include "app/widgets/desktop/desktop_auth_header.h"

#include "app/theme/follow_tokens.h"
#include "app/widgets/desktop/desktop_icon_box.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrio {

DesktopAuthHeader::DesktopAuthHeader(const Options &options, const DesktopAuthStyle &style, QWidget *parent)
    : QWidget(parent), _style(style)
{
    const Qt::Alignment along = options.centered ? Qt::AlignHCenter : Qt::AlignLeft;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (options.logo) {
        auto *box = new QWidget(this);
        box->setFixedSize(DesktopAuthStyle::kLogoWidth, DesktopAuthStyle::kLogoHeight);
        auto *inBox = new QHBoxLayout(box);
        inBox->setContentsMargins(0, 0, 0, 0);
        inBox->addWidget(options.logo, 0, (options.centered ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        _badge = box;
    } else if (!options.icon.isEmpty()) {
        _badge = new DesktopIconBox({options.icon, DesktopAuthStyle::kIconBox, DesktopAuthStyle::kIconBoxRadius,
                                     DesktopAuthStyle::kIconSize, style.iconBoxFill, style.iconBoxOutline, style.icon},
                                    this);
    }
    if (_badge) {
        column->addWidget(_badge, 0, along);
        column->addSpacing(DesktopAuthStyle::kHeaderIconGap);
    }
    _title = new DesktopTextBlock({options.title, style.titleFont, style.title, 0, along}, this);
    column->addWidget(_title);
    column->addSpacing(DesktopAuthStyle::kTitleGap);
    _subtitle = new DesktopTextBlock(
        {options.subtitle, style.subtitleFont, style.subtitle, DesktopAuthStyle::kSubtitleLineHeight, along}, this);
    column->addWidget(_subtitle);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    followTokens(this, _style, [this] {
        if (auto *icon = qobject_cast<DesktopIconBox *>(_badge))
            icon->setColours(_style.iconBoxFill, _style.iconBoxOutline, _style.icon);
        _title->setLook(_style.titleFont, _style.title);
        _subtitle->setLook(_style.subtitleFont, _style.subtitle);
    });
}

} // namespace tavrio
