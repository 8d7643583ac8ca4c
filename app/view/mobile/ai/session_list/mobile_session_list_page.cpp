/*
 * Turns the controller's sessions into a column of cards, or an empty state when there are none,
 * using a stack of two pages. The constructor builds both pages once; after that each viewUpdated
 * signal runs rebuild(), which picks the page, replaces the banner, reuses or creates cards and
 * renews the tab order. Cards are matched by signature, not by session id alone. The controller,
 * the banner, the focus anchor and the cards are held through QPointer, since each may be deleted
 * while the page lives on.
 */
#include "app/view/mobile/ai/session_list/mobile_session_list_page.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/mobile/ai/session_list/mobile_session_banner.h"
#include "app/view/mobile/ai/session_list/mobile_session_list_controller.h"
#include "app/view/mobile/ai/session_list/mobile_session_list_texts.h"
#include "app/view/mobile/ai/session_list/mobile_session_tile.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_section_label.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"

#include <QHash>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace T = mobile_session_list_texts;

namespace {

const QString kLanRoute = QStringLiteral("/mobile/lan");

// The chat bubble on its round backdrop above "暂无会话".
class EmptyBubble final : public QWidget
{
public:
    EmptyBubble() { setFixedSize(72, 72); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(MobileKitStyle::withOpacity(k.primary, 0.10));
        p.drawEllipse(QRectF(rect()));
        MobileKitStyle::drawIcon(p, QRectF(rect()), QStringLiteral("chat_bubble_outline"), 32, k.primary);
    }
};

} // namespace

