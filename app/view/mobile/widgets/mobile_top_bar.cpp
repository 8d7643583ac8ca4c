/*
 * Builds a fixed-height row of an optional back button or leading widget, the titles and the
 * actions, and paints the bar's background behind it. The titles take the free width, which pushes
 * the actions to the right edge.
 */
#include "app/view/mobile/widgets/mobile_top_bar.h"

#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tavrio {

MobileTopBar::MobileTopBar(Options options, QWidget *parent) : QWidget(parent), _transparent(options.transparent)
{
    setFixedHeight(kHeight);
    auto *h = new QHBoxLayout(this);
    // A button at the start needs only 4 pixels before it, a bare title 16. The bottom pixel is
    // kept free for the hairline.
    h->setContentsMargins(options.onBack || options.leading ? 4 : 16, 0, 8, 1);
    h->setSpacing(4);
    // The back action wins over a leading widget; without it `_back` stays null, and so does what
    // backButton() returns.
    if (options.onBack) {
        _back = new MobileIconButton(QStringLiteral("arrow_back"), kBack);
        // The action is copied into the lambda, as `options` is gone once the constructor returns.
        connect(_back, &QAbstractButton::clicked, this, [back = options.onBack] { back(); });
        h->addWidget(_back);
    } else if (options.leading) {
        h->addWidget(options.leading);
    }
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addStretch(1);
    _title = new MobileText(options.title, MobileKitStyle::font(options.titlePixels, QFont::DemiBold),
                            &MobileKitStyle::onSurface, 1);
    titles->addWidget(_title);
    if (!options.subtitle.isEmpty())
        titles->addWidget(new MobileText(options.subtitle, MobileKitStyle::font(11, QFont::DemiBold),
                                         &MobileKitStyle::onSurfaceVariant, 1));
    // Together with the stretch above, this centres one or two title lines vertically.
    titles->addStretch(1);
    h->addLayout(titles, 1);
    for (QWidget *action : options.actions)
        h->addWidget(action);
    setAccessibleName(options.title);
}

void MobileTopBar::paintEvent(QPaintEvent *)
{
    if (_transparent)
        return;
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.fillRect(rect(), MobileKitStyle::withOpacity(k.surface, 0.96));
    p.fillRect(QRect(0, height() - 1, width(), 1), k.outlineVariant);
}

} // namespace tavrio
