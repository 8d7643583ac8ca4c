/*
 * Turns the controller's state into widgets and the user's input into controller calls. build()
 * makes the widget tree once and ends in rebuild(), which picks the page of the stack, updates the
 * pagination bar, matches the cards to the skill list and then places them. Clicks and the return
 * key start detached controller tasks and change no page or card themselves; their outcome appears
 * when rebuild() runs again. The cards sit in _grid without a Qt layout, so layoutGrid() has to
 * run after the set of cards changes and whenever the grid is resized.
 */
#include "app/view/desktop/ai/skill_shop/skill_shop_body.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/skill_shop/skill_detail_dialog.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_button.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_card.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrio {

namespace {

// Paints the glyph into a pixmap because QLineEdit actions take a QIcon, not a font glyph. The
// colour is fixed at this moment.
QIcon shopGlyphIcon(const QString &glyph, const QColor &colour)
{
    QPixmap pixmap(QSize(36, 36));
    // A new QPixmap holds undefined pixels, so it is cleared before the glyph is drawn over it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    desktop_kit::drawGlyph(p, QRectF(0, 0, 36, 36), glyph, 36, colour);
    // Painting has to finish before the pixmap is copied into the icon.
    p.end();
    return QIcon(pixmap);
}

// The palette is copied, changed in one role and set back, so the label keeps its other colours.
// The parent owns the label.
QLabel *shopLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    return l;
}

} // namespace

SkillShopBody::SkillShopBody(SkillShopController *controller, QWidget *parent)
    : ui_kit::MvcView<SkillShopController>(controller, {}, parent)
{
    // Virtual calls made while the base constructor runs would not reach this class; from here on
    // they find build() and rebuild() below.
    initialize();
}

void SkillShopBody::paintEvent(QPaintEvent *)
{
    // In the dialog the frame's own rounded surface shows through.
    if (property("inDialog").toBool())
        return;
    // The colour is read from the current tokens on each paint instead of being kept in a member.
    QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
}

// The order matters: the stack must exist before the pages that take it as parent, including the
// one from buildFailurePage(), and the scroll area before the grid, because layoutGrid() checks
// _grid but then reads the viewport of _scroll. The search bar comes first, since rebuild() writes
// to its field and starts the tab order at its refresh button.
void SkillShopBody::build()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildSearchBar());

    _stack = new QStackedWidget(this);
    _progressPage = new QWidget(_stack);
    auto *progress = new QVBoxLayout(_progressPage);
    progress->addWidget(new ProgressRing(_progressPage), 0, Qt::AlignCenter);
    _stack->addWidget(_progressPage);

    _emptyPage = new QWidget(_stack);
    auto *empty = new QVBoxLayout(_emptyPage);
    empty->addStretch();
    auto *icon = shopLabel(QStringLiteral("storefront"), QFont(desktop_kit::kIconFamily), t.neutralFaintColor(),
                           _emptyPage);
    QFont iconFont(desktop_kit::kIconFamily);
    iconFont.setPixelSize(56);
    icon->setFont(iconFont);
    icon->setAlignment(Qt::AlignCenter);
    empty->addWidget(icon);
    _emptyText = shopLabel(kEmpty, t.font(14), t.neutralMutedColor(), _emptyPage);
    _emptyText->setAlignment(Qt::AlignCenter);
    empty->addWidget(_emptyText);
    empty->addStretch();
    _stack->addWidget(_emptyPage);
    _failurePage = buildFailurePage();
    _stack->addWidget(_failurePage);

    _scroll = new QScrollArea(_stack);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    // Column widths are computed from the viewport's width, so there is nothing to scroll to
    // sideways.
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _grid = new QWidget;
    // The grid's resize events arrive in eventFilter(), which lays the cards out again.
    _grid->installEventFilter(this);
    _scroll->setWidget(_grid);
    // QScrollArea::setWidget() turns the widget's background filling on, so this has to follow it.
    // Set earlier, it would be undone, and the grid would cover the surface painted behind it.
    _grid->setAutoFillBackground(false);
    _stack->addWidget(_scroll);
    column->addWidget(_stack, 1);
    _pagination = buildPagination();
    column->addWidget(_pagination);
    // Comes last because it touches widgets from all the parts built above.
    rebuild();
}

