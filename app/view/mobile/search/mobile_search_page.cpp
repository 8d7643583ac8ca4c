/*
 * Shows the search page: keyword field, type bar, a line for the date filter, and one of four
 * areas for error, loading, no hits or the list. User actions go to the search controller, and
 * rebuild() draws its state again. Cards come in slices: a scroll or a new scroll range calls
 * appendCards(), the new block brings a layout request, fitList() sizes the column, and the
 * changed range is checked in turn, until enough lies below the view or no hits are left. Filters
 * are edited in a drawer with its own controller.
 */
#include "app/view/mobile/search/mobile_search_page.h"

#include "app/route/app_router.h"
#include "app/service/search/note_search_result.h"
#include "app/view/desktop/note/note_menu_entries.h"
#include "app/view/desktop/note/send_note_to_employee_dialog.h"
#include "app/view/desktop/search/global_search_hit_info.h"
#include "app/view/mobile/search/mobile_right_drawer.h"
#include "app/view/mobile/search/mobile_search_field.h"
#include "app/view/mobile/search/mobile_search_filter_drawer.h"
#include "app/view/mobile/search/mobile_search_result_card.h"
#include "app/view/mobile/search/mobile_search_texts.h"
#include "app/view/mobile/search/mobile_search_type_bar.h"
#include "app/view/mobile/search/mobile_text_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/container/background_container.h"
#include "ui_kit/popup/popup_overlay.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrio {

namespace st = mobile_search_texts;

namespace {

QLabel *searchPageLabel(const QString &text, double pixels, const QColor &colour, QWidget *parent = nullptr)
{
    auto *l = new QLabel(text, parent);
    l->setFont(MobileKitStyle::font(pixels));
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    return l;
}

class SearchPageGlyph final : public QWidget
{
public:
    SearchPageGlyph(const QString &icon, int pixels, QColor colour, QWidget *parent = nullptr)
        : QWidget(parent), _icon(icon), _pixels(pixels), _colour(colour)
    {
        setFixedSize(pixels + 4, pixels + 4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, _pixels, _colour);
    }

private:
    QString _icon;
    int _pixels;
    QColor _colour;
};

} // namespace

MobileSearchPage::MobileSearchPage(MobileSearchController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileSearchPage"));
    initialize();
}

QWidget *MobileSearchPage::buildSearchBar()
{
    auto *bar = new QWidget;
    bar->setFixedHeight(58);
    auto *h = new QHBoxLayout(bar);
    // 58 less 9 above and 9 below leaves 40, the fixed height of the field.
    h->setContentsMargins(12, 9, 4, 9);
    h->setSpacing(4);
    _field = new MobileSearchField(bar);
    _field->setAccessibleName(st::kHint);
    // textEdited comes from the user's typing only. The setText() and clear() calls in build() do
    // not emit it, so they start no search of their own.
    connect(_field, &QLineEdit::textEdited, this,
            [this](const QString &text) { controller()->onKeywordChanged(text); });
    connect(_field, &MobileSearchField::cleared, this, [this] { controller()->clearKeyword(); });
    h->addWidget(_field, 1);
    _cancel = new MobileTextButton(st::kCancel, 15, std::nullopt, bar);
    connect(_cancel, &QAbstractButton::clicked, this, [] { Routes::webRouter().pop(); });
    h->addWidget(_cancel);
    return bar;
}

