/*
 * Shows the key page as a stack of three pages: a spinner, a "no key" notice and the scrolling
 * cards. build() creates the pages once, and rebuild() picks one from the controller's state,
 * making the cards anew whenever it picks them. Presses go from the cards to the controller
 * through guarded callbacks. Revealing the code sets a flag there, which the next rebuild hands to
 * a new QR card.
 */
#include "app/view/mobile/space/key/mobile_space_key_detail_view.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/view/mobile/space/key/mobile_key_info_card.h"
#include "app/view/mobile/space/key/mobile_key_qr_card.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

MobileSpaceKeyDetailView::MobileSpaceKeyDetailView(MobileSpaceKeyDetailController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileSpaceKeyDetailView"));
    setAccessibleName(kTitle);
    // Called from this constructor because virtual calls made while a base class is still being
    // constructed do not reach the overrides here.
    initialize();
}

void MobileSpaceKeyDetailView::build()
{
    QPointer<MobileSpaceKeyDetailView> self(this);
    _stack = new QStackedWidget;
    _loading = new QWidget;
    auto *spin = new QVBoxLayout(_loading);
    spin->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _stack->addWidget(_loading);

    _noKey = new QWidget;
    auto *none = new QVBoxLayout(_noKey);
    // With the stretch of 2 below, this puts the notice above the middle: of 300 spare pixels, 100
    // go above it and 200 below.
    none->addStretch(1);
    auto *icon = new QLabel;
    icon->setFixedSize(72, 72);
    icon->setAlignment(Qt::AlignCenter);
    icon->setFont(MobileKitStyle::iconFont(64));
    icon->setText(QStringLiteral("key_off"));
    QPalette palette = icon->palette();
    palette.setColor(QPalette::WindowText, MobileKitStyle::current().onSurfaceVariant);
    icon->setPalette(palette);
    none->addWidget(icon, 0, Qt::AlignHCenter);
    auto *text = new MobileText(kNoKey, MobileKitStyle::font(16), &MobileKitStyle::onSurfaceVariant);
    text->setAlignment(Qt::AlignHCenter);
    text->setAccessibleName(kNoKey);
    none->addWidget(text);
    none->addStretch(2);
    _stack->addWidget(_noKey);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    _cards = new QWidget;
    _cards->setAutoFillBackground(false);
    _rows = new QVBoxLayout(_cards);
    _rows->setContentsMargins(16, 12, 16, 16);
    _rows->setSpacing(12);
    scroll->setWidget(_cards);
    _stack->addWidget(scroll);

    MobileSettingsScaffold::Options options;
    options.title = kTitle;
    options.body = _stack;
    // The callback is stored in the scaffold's options, so it checks that the view still exists
    // before using it.
    options.onBack = [self] {
        if (self)
            GlobalRouteHistoryService::instance().goBack(self);
    };
    _scaffold = new MobileSettingsScaffold(options);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    // Picks the first page now that the whole tree exists.
    rebuild();
}

void MobileSpaceKeyDetailView::rebuild()
{
    // Nothing can be switched before build() has made the stack, and build() ends with a rebuild
    // of its own.
    if (!_stack)
        return;
    MobileSpaceKeyDetailController *c = controller();
    // Loading is tested first, so a refresh covers cards already on screen with the spinner.
    if (c->isLoading()) {
        _stack->setCurrentWidget(_loading);
        return;
    }
    if (!c->getKeyConfig()) {
        _stack->setCurrentWidget(_noKey);
        return;
    }
    rebuildCards();
    // Index 2 is the scroll area, the third page added in build(); adding a page before it would
    // shift this number.
    _stack->setCurrentIndex(2);
}

void MobileSpaceKeyDetailView::rebuildCards()
{
    // Cleared before the widgets are deleted, so the accessors do not return dangling pointers.
    // _qr also has to stay null when no secret follows.
    _identifier = nullptr;
    _key = nullptr;
    _qr = nullptr;
    // An item taken from a layout does not own its widget, so both are deleted. The trailing
    // stretch has a null widget, and deleting null does nothing.
    while (QLayoutItem *item = _rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    MobileSpaceKeyDetailController *c = controller();
    QPointer<MobileSpaceKeyDetailController> guard(c);
    const std::optional<QString> id = c->getSecretKey();
    const std::optional<QString> secret = c->getSecret();
    std::function<void()> copyId;
    // Without an identifier the callback stays empty and the card shows kUnset.
    if (id)
        copyId = [guard, text = *id] {
            if (guard)
                guard->copyToClipboard(text);
        };
    std::function<void()> copyKey;
    if (secret)
        copyKey = [guard, text = *secret] {
            if (guard)
                guard->copySecret(text);
        };
    _identifier = new MobileKeyInfoCard(QStringLiteral("key"), QStringLiteral("密钥标识"), id.value_or(kUnset), copyId,
                                        false);
    _rows->addWidget(_identifier);
    _key = new MobileKeyInfoCard(QStringLiteral("lock"), QStringLiteral("密钥"), secret.value_or(kUnset), copyKey,
                                 true);
    _rows->addWidget(_key);
    // A space without a key gets no QR card. With one, the card's copy button shares copyKey, so
    // both ways of copying go through the sensitive clipboard.
    if (secret) {
        MobileKeyQrCard::Actions actions;
        actions.copy = copyKey;
        actions.reveal = [guard] {
            if (guard)
                guard->showQr();
        };
        _qr = new MobileKeyQrCard(*secret, c->isQrShown(), actions);
        _rows->addWidget(_qr);
    }
    _rows->addStretch(1);
}

void MobileSpaceKeyDetailView::hideEvent(QHideEvent *event)
{
    MvcView::hideEvent(event);
    controller()->hideQr();
}

} // namespace tavrio
