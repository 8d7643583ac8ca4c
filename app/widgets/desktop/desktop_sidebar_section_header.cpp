#include "app/widgets/desktop/desktop_sidebar_section_header.h"

#include "app/theme/follow_tokens.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QHBoxLayout>

namespace tavrio {

DesktopSidebarSectionHeader::DesktopSidebarSectionHeader(const QString &title, QWidget *trailing,
                                                         const DesktopSidebarStyle &style, QWidget *parent)
    : QWidget(parent), _style(style)
{
    using S = DesktopSidebarStyle;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(S::kHeaderLeft, S::kHeaderTop, S::kHeaderRight, S::kHeaderBottom);
    row->setSpacing(0);
    _title = new DesktopTextBlock({title, style.labelFont, style.label, 0, Qt::AlignLeft | Qt::AlignVCenter, 1}, this);
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_title, 1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    followTokens(this, _style, [this] { _title->setLook(_style.labelFont, _style.label); });
}

} // namespace tavrio
