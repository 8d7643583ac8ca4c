#include "app/widgets/desktop/desktop_toolbar.h"

#include "app/theme/follow_tokens.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrio {

DesktopToolbar::DesktopToolbar(const Options &options, const DesktopToolbarStyle &style, QWidget *parent)
    : QWidget(parent), _style(style)
{
    setFixedHeight(options.height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (options.leading) {
        row->addWidget(options.leading, 0, Qt::AlignVCenter);
        row->addSpacing(DesktopToolbarStyle::kLeadingGap);
    }
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    _title = new DesktopTextBlock({options.title, style.titleFont, style.title, 0, Qt::AlignLeft, 1}, this);
    column->addWidget(_title);
    if (!options.subtitle.isEmpty()) {
        column->addSpacing(DesktopToolbarStyle::kSubtitleGap);
        _subtitle = new DesktopTextBlock({options.subtitle, style.subtitleFont, style.subtitle,
                                          DesktopToolbarStyle::kSubtitleLineHeight, Qt::AlignLeft, 1},
                                         this);
        column->addWidget(_subtitle);
    }
    column->addStretch(1);
    row->addLayout(column, 1);
    row->addSpacing(DesktopToolbarStyle::kActionsGap);
    for (size_t i = 0; i < options.actions.size(); ++i) {
        if (i > 0)
            row->addSpacing(DesktopToolbarStyle::kActionSpacing);
        row->addWidget(options.actions[i], 0, Qt::AlignVCenter);
    }
    followTokens(this, _style, [this] {
        _title->setLook(_style.titleFont, _style.title);
        if (_subtitle)
            _subtitle->setLook(_style.subtitleFont, _style.subtitle);
    });
}

} // namespace tavrio