// A null controller is accepted: the connections are skipped and rebuild() returns at once,
// leaving the stack on its first page, the list. The open action may be empty too, as it is tested
// before each call.
MobileSessionListPage::MobileSessionListPage(mobile::SessionListController *controller, OpenAction open,
                                             QWidget *parent)
    : QWidget(parent), _controller(controller), _open(std::move(open))
{
    setObjectName(QStringLiteral("mobileSessionListPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _states = new QStackedWidget;
    outer->addWidget(_states);

    _list = new QScrollArea;
    _list->setObjectName(QStringLiteral("mobileSessionList"));
    _list->setFrameShape(QFrame::NoFrame);
    // Lets the rows follow the viewport's width, so with the horizontal bar off the cards are laid
    // out to fit instead of running out of sight.
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->viewport()->setAutoFillBackground(false);
    // The cards take the focus, not the frame around them.
    _list->setFocusPolicy(Qt::NoFocus);
    auto *rowsBox = new QWidget;
    rowsBox->setAutoFillBackground(false);
    _rows = new QVBoxLayout(rowsBox);
    _rows->setContentsMargins(16, 12, 16, 96);
    _rows->setSpacing(10);
    _rows->addWidget(new MobileSectionLabel(T::kLatest));
    // Takes up the spare height below the cards, so a short list stays at the top instead of
    // spreading out.
    _rows->addStretch(1);
    _list->setWidget(rowsBox);
    // Held weakly because the pull action may run after the controller is gone; it then finishes
    // without doing anything. Otherwise its task ends only when refresh() does.
    QPointer<mobile::SessionListController> c = controller;
    _pull = new MobilePullToRefresh(_list, [c]() -> QCoro::Task<void> {
        if (c)
            co_await c->refresh();
    });
    _states->addWidget(_list);

    // Without sessions nothing scrolls, so there is nothing to pull either.
    _empty = new QWidget;
    _empty->setObjectName(QStringLiteral("mobileSessionEmpty"));
    _emptyColumn = new QVBoxLayout(_empty);
    _emptyColumn->setContentsMargins(16, 12, 16, 24);
    _emptyColumn->setSpacing(0);
    auto *centre = new QWidget;
    auto *centreColumn = new QVBoxLayout(centre);
    centreColumn->setContentsMargins(0, 0, 0, 0);
    centreColumn->setSpacing(8);
    centreColumn->addStretch(1);
    centreColumn->addWidget(new EmptyBubble, 0, Qt::AlignHCenter);
    centreColumn->addSpacing(8);
    auto *title = new MobileText(T::kEmptyTitle, MobileKitStyle::font(16, QFont::DemiBold), &MobileKitStyle::onSurface);
    title->setAlignment(Qt::AlignHCenter);
    centreColumn->addWidget(title);
    auto *hint = new MobileText(T::kEmptyHint, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant, 2);
    hint->setAlignment(Qt::AlignHCenter);
    centreColumn->addWidget(hint);
    centreColumn->addStretch(1);
    // The stretch factor gives this block all the height a banner above it leaves, and the
    // stretches inside keep bubble and texts in the middle of that.
    _emptyColumn->addWidget(centre, 1);
    _states->addWidget(_empty);

    if (controller) {
        connect(controller, &BaseSessionListController::viewUpdated, this, &MobileSessionListPage::rebuild);
        connect(controller, &BaseSessionListController::toastRequested, this,
                [this](const QString &text) { Toast::show(this, text); });
    }
    // Shows what the controller already holds, without waiting for its first signal.
    rebuild();
}

void MobileSessionListPage::rebuild()
{
    if (!_controller)
        return;
    // A reference into the controller, not a copy, so nothing in this method may cause the session
    // list to change while the loop below runs.
    const QList<ChatSession> &sessions = _controller->sessions;
    if (_banner) {
        _banner->hide();
        _banner->deleteLater();
        _banner = nullptr;
    }
    const bool empty = sessions.isEmpty();
    _states->setCurrentWidget(empty ? _empty : _list);
    // The list holds the banner, the section label, then the cards.
    placeBanner(empty ? _emptyColumn : _rows, 0);

    // A card whose session shows the same stays, so a press on it survives
    // the many updates that change other cards or nothing.
    QHash<QString, QPointer<MobileSessionTile>> old;
    for (const QPointer<MobileSessionTile> &t : std::as_const(_tiles))
        if (t)
            old.insert(t->signature(), t);
    _tiles.clear();
    int index = _banner ? 2 : 1;
    for (const ChatSession &session : sessions) {
        const QString id = session.id;
        // A reused card is not handed the new session here, so a change reaches the page as a new
        // signature and with it a new card.
        const QString signature = MobileSessionTile::signatureFor(session, _controller);
        // take() also removes the entry, so what is left in old after the loop is exactly what has
        // to go. Without a match it returns a null pointer and a card is made.
        MobileSessionTile *tile = old.take(signature);
        // The callback keeps its own copy of the id, because the session it came from lives in the
        // controller's list and may be gone by the time of the tap.
        if (!tile)
            tile = new MobileSessionTile(session, _controller, [this, id] {
                if (_open)
                    _open(id);
            });
        // A card already in its place is not touched, which avoids needless layout work on each
        // update. A new card has index -1 and so is always inserted; removeWidget() does nothing
        // for it.
        if (_rows->indexOf(tile) != index) {
            _rows->removeWidget(tile);
            _rows->insertWidget(index, tile);
        }
        ++index;
        _tiles << tile;
    }
    // Cards gone or changed may be inside their own event (a tap, a menu) right now.
    for (const QPointer<MobileSessionTile> &t : std::as_const(old))
        if (t) {
            // Deletion waits for the event loop, so the card is hidden and taken out of the layout
            // now; otherwise it would still show and take up room until then.
            t->hide();
            _rows->removeWidget(t);
            t->deleteLater();
        }
    // Comes last, because the banner and some cards may be new and are not yet in the right place
    // in the tab chain.
    orderFocus();
}

void MobileSessionListPage::setFocusAnchor(QWidget *anchor)
{
    _anchor = anchor;
    orderFocus();
}

// Links the controls pairwise, each to the one before. With a settings button S and cards 1 and 2,
// the calls are anchor to S, S to 1, 1 to 2; without the button, the anchor leads straight to card
// 1. Without an anchor the order is left alone, as in the constructor's first rebuild().
void MobileSessionListPage::orderFocus()
{
    QWidget *previous = _anchor;
    if (!previous)
        return;
    QList<QWidget *> order;
    if (_banner && _banner->settingsButton())
        order << _banner->settingsButton();
    for (MobileSessionTile *t : tiles())
        order << t;
    for (QWidget *w : order) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// Needs a live controller, which rebuild() has checked. While connected with a LAN configuration
// there is no kind, and no banner is made.
void MobileSessionListPage::placeBanner(QVBoxLayout *into, int index)
{
    const auto kind = MobileSessionBanner::kindFor(_controller->isLanConfigured, _controller->connectionState);
    if (!kind)
        return;
    _banner = new MobileSessionBanner(*kind);
    connect(_banner, &MobileSessionBanner::settingsRequested, this,
            [this] { GlobalRouteHistoryService::instance().push(this, NavigationHelper::createPageItem(kLanRoute)); });
    into->insertWidget(index, _banner);
}

// Leaves out cards that were deleted in the meantime, so callers get no null entries.
QList<MobileSessionTile *> MobileSessionListPage::tiles() const
{
    QList<MobileSessionTile *> shown;
    for (const QPointer<MobileSessionTile> &t : _tiles)
        if (t)
            shown << t;
    return shown;
}

// Searches the cards in display order and returns null if the session has none.
MobileSessionTile *MobileSessionListPage::tile(const QString &sessionId) const
{
    for (MobileSessionTile *t : tiles())
        if (t->sessionId() == sessionId)
            return t;
    return nullptr;
}

MobileSessionBanner *MobileSessionListPage::banner() const
{
    return _banner;
}

bool MobileSessionListPage::showsEmptyState() const
{
    // Reads the stack itself, so the answer matches the page on show as of the last rebuild().
    return _states->currentWidget() == _empty;
}

} // namespace tavrio
