/*
 * Shows the search page: a keyword field, a filter button and an area that switches between error,
 * busy, empty and list. Typing hands the keyword to the controller and starts a search; rebuild()
 * then chooses the area from the controller's state and lets rebuildCards() renew the cards when
 * the hits differ. Cards report back through signals, which open a hit, show its action sheet or
 * filter by a tag. Opening a hit leaves this page before the folder page is pushed.
 */
#include "app/view/mobile/doc/search/mobile_doc_repo_search_page.h"

#include "app/route/app_router.h"
#include "app/service/content/content_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/search/doc_search_result.h"
#include "app/view/mobile/doc/search/mobile_doc_repo_search_filter_panel.h"
#include "app/view/mobile/doc/search/mobile_doc_repo_search_result_card.h"
#include "app/view/mobile/search/mobile_right_drawer.h"
#include "app/view/mobile/search/mobile_search_field.h"
#include "app/view/mobile/search/mobile_search_texts.h"
#include "app/view/mobile/search/mobile_text_button.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/container/background_container.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace st = mobile_search_texts;

namespace {

const QString kSheetTitle = QStringLiteral("搜索结果操作");

class AreaGlyph final : public QWidget
{
public:
    AreaGlyph(const QString &icon, int pixels, MobileRole colour) : _icon(icon), _pixels(pixels), _colour(colour)
    {
        // The widget is 4 pixels larger than the icon, so a 48-pixel glyph gets a 52-pixel square.
        setFixedSize(pixels + 4, pixels + 4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The role is resolved at paint time, so the glyph takes the colour in force at each
        // repaint.
        MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, _pixels, _colour.resolve());
    }

private:
    QString _icon;
    int _pixels;
    MobileRole _colour;
};

MobileText *centredText(const QString &text, double pixels, MobileRole colour)
{
    auto *t = new MobileText(text, MobileKitStyle::font(pixels), colour, 2);
    t->setAlignment(Qt::AlignHCenter);
    return t;
}

} // namespace

MobileDocRepoSearchPage::MobileDocRepoSearchPage(MobileDocRepoSearchController *controller, bool replaceRoute,
                                                 QWidget *parent)
    : ui_kit::MvcView<MobileDocRepoSearchController>(controller, {}, parent), _replaceRoute(replaceRoute)
{
    setObjectName(QStringLiteral("mobileDocRepoSearchPage"));
    setAccessibleName(st::kHint);
    // Called from this constructor and not left to the base one: while a base constructor runs,
    // virtual calls do not reach this class's build() and rebuild().
    initialize();
}

MobileDocRepoSearchPage::~MobileDocRepoSearchPage() = default;

MobileDocRepoSearchFilterPanel *MobileDocRepoSearchPage::filterPanel() const
{
    // Null while no drawer is open. Defined here because QPointer::data() needs the complete panel
    // type, which the header only declares.
    return _panel.data();
}

QWidget *MobileDocRepoSearchPage::buildBar()
{
    auto *bar = new QWidget;
    bar->setFixedHeight(57);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(12, 4, 4, 5);
    h->setSpacing(4);
    _field = new MobileSearchField(bar);
    _field->setFixedHeight(48);
    _field->setAccessibleName(st::kHint);
    // textEdited fires for the user's typing but not for setText(). The keyword must be stored
    // first, since performSearch() takes no argument and works from the controller. Each edit
    // starts its own search, and the controller's serial keeps an overtaken one from replacing
    // newer results.
    connect(_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        controller()->setKeyword(text);
        content::startDetached(controller()->performSearch(), QStringLiteral("搜索文档失败"));
    });
    connect(_field, &MobileSearchField::cleared, this, [this] { controller()->setKeyword(QString()); });
    h->addWidget(_field, 1);
    _cancel = new MobileTextButton(st::kCancel, 15, std::nullopt, bar);
    connect(_cancel, &QAbstractButton::clicked, this, [] { Routes::webRouter().pop(); });
    h->addWidget(_cancel);
    return bar;
}

QWidget *MobileDocRepoSearchPage::buildFilterRow()
{
    auto *row = new QWidget;
    row->setFixedHeight(40);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(12, 0, 8, 0);
    h->addStretch(1);
    _filter = new MobileIconButton(QStringLiteral("filter_list"), st::kFilter, row);
    _filter->setToolTip(st::kFilter);
    _filter->setFixedSize(36, 36);
    connect(_filter, &QAbstractButton::clicked, this, &MobileDocRepoSearchPage::openFilterDrawer);
    h->addWidget(_filter);
    return row;
}