void MobileSearchPage::build()
{
    MobileSearchController *c = controller();
    const MobileKitStyle k = MobileKitStyle::current();
    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildSearchBar());

    _typeBar = new MobileSearchTypeBar(c->types, frame);
    connect(_typeBar, &MobileSearchTypeBar::typeTapped, this,
            [this](const QString &type) { controller()->selectType(type); });
    connect(_typeBar, &MobileSearchTypeBar::filterTapped, this, &MobileSearchPage::openFilterDrawer);
    column->addWidget(_typeBar);

    _strip = new QWidget(frame);
    _strip->setFixedHeight(34);
    auto *sh = new QHBoxLayout(_strip);
    sh->setContentsMargins(14, 0, 14, 0);
    sh->setSpacing(6);
    sh->addWidget(new SearchPageGlyph(QStringLiteral("filter_alt"), 16, k.primary, _strip));
    _stripText = searchPageLabel(QString(), 13, k.onSurfaceVariant, _strip);
    // An ignored width hint keeps a long filter line from widening the page; rebuild() cuts the
    // text to the label's width.
    _stripText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sh->addWidget(_stripText, 1);
    column->addWidget(_strip);

    _area = new QStackedWidget(frame);
    _error = new QWidget;
    {
        auto *v = new QVBoxLayout(_error);
        v->addStretch(1);
        v->addWidget(new SearchPageGlyph(QStringLiteral("error_outline"), 48, k.error), 0, Qt::AlignHCenter);
        v->addWidget(searchPageLabel(st::kError, 15, k.onSurface), 0, Qt::AlignHCenter);
        _retry = new MobileTextButton(st::kRetry, 15);
        connect(_retry, &QAbstractButton::clicked, this, [this] { controller()->performSearch(); });
        v->addWidget(_retry, 0, Qt::AlignHCenter);
        v->addStretch(1);
    }
    _busy = new QWidget;
    {
        auto *v = new QVBoxLayout(_busy);
        v->addWidget(new MobileSpinner(32), 0, Qt::AlignCenter);
    }
    _empty = new QWidget;
    {
        auto *v = new QVBoxLayout(_empty);
        v->addWidget(searchPageLabel(st::kEmpty, 15, k.onSurfaceVariant), 0, Qt::AlignCenter);
    }
    _list = new QScrollArea;
    _list->setFrameShape(QFrame::NoFrame);
    // The list sizes its column itself: a resizable scroll area asks the
    // column's minimum height for width, which Qt's layouts never cache, so
    // every added slice would measure every card again.
    _list->setWidgetResizable(false);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    _cardColumn = new QVBoxLayout(inner);
    _cardColumn->setContentsMargins(12, 8, 12, 8);
    _cardColumn->setSpacing(8);
    // This stretch stays the last item. It takes up the spare height below a short list, and
    // appendCards() inserts its blocks before it.
    _cardColumn->addStretch(1);
    _list->setWidget(inner);
    // The two filters feed fitList(): the column reports a changed layout, the viewport a changed
    // size. With the automatic resizing off, the column would otherwise keep its old size.
    inner->installEventFilter(this);
    _list->viewport()->installEventFilter(this);
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &MobileSearchPage::onListScrolled);
    // Scrolling alone is not enough: a first slice shorter than the viewport leaves nothing to
    // scroll, so the change of range has to ask for the next one.
    connect(_list->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { onListScrolled(_list->verticalScrollBar()->value()); });
    // The stack becomes the parent of the four areas, which were made without one.
    for (QWidget *w : {_error, _busy, _empty, static_cast<QWidget *>(_list)})
        _area->addWidget(w);
    column->addWidget(_area, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new BackgroundContainer(frame));

    // The controller can empty the keyword by itself; the field follows without a textEdited that
    // would report it back.
    connect(c, &MobileSearchController::keywordCleared, this, [this] { _field->clear(); });
    connect(c, &MobileSearchController::focusRemovalRequested, this, [this] { _field->clearFocus(); });
    _field->setText(c->keyword);
    _field->setFocus();
    rebuild();
}

// Asks for the focus once the event loop runs again, after the show is done. The field is the
// timer's context and is held weakly, so nothing happens if it is deleted or hidden by then.
void MobileSearchPage::showEvent(QShowEvent *event)
{
    MvcView::showEvent(event);
    QPointer<MobileSearchField> field(_field);
    QTimer::singleShot(0, field, [field] {
        if (field && field->isVisible())
            field->setFocus(Qt::OtherFocusReason);
    });
}

// Gives the text as displayed, which may be cut short. It keeps the last line while the strip is
// hidden, as rebuild() writes it only with a date filter set.
QString MobileSearchPage::filterStripText() const
{
    return _stripText ? _stripText->text() : QString();
}