// The icon, title and text stay blank here; rebuild() fills them from the failure just before it
// shows the page. The stack is the parent, so it must have been created already.
QWidget *SkillShopBody::buildFailurePage()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *page = new QWidget(_stack);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(8);
    column->addStretch();
    _failureIcon = shopLabel(QString(), QFont(desktop_kit::kIconFamily), t.neutralFaintColor(), page);
    QFont iconFont(desktop_kit::kIconFamily);
    iconFont.setPixelSize(56);
    _failureIcon->setFont(iconFont);
    _failureIcon->setAlignment(Qt::AlignCenter);
    column->addWidget(_failureIcon);
    _failureTitle = shopLabel(QString(), t.font(15, QFont::Bold), t.neutralTextColor(), page);
    _failureTitle->setAlignment(Qt::AlignCenter);
    column->addWidget(_failureTitle);
    _failureText = shopLabel(QString(), t.font(13), t.neutralMutedColor(), page);
    _failureText->setAlignment(Qt::AlignCenter);
    _failureText->setWordWrap(true);
    // Lets the user select the failure's text with the mouse, for example to copy it.
    _failureText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(_failureText);
    column->addSpacing(8);
    _retry = new SkillShopButton(QStringLiteral("refresh"), kRetry, SkillShopButton::Look::filled, t.primaryColor(),
                                 36, page);
    connect(_retry, &QAbstractButton::clicked, this,
            [this] { content::startDetached(controller()->retry(), QStringLiteral("[SkillShop] retry")); });
    column->addWidget(_retry, 0, Qt::AlignCenter);
    column->addStretch();
    return page;
}

QWidget *SkillShopBody::buildSearchBar()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(kMargin, 16, kMargin, 4);
    row->setSpacing(8);
    _field = new QLineEdit(bar);
    _field->setFixedHeight(40);
    _field->setPlaceholderText(kSearchHint);
    _field->setAccessibleName(kSearchHint);
    _field->setFont(t.font(13));
    // The glyph's button is read with the field's hint, not as a nameless button.
    _field->addAction(shopGlyphIcon(QStringLiteral("search"), t.neutralMutedColor()), QLineEdit::LeadingPosition)
        ->setText(kSearchHint);
    _clearAction = _field->addAction(shopGlyphIcon(QStringLiteral("close"), t.neutralMutedColor()),
                                     QLineEdit::TrailingPosition);
    _clearAction->setToolTip(kClear);
    _clearAction->setText(kClear);
    // The field starts empty, so there is nothing to clear yet; the textChanged handler below
    // shows the action later.
    _clearAction->setVisible(false);
    QPointer<SkillShopBody> self(this);
    connect(_clearAction, &QAction::triggered, this,
            [this] { content::startDetached(controller()->clearSearch(), QStringLiteral("[SkillShop] clear")); });
    // textEdited fires for the user's typing but not for setText(), so the text that rebuild()
    // writes into the field is not sent back to the controller as a new keyword.
    connect(_field, &QLineEdit::textEdited, this,
            [this](const QString &text) { controller()->setSearchKeyword(text); });
    // textChanged also fires for setText(), so the clear action stays in step when rebuild()
    // changes the field.
    connect(_field, &QLineEdit::textChanged, this,
            [this](const QString &text) { _clearAction->setVisible(!text.isEmpty()); });
    connect(_field, &QLineEdit::returnPressed, this,
            [this] { content::startDetached(controller()->search(), QStringLiteral("[SkillShop] search")); });
    row->addWidget(_field, 1);

    _searchButton = new SkillShopButton(QStringLiteral("search"), kSearch, SkillShopButton::Look::filled,
                                        t.primaryColor(), 40, bar);
    connect(_searchButton, &QAbstractButton::clicked, this,
            [this] { content::startDetached(controller()->search(), QStringLiteral("[SkillShop] search")); });
    row->addWidget(_searchButton);
    _refresh = new DesktopIconButton(QStringLiteral("refresh"), 20, t.iconButtonStyle(), kRefresh, bar);
    _refresh->setFixedSize(40, 40);
    connect(_refresh, &QAbstractButton::clicked, this, [this] {
        auto *c = controller();
        // Refreshing keeps an active search: with a keyword the search is run again, without one
        // the list is loaded.
        content::startDetached(c->searchKeyword().isEmpty() ? c->loadSkills(true) : c->search(),
                               QStringLiteral("[SkillShop] refresh"));
    });
    row->addWidget(_refresh);
    return bar;
}