// Creates the widgets once; later changes go through rebuild(). The bar and filter row come before
// _area, so a non-null _area means that _field and _filter exist as well.
void MobileDocRepoSearchPage::build()
{
    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildBar());
    column->addWidget(buildFilterRow());

    _area = new QStackedWidget(frame);
    _error = new QWidget;
    {
        auto *v = new QVBoxLayout(_error);
        v->setSpacing(10);
        v->addStretch(1);
        v->addWidget(new AreaGlyph(QStringLiteral("error_outline"), 48, &MobileKitStyle::error), 0, Qt::AlignHCenter);
        v->addWidget(centredText(st::kError, 15, &MobileKitStyle::onSurface));
        _retry = new MobileTextButton(st::kRetry, 15);
        connect(_retry, &QAbstractButton::clicked, this,
                [this] { content::startDetached(controller()->performSearch(), QStringLiteral("搜索文档失败")); });
        v->addWidget(_retry, 0, Qt::AlignHCenter);
        v->addStretch(2);
    }
    _busy = new QWidget;
    {
        auto *v = new QVBoxLayout(_busy);
        v->addWidget(new MobileSpinner(32), 0, Qt::AlignCenter);
    }
    _empty = new QWidget;
    {
        auto *v = new QVBoxLayout(_empty);
        v->addStretch(1);
        v->addWidget(centredText(st::kEmpty, 15, &MobileKitStyle::onSurfaceVariant));
        v->addStretch(2);
    }
    _list = new QScrollArea;
    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    _cardColumn = new QVBoxLayout(inner);
    _cardColumn->setContentsMargins(12, 4, 12, 16);
    _cardColumn->setSpacing(10);
    // This trailing stretch keeps a short list of cards at the top. rebuildCards() counts on it
    // being the last item of the column.
    _cardColumn->addStretch(1);
    _list->setWidget(inner);
    for (QWidget *w : {_error, _busy, _empty, static_cast<QWidget *>(_list)})
        _area->addWidget(w);
    column->addWidget(_area, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new BackgroundContainer(frame));

    // The controller does not know the field; it asks for the focus to go through this signal.
    connect(controller(), &MobileDocRepoSearchController::focusRemovalRequested, this,
            [this] { _field->clearFocus(); });
    // Puts back a keyword the controller already holds. As setText() does not emit textEdited,
    // this starts no search.
    _field->setText(controller()->keyword);
    _field->setFocus();
    // Comes last because it uses the field, the filter button and the stacked pages made above.
    rebuild();
}

void MobileDocRepoSearchPage::rebuild()
{
    // A change reported before build() has made the widgets is ignored; build() calls rebuild()
    // itself at its end.
    if (!_area)
        return;
    MobileDocRepoSearchController *c = controller();
    _field->setPlaceholderText(c->hasTagFilter() ? st::kHintWithTag : st::kHint);
    // Either filter alone is enough to mark the button. An empty tag does not count, as
    // hasTagFilter() requires text.
    _filterMarked = c->hasTagFilter() || c->date.has_value();
    _filter->setIconColour(_filterMarked ? std::optional<QColor>(MobileKitStyle::current().primary) : std::nullopt);
    // The order decides when several conditions hold: an error wins over loading, and loading wins
    // over results, so earlier hits are hidden while a search runs.
    if (c->hasError) {
        _state = QStringLiteral("error");
        _area->setCurrentWidget(_error);
    } else if (c->isLoading()) {
        _state = QStringLiteral("loading");
        _area->setCurrentWidget(_busy);
    } else if (c->results.isEmpty()) {
        _state = QStringLiteral("empty");
        _area->setCurrentWidget(_empty);
    } else {
        _state = QStringLiteral("list");
        // The cards are renewed before the list is brought to the front, so the old ones do not
        // show. The other branches leave the cards as they were.
        rebuildCards();
        _area->setCurrentWidget(_list);
    }
}