// Brings the widgets in line with the controller. The areas have a fixed rank: an error hides the
// loading state, loading hides old hits, and the empty text shows only when neither applies.
void MobileSearchPage::rebuild()
{
    MobileSearchController *c = controller();
    _field->setPlaceholderText(c->hasTagFilter() ? st::kHintWithTag : st::kHint);
    _typeBar->setSelected(c->type);
    _typeBar->setFilterActive(c->hasTagFilter() || c->hasDateFilter());
    // The date filter alone decides whether the strip shows; a tag is added to the line when both
    // are set. A tag without a date shows in the field's placeholder and the type bar's filter
    // mark.
    _strip->setVisible(c->hasDateFilter());
    if (c->hasDateFilter()) {
        QString line = st::kDateLabel + c->dateText();
        if (c->hasTagFilter())
            line += QStringLiteral(" · ") + st::kTagLabel + *c->tagFilter;
        // The floor of 40 px keeps some text while the label is still very narrow. The tooltip and
        // the accessible name carry the whole line.
        _stripText->setText(_stripText->fontMetrics().elidedText(line, Qt::ElideRight, qMax(40, _stripText->width())));
        _strip->setToolTip(line);
        _stripText->setAccessibleName(line);
    }
    if (c->hasError) {
        _area->setCurrentWidget(_error);
    } else if (c->isLoading()) {
        _area->setCurrentWidget(_busy);
    } else if (c->results.isEmpty()) {
        _area->setCurrentWidget(_empty);
    } else {
        rebuildCards();
        _area->setCurrentWidget(_list);
    }
}

// Starts the list anew only if the hits or the trimmed keyword changed, so other updates keep the
// cards and the scroll position. Hits are smart pointers: the lists are equal only if they hold
// the same objects in the same order, and a fresh search with equal contents still makes new
// cards.
void MobileSearchPage::rebuildCards()
{
    MobileSearchController *c = controller();
    const QString keyword = c->keyword.trimmed();
    if (c->results == _shownHits && keyword == _shownKeyword)
        return;
    _shownHits = c->results;
    _shownKeyword = keyword;
    // The cards are children of their blocks and go with them, so `_cards` is only emptied.
    // Deleting the cards as well would free them twice.
    qDeleteAll(_chunks);
    _chunks.clear();
    _cards.clear();
    // A new number makes an appendCards() call that carries an older one return without adding to
    // this list.
    ++_cardBatch;
    appendCards(_cardBatch);
    // New hits are read from the top, wherever the old list stood.
    _list->verticalScrollBar()->setValue(0);
}

void MobileSearchPage::appendCards(int batch)
{
    // Cards are made as the list nears its end, a slice at a time, as a lazy
    // list builds its items: 500 document or task hits never stall a keystroke.
    if (batch != _cardBatch)
        return;
    // The number of cards made so far is also the index of the next hit. If kCardSlice were 20, 50
    // hits would come as 0 to 19, 20 to 39 and 40 to 49, and a further call would stop at the
    // check below.
    const qsizetype end = std::min<qsizetype>(_cards.size() + kCardSlice, _shownHits.size());
    if (end <= _cards.size())
        return;
    // Each slice sits in a block of its own: adding one leaves the laid-out
    // blocks before it alone, so the list's cost does not grow with its length.
    auto *chunk = new QWidget(_list->widget());
    chunk->setAutoFillBackground(false);
    auto *chunkColumn = new QVBoxLayout(chunk);
    chunkColumn->setContentsMargins(0, 0, 0, 0);
    chunkColumn->setSpacing(_cardColumn->spacing());
    for (qsizetype i = _cards.size(); i < end; ++i) {
        // A copy of the pointer, not a reference: the handlers below keep the hit alive even after
        // `_shownHits` is replaced.
        const MobileSearchController::Hit hit = _shownHits[i];
        auto *card = new MobileSearchResultCard(hit, _shownKeyword, chunk);
        connect(card, &MobileSearchResultCard::openRequested, this, [hit] { MobileSearchController::openHit(*hit); });
        connect(card, &MobileSearchResultCard::menuRequested, this,
                [this, hit](QWidget *anchor) { showCardMenu(hit, anchor); });
        connect(card, &MobileSearchResultCard::tagTapped, this,
                [this](const QString &tag) { controller()->updateTagFilter(tag); });
        chunkColumn->addWidget(card);
        _cards << card;
    }
    // Just before the closing stretch: the first block finds one item and goes to index 0, the
    // second finds two and goes to index 1.
    _cardColumn->insertWidget(_cardColumn->count() - 1, chunk);
    _chunks << chunk;
}