QWidget *SkillShopBody::buildPagination()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *bar = new QWidget(this);
    bar->setFixedHeight(48);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(kMargin, 4, kMargin, 8);
    row->setSpacing(8);
    _pages = shopLabel({}, t.font(12), t.neutralMutedColor(), bar);
    row->addWidget(_pages);
    row->addStretch();
    _previous = new DesktopIconButton(QStringLiteral("chevron_left"), 20, t.iconButtonStyle(), kPrevious, bar);
    _previous->setFixedSize(32, 32);
    connect(_previous, &QAbstractButton::clicked, this, [this] {
        content::startDetached(controller()->loadPreviousPage(), QStringLiteral("[SkillShop] previous"));
    });
    row->addWidget(_previous);
    _page = shopLabel({}, t.font(13, QFont::Bold), t.neutralTextColor(), bar);
    _page->setAlignment(Qt::AlignCenter);
    _page->setMinimumWidth(24);
    row->addWidget(_page);
    _next = new DesktopIconButton(QStringLiteral("chevron_right"), 20, t.iconButtonStyle(), kNext, bar);
    _next->setFixedSize(32, 32);
    connect(_next, &QAbstractButton::clicked, this,
            [this] { content::startDetached(controller()->loadNextPage(), QStringLiteral("[SkillShop] next")); });
    row->addWidget(_next);
    row->addStretch();
    _pageSize = shopLabel({}, t.font(12), t.neutralMutedColor(), bar);
    row->addWidget(_pageSize);
    return bar;
}

// Asks the stack for its current page rather than testing visibility, so the answer also holds
// while the body itself is hidden. Before the stack exists it is false.
bool SkillShopBody::showsProgress() const
{
    return _stack && _stack->currentWidget() == _progressPage;
}

bool SkillShopBody::showsEmpty() const
{
    return _stack && _stack->currentWidget() == _emptyPage;
}

bool SkillShopBody::showsFailure() const
{
    return _stack && _stack->currentWidget() == _failurePage;
}

// Safe to repeat, as it derives what is shown from the controller each time. The page is chosen
// before the pagination bar is updated, because showsFailure() reads the stack's current page.
// Cards are matched before layoutGrid() so that new ones get a geometry. Until build() has made
// the stack it does nothing.
void SkillShopBody::rebuild()
{
    if (!_stack)
        return;
    const auto *c = controller();
    // setText() moves the cursor to the end, so it is skipped when the text already agrees;
    // otherwise a rebuild during typing would disturb editing in the middle of the word.
    if (_field->text() != c->searchFieldText())
        _field->setText(c->searchFieldText());
    const std::optional<SkillShopLoadFailure> &failure = c->loadFailure();
    // The spinner needs an empty list. While a reload runs over existing skills, the grid stays on
    // screen.
    if (c->isListLoading() && c->skills().isEmpty()) {
        _stack->setCurrentWidget(_progressPage);
    } else if (!c->skills().isEmpty()) {
        // Skills win over a failure: if a load fails while the list still has entries, the cards
        // remain and the failure page is not shown.
        _stack->setCurrentWidget(_scroll);
    } else if (failure) {
        // An empty list after a failed load says nothing about the shop's skills.
        _failureIcon->setText(failure->unreachable ? QStringLiteral("cloud_off") : QStringLiteral("error_outline"));
        _failureTitle->setText(failure->unreachable ? kUnreachable : kLoadFailed);
        _failureText->setText(failure->text);
        _stack->setCurrentWidget(_failurePage);
    } else {
        _emptyText->setText(c->searchKeyword().isEmpty() ? kEmpty : kNoMatch);
        _stack->setCurrentWidget(_emptyPage);
    }
    // Neither the count of pages nor the paging means anything without a list.
    _pagination->setVisible(!showsFailure());
    _pages->setText(QStringLiteral("共 ") + QString::number(c->totalPages()) + QStringLiteral(" 页"));
    _page->setText(QString::number(c->currentPage()));
    _pageSize->setText(QStringLiteral("每页 ") + QString::number(c->pageSize()) + QStringLiteral(" 条"));
    // Pages count from 1. On page 1 of 3 just the next button works, on page 3 of 3 just the
    // previous one; with page 1 and a total of 0 or 1 both are off.
    _previous->setEnabled(c->currentPage() >= 2);
    _next->setEnabled(c->currentPage() < c->totalPages());
    rebuildCards();
    layoutGrid();
}