void MobileDocRepoSearchPage::rebuildCards()
{
    const auto &hits = controller()->results;
    // Hits are shared pointers, so this compares identity and not content. The same objects in the
    // same order keep their cards and the scroll position; a fresh answer with equal data is built
    // again.
    if (hits == _shownHits)
        return;
    _shownHits = hits;
    for (MobileDocRepoSearchResultCard *card : _cards) {
        // A tap on a card's tag can lead back here while that card is still emitting, so it is
        // hidden now and deleted later from the event loop.
        card->hide();
        card->deleteLater();
    }
    _cards.clear();
    for (const auto &hit : hits) {
        auto *card = new MobileDocRepoSearchResultCard(hit);
        // Each handler holds its own copy of the shared pointer, so the hit stays alive even after
        // the controller's list is replaced.
        connect(card, &MobileDocRepoSearchResultCard::openRequested, this, [this, hit] { openHit(hit); });
        connect(card, &MobileDocRepoSearchResultCard::menuRequested, this, [this, hit] { showResultSheet(hit); });
        connect(card, &MobileDocRepoSearchResultCard::tagTapped, this,
                [this](const QString &tag) { controller()->updateTagFilter(tag); });
        // Inserts just before the stretch. With only the stretch present, count() is 1 and the
        // first card goes to index 0, the second to 1. Old cards awaiting deletion are still
        // counted, but they sit in front and are hidden.
        _cardColumn->insertWidget(_cardColumn->count() - 1, card);
        _cards << card;
    }
    _list->verticalScrollBar()->setValue(0);
}

void MobileDocRepoSearchPage::openFilterDrawer()
{
    // One drawer at a time: a second tap on the button while it is open does nothing.
    if (_drawer)
        return;
    auto *panel = new MobileDocRepoSearchFilterPanel(controller());
    _panel = panel;
    _drawer = new MobileRightDrawer(this, panel);
    connect(panel, &MobileDocRepoSearchFilterPanel::closeRequested, _drawer.data(), &MobileRightDrawer::close);
    // Both pointers are cleared on the signal and do not wait for the widgets' destruction, so the
    // button can open a new drawer right away.
    connect(_drawer.data(), &MobileRightDrawer::closed, this, [this] {
        _drawer = nullptr;
        _panel = nullptr;
    });
}

void MobileDocRepoSearchPage::showResultSheet(const MobileDocRepoSearchController::Hit &hit)
{
    // The sheet's actions may run after the page is gone, so they hold a guarded pointer instead
    // of "this".
    QPointer<MobileDocRepoSearchPage> self(this);
    const QList<MobileActionSheetItem> items{
        {QStringLiteral("open_in_new"), st::kOpen, std::nullopt,
         [self, hit] {
        if (self)
            self->openHit(hit);
         }},
        {QStringLiteral("content_copy"), st::kCopyTitle, std::nullopt,
         [self, hit] {
        // The copy needs only the hit and works without the page; the toast needs the page and is
        // skipped when it is gone.
        QGuiApplication::clipboard()->setText(hit->name);
        if (self)
            Toast::show(self, st::kTitleCopied);
         }},
        };
    content::startDetached(showMobileActionSheet(this, items, kSheetTitle), QStringLiteral("打开搜索结果菜单失败"));
}

void MobileDocRepoSearchPage::openHit(const MobileDocRepoSearchController::Hit &hit)
{
    // A missing group or node id becomes an empty string, and the two are treated differently
    // below.
    const QString group = hit->source.docGroupId.value_or(QString());
    const QString node = hit->source.docNodeId.value_or(QString());
    const bool replace = _replaceRoute;
    // Leaving takes this page down; everything needed is copied first.
    Routes::webRouter().pop();
    // With _replaceRoute set, the route beneath the search is popped as well, so going back from
    // the folder page does not lead to it.
    if (replace)
        Routes::webRouter().pop();
    // Without a group there is no folder page to open, but the search has already been left by
    // then.
    if (group.isEmpty())
        return;
    // For group "g1" and node "n1" this pushes /mobile/doc/group/g1 with docNodeId "n1". A missing
    // node still opens the group, with an empty docNodeId. No member may be used here, as the page
    // may be gone.
    GlobalRouteHistoryService::instance().push(
        nullptr, NavigationHelper::createPageItem(QStringLiteral("/mobile/doc/group/") + group,
                                                  QVariantMap{{QStringLiteral("docNodeId"), node}}));
}

void MobileDocRepoSearchPage::mousePressEvent(QMouseEvent *event)
{
    // A press that no child has taken lands here and asks for the field to lose its focus; the
    // base class still handles the event.
    controller()->removeFocus();
    MvcView::mousePressEvent(event);
}

} // namespace tavrio