void MobileSearchPage::onListScrolled(int value)
{
    // The maximum less the value is the height still hidden below the view. With a maximum of 1200
    // and a value of 1000, 200 px are left, and a slice is added if that is under kCardLookAhead.
    if (_cards.size() < _shownHits.size() && _list->verticalScrollBar()->maximum() - value < kCardLookAhead)
        appendCards(_cardBatch);
}

void MobileSearchPage::showCardMenu(const MobileSearchController::Hit &hit, QWidget *anchor)
{
    showNoteMenu(anchor, cardMenuEntries(hit));
}

// Builds the menu for one hit: open and copy title for all, sending to an employee for notes only.
// The actions hold the hit and a weak pointer to the page, as they may run after the list, or the
// page, has gone.
std::vector<NoteMenuEntry> MobileSearchPage::cardMenuEntries(const MobileSearchController::Hit &hit)
{
    QPointer<MobileSearchPage> self(this);
    std::vector<NoteMenuEntry> entries{
        {st::kOpen, QStringLiteral("open_in_new"), [hit] { MobileSearchController::openHit(*hit); }, true, {}},
        {st::kCopyTitle,
         QStringLiteral("content_copy"),
         [self, hit] {
        // Copying needs no page; only the toast does.
        QGuiApplication::clipboard()->setText(hit->name);
        if (self)
            Toast::show(self, st::kTitleCopied);
         },
         true,
         {}},
        };
    if (const auto *note = dynamic_cast<const global_search::NoteSearchResult *>(hit.get())) {
        // The action takes its own copy of the note and so does not need the hit any more.
        const cloud_client::ZoltNote source = note->source;
        entries.push_back({st::kSendToEmployee,
                           QStringLiteral("smart_toy"),
                           [self, source] {
            if (self)
                SendNoteToEmployeeDialog::open(self, source);
                           },
                           true,
                           {}});
    }
    return entries;
}

// Null while no drawer is open, as the `closed` handler in openFilterDrawer() resets it.
MobileSearchFilterDrawer *MobileSearchPage::filterDrawer() const
{
    return _drawerView;
}

void MobileSearchPage::openFilterDrawer()
{
    // One drawer at a time: a second tap on the filter button does nothing until `closed` has
    // reset `_drawer`.
    if (_drawer)
        return;
    // A fresh drawer controller at each opening: it loads the tags of the searched kind.
    auto *view = new MobileSearchFilterDrawer(new MobileSearchFilterController(controller()));
    _drawerView = view;
    _drawer = new MobileRightDrawer(this, view);
    connect(view, &MobileSearchFilterDrawer::closeRequested, _drawer.data(), &MobileRightDrawer::close);
    connect(_drawer.data(), &MobileRightDrawer::closed, this, [this] {
        _drawer = nullptr;
        _drawerView = nullptr;
    });
    // The page's changes (type, filters) reach the open drawer.
    connect(controller(), &ui_kit::MvcController::changed, view, [view] { view->controller()->updateView(); });
}

// Gives the column the viewport's width and the height its cards need at that width, but never
// less than the viewport. In a view of 360 by 600, cards needing 450 give 600 and no scrolling,
// while cards needing 1800 give 1800 and a scroll range of 1200.
void MobileSearchPage::fitList()
{
    QWidget *inner = _list->widget();
    const int width = _list->viewport()->width();
    const int height = std::max(_list->viewport()->height(), inner->layout()->heightForWidth(width));
    // A layout request that changes no size ends here.
    if (inner->size() != QSize(width, height))
        inner->resize(width, height);
}

bool MobileSearchPage::eventFilter(QObject *watched, QEvent *event)
{
    if (_list && (watched == _list->widget() && event->type() == QEvent::LayoutRequest))
        fitList();
    else if (_list && watched == _list->viewport() && event->type() == QEvent::Resize)
        fitList();
    // The events are only watched: they go on to the base class, so the layout and the scroll area
    // still handle them.
    return MvcView::eventFilter(watched, event);
}

// Gets the presses that no child widget has accepted, such as those on bare background.
void MobileSearchPage::mousePressEvent(QMouseEvent *event)
{
    // A tap beside a hit's menu only closes the menu: the keyboard goes back
    // to the field it was in, not away with the phone's keyboard.
    if (!ui_kit::PopupOverlay::pressClosedAPopup(window(), event))
        controller()->removeFocus();
    MvcView::mousePressEvent(event);
}

} // namespace tavrio
