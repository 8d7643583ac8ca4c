/*
 * Builds the mobile about page once and afterwards refreshes just two things in it: the dot at the
 * version and the checking state of the button. Taps go to the controller, which changes its state
 * and asks for an update of the view, and rebuild() then reads that state. The top bar stays in
 * place while the logo, the cards and the blurb scroll below it over a shared background.
 */
#include "app/view/mobile/about/mobile_about_page.h"

#include "app/route/app_router.h"
#include "app/service/version/app_version_service.h"
#include "app/view/mobile/about/mobile_check_update_button.h"
#include "app/view/mobile/about/mobile_version_text.h"
#include "app/view/mobile/widgets/mobile_glass_card.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/container/background_container.h"
#include "app/widgets/layout/tavrio_logo.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// A Material icon at 60 % of the text colour.
class TrailingIcon final : public QWidget
{
public:
    explicit TrailingIcon(const QString &icon) : _icon(icon) { setFixedSize(20, 20); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The colour is read at each paint, so after a theme change a repaint is enough.
        MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, 20,
                                 MobileKitStyle::withOpacity(MobileKitStyle::current().onSurface, 0.6));
    }

private:
    QString _icon;
};

// The tile, title and hint at the left of a card's row.
QHBoxLayout *leadRow(const QString &icon, const QString &title, const QString &hint)
{
    // The row is returned without a parent, so the caller has to put it into a layout or set it on
    // a widget.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new MobileIconBox(
        {icon, MobileRole(&MobileKitStyle::primary), MobileRole(&MobileKitStyle::primary, 0.15), 40, 22}));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new MobileText(title, MobileKitStyle::font(16, QFont::Medium), &MobileKitStyle::onSurface, 1));
    texts->addWidget(new MobileText(hint, MobileKitStyle::font(12), MobileRole(&MobileKitStyle::onSurface, 0.6), 1));
    // The texts take all the spare width, which pushes whatever the caller adds next to the right
    // edge.
    row->addLayout(texts, 1);
    return row;
}

} // namespace

MobileAboutPage::MobileAboutPage(MobileAboutController *controller, QWidget *parent) : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileAboutPage"));
    setAccessibleName(kTitle);
    initialize();
}

void MobileAboutPage::build()
{
    // The callbacks below hold this guarded pointer and do nothing once the page is gone.
    QPointer<MobileAboutPage> self(this);
    _bar = new MobileTopBar({kTitle, {}, 17, [] { Routes::webRouter().pop(); }, {}, nullptr, true});

    auto *versionBox = new QWidget;
    auto *versionColumn = new QVBoxLayout(versionBox);
    versionColumn->setContentsMargins(0, 0, 0, 0);
    versionColumn->setSpacing(16);
    QHBoxLayout *versionRow = leadRow(QStringLiteral("info"), kVersion, kVersionHint);
    // Puts a "v" before the running version: "1.2.0" would read "v1.2.0".
    _version = new MobileVersionText(QStringLiteral("v") + QString::fromLatin1(AppVersionService::kCurrentVersion));
    connect(_version, &QAbstractButton::clicked, this, [self] {
        // Without a known different version the tap does nothing.
        if (self && self->controller()->hasUpdate() && self->controller()->latestVersion())
            self->controller()->showUpdateSheet();
    });
    versionRow->addWidget(_version, 0, Qt::AlignVCenter);
    versionColumn->addLayout(versionRow);
    _check = new MobileCheckUpdateButton;
    // The returned task is dropped, which does not stop the check. Further taps during it are
    // ignored by the controller.
    connect(_check, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->controller()->checkUpdate();
    });
    versionColumn->addWidget(_check);

    auto *websiteBox = new QWidget;
    QHBoxLayout *websiteRow = leadRow(QStringLiteral("language"), kWebsite, kWebsiteHint);
    websiteRow->addWidget(new TrailingIcon(QStringLiteral("open_in_new")), 0, Qt::AlignVCenter);
    websiteBox->setLayout(websiteRow);
    // The whole card is the tap target, not just the icon. The result is not used here, since the
    // controller logs a failure itself.
    _website = new MobileGlassCard(
        websiteBox, {16, 16, 16, 16},
        [self] {
        if (self)
            self->controller()->openOfficialWebsite();
        },
        kWebsite);

    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(16, 16, 16, 16);
    // With no default spacing, the gaps are exactly the ones added by hand below.
    v->setSpacing(0);
    v->addSpacing(32);
    auto *logo = new TavrioLogo(64);
    logo->setFixedWidth(200);
    v->addWidget(logo, 0, Qt::AlignHCenter);
    v->addSpacing(32);
    v->addWidget(new MobileGlassCard(versionBox, {16, 16, 16, 16}));
    v->addSpacing(16);
    v->addWidget(_website);
    v->addSpacing(24);
    auto *blurb = new MobileText(kBlurb, MobileKitStyle::font(14), MobileRole(&MobileKitStyle::onSurface, 0.7), 0);
    blurb->setAlignment(Qt::AlignHCenter);
    v->addWidget(blurb);
    v->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The content scrolls up and down only; it is fitted to the width of the viewport.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(inner);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the background fill of its widget on. With both fills
    // off, the background container shows through.
    inner->setAutoFillBackground(false);

    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_bar);
    // The stretch gives the scroll area all the height that the bar leaves.
    column->addWidget(scroll, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new BackgroundContainer(frame));
    // Brings the new widgets up to date at once, for an update may already be known when the page
    // opens.
    rebuild();
}

// Needs the version text and the button, so it must not run before build() has created them. It
// sets values on existing widgets and creates none, so it can be repeated freely.
void MobileAboutPage::rebuild()
{
    _version->setDot(controller()->hasUpdate());
    _check->setChecking(controller()->isChecking);
}

} // namespace tavrio
