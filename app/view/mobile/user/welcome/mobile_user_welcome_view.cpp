/*
 * Draws the first-run page: logo, headline, a card explaining spaces and one button that leads to
 * the wizard through the controller. The card and its icon are private widgets that paint
 * themselves from the current style, while the texts come from the view's public constants.
 * Everything sits in a scroll area so that small screens can still reach the button.
 */
#include "app/view/mobile/user/welcome/mobile_user_welcome_view.h"

#include "app/view/mobile/theme/mobile_theme_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/layout/tavrio_logo.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// A large outlined Material icon.
class WelcomeIcon final : public QWidget
{
public:
    // Fixed to the size the icon is drawn at, so the layout can neither stretch nor clip it.
    WelcomeIcon() { setFixedSize(48, 48); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The colour is fetched on each paint and not stored, so a repaint after a theme change
        // uses the new one.
        MobileKitStyle::drawIcon(p, QRectF(rect()), QStringLiteral("folder_open"), 48,
                                 MobileKitStyle::current().primary);
    }
};

// The card on what a space is: primary container at 30 % with a thin primary border at 30 %.
class WelcomeCard final : public QWidget
{
public:
    WelcomeCard()
    {
        setAccessibleName(MobileUserWelcomeView::kCardTitle);
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(20, 24, 20, 24);
        v->setSpacing(0);
        v->addWidget(new WelcomeIcon, 0, Qt::AlignHCenter);
        v->addSpacing(16);
        // The role is a pointer to a style member, so it names a palette entry and does not fix a
        // colour at this point.
        auto *title = new MobileText(MobileUserWelcomeView::kCardTitle, MobileKitStyle::font(18, QFont::DemiBold),
                                     &MobileKitStyle::primary, 0);
        title->setAlignment(Qt::AlignHCenter);
        v->addWidget(title);
        v->addSpacing(8);
        // Two separate labels, so the line break between the sentences stays put at any width.
        for (const QString &line : {MobileUserWelcomeView::kCardLine1, MobileUserWelcomeView::kCardLine2}) {
            auto *text = new MobileText(line, MobileKitStyle::font(14), MobileRole(&MobileKitStyle::onSurface, 0.7), 0);
            text->setAlignment(Qt::AlignHCenter);
            v->addWidget(text);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        // A 1-wide pen is centred on its path, so half a pixel of inset keeps the border inside
        // the widget. At a width of 300 the path runs from 0.5 to 299.5 and the stroke covers 0 to
        // 300.
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        // Filled before the outline is drawn, otherwise the translucent fill would tint the inner
        // half of the border.
        p.fillPath(card, MobileKitStyle::withOpacity(k.primaryContainer, 0.3));
        p.setPen(QPen(MobileKitStyle::withOpacity(k.primary, 0.3), 1));
        p.drawPath(card);
    }
};

} // namespace

MobileUserWelcomeView::MobileUserWelcomeView(MobileUserWelcomeController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileUserWelcomeView"));
    setAccessibleName(kTitle);
    // Left to this constructor because the base class's could not yet dispatch to the build()
    // below.
    initialize();
}

void MobileUserWelcomeView::build()
{
    auto *column = new QWidget;
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(24, 24, 24, 24);
    v->setSpacing(0);
    // Together with the stretch at the end this centres the content on a tall screen. When space
    // runs short both shrink to nothing and the column scrolls.
    v->addStretch(1);
    v->addWidget(new TavrioLogo(64), 0, Qt::AlignHCenter);
    v->addSpacing(48);
    auto *headline = new MobileText(kTitle, MobileKitStyle::font(26, QFont::DemiBold), &MobileKitStyle::onSurface, 0);
    headline->setAlignment(Qt::AlignHCenter);
    v->addWidget(headline);
    v->addSpacing(12);
    auto *lead = new MobileText(kSubtitle, MobileKitStyle::font(16), MobileRole(&MobileKitStyle::onSurface, 0.7), 0);
    lead->setAlignment(Qt::AlignHCenter);
    v->addWidget(lead);
    v->addSpacing(48);
    v->addWidget(new WelcomeCard);
    v->addSpacing(48);
    _create = new MobileThemeButton(QStringLiteral("add_circle"), kCreate, MobileThemeButton::Kind::filled);
    _create->setFixedHeight(52);
    QPointer<MobileUserWelcomeView> self(this);
    // The view is the connection's context and is also held through a guarded pointer, so a click
    // cannot reach a destroyed view.
    connect(_create, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->controller()->navigateToCreateSpace();
    });
    v->addWidget(_create);
    v->addStretch(1);

    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    // Lets the column follow the viewport's width, so the texts can wrap, and fill its height,
    // without which the two stretches would have nothing to share.
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column's layout is already in place, as QScrollArea requires. The scroll area takes
    // ownership of the column here.
    _scroll->setWidget(column);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scroll);
}

} // namespace tavrio