// Matches cards to skills by position and id. With cards A, B, C and a new list A, C, the last
// card is deleted, A is updated in place, and B is replaced by a new card for C. Afterwards _cards
// has one card per skill, in list order, which layoutGrid() relies on.
void SkillShopBody::rebuildCards()
{
    const auto *c = controller();
    const QList<SkillShopItem> &items = c->skills();
    const auto stateOf = [c](const SkillShopItem &item) {
        return SkillShopCardState{c->showsInstalled(item), c->isDownloading(item.id), c->getDownloadProgress(item.id)};
    };
    // A card at its place that shows the same skill stays, hover and all.
    while (_cards.size() > items.size())
        delete _cards.takeLast();
    for (int i = 0; i < items.size(); ++i) {
        if (i < _cards.size() && _cards.at(i)->item().id == items.at(i).id) {
            _cards.at(i)->setState(items.at(i), stateOf(items.at(i)));
            continue;
        }
        auto *card = new SkillShopCard(items.at(i), stateOf(items.at(i)), _grid);
        connect(card, &SkillShopCard::openRequested, this, &SkillShopBody::openDetail);
        connect(card, &SkillShopCard::downloadRequested, this, [this](const SkillShopItem &item) {
            content::startDetached(controller()->downloadSkill(item), QStringLiteral("[SkillShop] download"));
        });
        connect(card, &SkillShopCard::uninstallRequested, this, [this](const SkillShopItem &item) {
            content::startDetached(confirmUninstall(item), QStringLiteral("[SkillShop] uninstall"));
        });
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        card->show();
        if (i < _cards.size()) {
            delete _cards.at(i);
            _cards[i] = card;
        } else {
            _cards << card;
        }
    }
    // New widgets join the end of the focus chain, so the order is set again for the whole grid:
    // refresh button, first card, its action button if it has one, second card and so on.
    QWidget *previous = _refresh;
    for (SkillShopCard *card : _cards) {
        setTabOrder(previous, card);
        previous = card;
        if (QWidget *action = card->actionButton()) {
            setTabOrder(card, action);
            previous = action;
        }
    }
}

// Divides by the span of a card plus its gap, rounding up. If the span were 300, a width of 300
// would give 1 column, 301 would give 2 and 900 would give 3. A zero or negative width, as in a
// very narrow window, still gives 1, so callers can divide by the result.
int SkillShopBody::columnsFor(int innerWidth)
{
    const int span = SkillShopCard::kMaxWidth + SkillShopCard::kGap;
    return std::max(1, (innerWidth + span - 1) / span);
}

int SkillShopBody::columnCount() const
{
    return columnsFor(_scroll->viewport()->width() - 2 * kMargin);
}

void SkillShopBody::layoutGrid()
{
    if (!_grid)
        return;
    const int inner = _scroll->viewport()->width() - 2 * kMargin;
    const int columns = columnsFor(inner);
    const int gap = SkillShopCard::kGap;
    // The gaps between columns are taken off before dividing. With an inner width of 1000, 3
    // columns and a gap of 10, each card gets 980 / 3 = 326, and the 2 left over pixels stay at
    // the right.
    const int width = std::max(1, (inner - gap * (columns - 1)) / columns);
    for (int i = 0; i < _cards.size(); ++i) {
        const int row = i / columns;
        const int col = i % columns;
        _cards.at(i)->setGeometry(kMargin + col * (width + gap), kMargin + row * (SkillShopCard::kHeight + gap), width,
                                  SkillShopCard::kHeight);
    }
    // Rounds up so that a partly filled row counts: 7 cards in 3 columns make 3 rows. The minimum
    // height is what makes the scroll area scroll; the last row has no gap below it, hence the one
    // subtracted.
    const int rows = (int(_cards.size()) + columns - 1) / columns;
    _grid->setMinimumHeight(rows == 0 ? 0 : 2 * kMargin + rows * (SkillShopCard::kHeight + gap) - gap);
}

// The resize is observed, not consumed: the event still goes on to the base class.
bool SkillShopBody::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _grid && event->type() == QEvent::Resize)
        layoutGrid();
    return ui_kit::MvcView<SkillShopController>::eventFilter(watched, event);
}

// show() takes the item by value, so its detached task does not depend on the card's reference
// after this returns.
void SkillShopBody::openDetail(const SkillShopItem &item)
{
    content::startDetached(SkillDetailDialog::show(this, item, controller()), QStringLiteral("[SkillShop] detail"));
}

// The item is a copy because the coroutine is suspended while the question is open, and a rebuild
// may delete the card that sent it in the meantime.
QCoro::Task<void> SkillShopBody::confirmUninstall(SkillShopItem item)
{
    QPointer<SkillShopBody> self(this);
    const auto answer = co_await DesktopConfirmDialog::show(
        this, SkillDetailDialog::kConfirmTitle, SkillDetailDialog::uninstallMessage(item.name),
        SkillShopCard::kUninstall, SkillDetailDialog::kCancel, true);
    // The body may have been destroyed during the wait, so this is checked before controller() is
    // used. A dialog that ends without an answer counts as a refusal.
    if (!self || !answer.value_or(false))
        co_return;
    co_await controller()->uninstallSkill(item);
}

} // namespace tavrio
