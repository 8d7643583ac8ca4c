/*
 * Shows the controller's link sets as cards in a dialog and turns clicks into controller calls.
 * build creates the widgets and ends in rebuild, which copies the controller's state into the
 * search field, quick button, page stack, cards and footer. Cards are reused by key in
 * rebuildCards and positioned by layoutGrid, which also runs when the grid is resized. Editing and
 * deleting run as detached coroutines that open a dialog and, once saved or confirmed, have the
 * controller reload. createHost wraps the view in a dialog frame and routes a pick through the
 * host's dismissal.
 */
#include "app/view/desktop/search/link_set_list/zolt_link_set_view.h"

#include "app/service/content/content_support.h"
#include "app/service/link/zolt_link_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/search/link_set_list/create_edit_zolt_link_set_dialog.h"
#include "app/view/desktop/search/link_set_list/zolt_link_set_card.h"
#include "app/view/desktop/search/link_set_list/zolt_link_set_grid_layout.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_empty_state.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrio {

namespace {

// What a card shows of its set; a changed key makes the card anew.
QString cardKey(const cloud_client::ZoltLinkSet &set)
{
    // The separator keeps neighbouring fields apart, so title "ab" with description "c" differs
    // from "a" with "bc". A missing description gets a mark of its own and differs from an empty
    // one, while a missing title counts as empty.
    return set.uuid.toString() + QChar(0x1f) + set.title.value_or(QString()) + QChar(0x1f)
           + set.description.value_or(QStringLiteral("\x01")) + QChar(0x1f) + QString::number(set.linkCount);
}

} // namespace

ZoltLinkSetView::ZoltLinkSetView(ZoltLinkSetController *controller, PickCallback onPick, QWidget *parent)
    : ui_kit::MvcView<ZoltLinkSetController>(controller, {}, parent), _onPick(std::move(onPick))
{
    initialize();
}

QString ZoltLinkSetView::deleteMessage(const cloud_client::ZoltLinkSet &set)
{
    return QStringLiteral("确定要删除澜序链 \"") + set.title.value_or(QString())
           + QStringLiteral("\" 吗？此操作不可撤销。");
}

void ZoltLinkSetView::build()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildSearchRow());

    _quickCreate = new StyledPushButton(QString(), t.secondaryButtonStyle(), this);
    _quickCreate->setIcon(QIcon());
    auto *quickRow = new QHBoxLayout;
    quickRow->setContentsMargins(12, 0, 12, 4);
    quickRow->addWidget(_quickCreate);
    quickRow->addStretch(1);
    column->addLayout(quickRow);
    connect(_quickCreate, &QPushButton::clicked, this, [this] {
        content::startDetached(controller()->createLinkSetWithTitle(),
                               QStringLiteral("[ZoltLinkSetView] quick create"));
    });

    _stack = new QStackedWidget(this);
    _emptyPage = new QWidget(_stack);
    auto *emptyColumn = new QVBoxLayout(_emptyPage);
    _empty = new DesktopEmptyState({QStringLiteral("link"), kEmpty, {}, nullptr, QMargins(24, 24, 24, 24)},
                                   DesktopEmptyStateStyle::fromTokens(t), _emptyPage);
    emptyColumn->addWidget(_empty, 1);
    _stack->addWidget(_emptyPage);

    _scroll = new QScrollArea(_stack);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _grid = new QWidget;
    // The grid has no layout of its own; its resize events drive layoutGrid through eventFilter.
    _grid->installEventFilter(this);
    _scroll->setWidget(_grid);
    // setWidget turns the fill on; the dialog's own surface shows through.
    _grid->setAutoFillBackground(false);
    _stack->addWidget(_scroll);

    // A child of the grid placed by hand below the last row, so it scrolls with the cards.
    _footer = new QWidget(_grid);
    _footer->setFixedHeight(kFooterHeight);
    auto *footerRow = new QHBoxLayout(_footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    _retry = new StyledPushButton(kRetry, t.secondaryButtonStyle(), _footer);
    _spinner = new ProgressRing(_footer);
    _spinner->setFixedSize(22, 22);
    auto *noMore = new QLabel(kNoMore, _footer);
    noMore->setFont(t.font(12));
    QPalette pal = noMore->palette();
    pal.setColor(QPalette::WindowText, t.neutralFaintColor());
    noMore->setPalette(pal);
    _noMore = noMore;
    footerRow->addStretch(1);
    footerRow->addWidget(_retry);
    footerRow->addWidget(_spinner);
    footerRow->addWidget(_noMore);
    footerRow->addStretch(1);
    connect(_retry, &QPushButton::clicked, this, [this] {
        content::startDetached(controller()->retryLoadMore(), QStringLiteral("[ZoltLinkSetView] retry"));
    });

    column->addWidget(_stack, 1);

    QScrollBar *bar = _scroll->verticalScrollBar();
    // Setting the bar from code emits valueChanged too, so a restored offset is also saved and may
    // ask for a further page.
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { controller()->onScrollUpdate(value, bar->maximum()); });
    connect(controller(), &ZoltLinkSetController::scrollRestoreRequested, this, [this](int offset) {
        QPointer<QScrollArea> scroll(_scroll);
        // The zero timer runs once control is back in the event loop, which gives pending layout a
        // chance to extend the scroll range; setValue clamps to the range it finds.
        QTimer::singleShot(0, this, [scroll, offset] {
            if (scroll)
                scroll->verticalScrollBar()->setValue(offset);
        });
    });
    // Fills the new widgets from the controller's present state, without waiting for its first
    // change.
    rebuild();
}

QWidget *ZoltLinkSetView::buildSearchRow()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 12, 12, 8);
    layout->setSpacing(8);
    DesktopSidebarSearchField::Options options;
    options.hintText = kSearchHint;
    options.onChanged = [this](const QString &text) { controller()->setSearchText(text); };
    options.onClear = [this] {
        // Emptying the field may already report the change; setSearchText ignores a text it has,
        // so the second call costs no second load.
        _search->controller()->clear();
        controller()->setSearchText(QString());
    };
    options.autofocus = true;
    _search = new DesktopSidebarSearchField(options, DesktopSearchFieldStyle::fromTokens(t, true), row);
    _search->controller()->setAccessibleName(kSearchHint);
    layout->addWidget(_search, 1);
    auto *create = new DesktopIconButton(QStringLiteral("add"), 20, t.iconButtonStyle(), kCreate, row);
    create->setFixedSize(34, 34);
    connect(create, &QAbstractButton::clicked, this, &ZoltLinkSetView::openCreate);
    _create = create;
    layout->addWidget(create);
    return row;
}

void ZoltLinkSetView::rebuild()
{
    if (!_stack)
        return;
    const auto *c = controller();
    // Quick creation empties the text in the controller; the field follows.
    if (_search->controller()->text() != c->searchText())
        _search->controller()->setText(c->searchText());
    const bool searching = !c->searchText().isEmpty();
    _quickCreate->setVisible(searching);
    const QString quickText = kQuickCreatePrefix + QLatin1Char('"') + c->searchText() + QLatin1Char('"');
    _quickCreate->setText(quickText);
    _quickCreate->setAccessibleName(quickText);

    const auto &state = c->loadMoreState();
    // A failed page keeps the scroll page up even without sets, since the retry button sits in its
    // footer.
    const bool empty = c->linkSets().isEmpty() && !state.loading && !state.failed;
    if (empty) {
        _empty->titleText()->setText(searching ? kNoResult : kEmpty);
        _stack->setCurrentWidget(_emptyPage);
    } else {
        _stack->setCurrentWidget(_scroll);
    }
    rebuildCards();
    // At most one of the three shows: failure comes before loading, and loading before the end of
    // the list.
    _retry->setVisible(state.failed);
    _spinner->setVisible(!state.failed && state.loading);
    _noMore->setVisible(!state.failed && !state.loading && state.noMore);
    layoutGrid();
}

QString ZoltLinkSetView::footerText() const
{
    // isHidden tells the state set by rebuild; isVisible would also be false while a parent is not
    // shown.
    if (_retry && !_retry->isHidden())
        return kRetry;
    if (_noMore && !_noMore->isHidden())
        return kNoMore;
    return {};
}

void ZoltLinkSetView::rebuildCards()
{
    const auto &sets = controller()->linkSets();
    QStringList keys;
    keys.reserve(sets.size());
    for (const auto &set : sets)
        keys << cardKey(set);
    // Equal keys in equal order mean equal cards, so widgets, focus and tab order stay untouched.
    if (keys == _shownKeys)
        return;
    // Cards of sets still shown unchanged stay, so a further page only adds.
    QHash<QString, ZoltLinkSetCard *> kept;
    // _cards and _shownKeys run in parallel: entry i of one belongs to entry i of the other.
    for (int i = 0; i < _cards.size(); ++i)
        kept.insert(_shownKeys.value(i), _cards.at(i));
    QList<ZoltLinkSetCard *> cards;
    cards.reserve(sets.size());
    for (int i = 0; i < sets.size(); ++i) {
        // take removes the card from kept, so what is left after the loop belongs to sets no
        // longer shown. With no match it returns null and a new card is made.
        if (auto *card = kept.take(keys.at(i))) {
            cards << card;
            continue;
        }
        auto *card = new ZoltLinkSetCard(sets.at(i), _grid);
        connect(card, &ZoltLinkSetCard::picked, this, [this](const cloud_client::ZoltLinkSet &set) {
            if (_onPick)
                _onPick(set);
        });
        connect(card, &ZoltLinkSetCard::editRequested, this, &ZoltLinkSetView::openEdit);
        connect(card, &ZoltLinkSetCard::deleteRequested, this, &ZoltLinkSetView::confirmDelete);
        // A rename builds the card anew, maybe while its menu is open: the choice is for this set, as it is then.
        card->setMenuChoice([self = QPointer<ZoltLinkSetView>(this), uuid = sets.at(i).uuid](const QString &value) {
            if (!self)
                return;
            // Looked up by uuid in the current list, not taken from the card's copy; a set no
            // longer listed leads to no action.
            for (const auto &set : self->controller()->linkSets()) {
                if (set.uuid != uuid)
                    continue;
                if (value == QLatin1String("edit"))
                    self->openEdit(set);
                else if (value == QLatin1String("delete"))
                    self->confirmDelete(set);
                return;
            }
        });
        // A child added to a parent already visible stays hidden until shown.
        card->show();
        cards << card;
    }
    // Deletion waits for the event loop, as a card may be dropped while one of its own handlers is
    // on the call stack.
    for (auto *gone : std::as_const(kept))
        gone->deleteLater();
    _cards = cards;
    _shownKeys = keys;
    // Tab goes through the cards in list order.
    QWidget *previous = _create;
    for (auto *card : std::as_const(_cards)) {
        // The order for two cards: create button, card 1, its menu button, card 2, its menu
        // button.
        setTabOrder(previous, card);
        setTabOrder(card, card->menuButton());
        previous = card->menuButton();
    }
}

void ZoltLinkSetView::layoutGrid()
{
    if (!_grid)
        return;
    const int width = _scroll->viewport()->width();
    const auto grid = ZoltLinkSetGridLayout::forWidth(width);
    const auto boxes = grid.place(width, int(_cards.size()));
    for (int i = 0; i < _cards.size(); ++i)
        _cards.at(i)->setGeometry(boxes.at(i));
    const int top = _cards.isEmpty() ? 0 : grid.height(width, int(_cards.size()));
    _footer->setGeometry(0, top, width, kFooterHeight);
    // With a resizable widget the scroll area scrolls once this minimum exceeds the viewport. Four
    // cards at width 700 take 2 rows of 128: top is 12 + 2 * 140 = 292, and 48 for the footer
    // makes 340.
    _grid->setMinimumHeight(top + kFooterHeight);
}

bool ZoltLinkSetView::eventFilter(QObject *watched, QEvent *event)
{
    // The minimum height set by layoutGrid can resize the grid again; the next pass computes the
    // same values for the same width, so this settles.
    if (watched == _grid && event->type() == QEvent::Resize)
        layoutGrid();
    return ui_kit::MvcView<ZoltLinkSetController>::eventFilter(watched, event);
}

void ZoltLinkSetView::openCreate()
{
    content::startDetached(runCreate(std::nullopt), QStringLiteral("[ZoltLinkSetView] create"));
}

void ZoltLinkSetView::openEdit(const cloud_client::ZoltLinkSet &set)
{
    content::startDetached(runCreate(set), QStringLiteral("[ZoltLinkSetView] edit"));
}

// set is taken by value, so the coroutine owns its copy while the list it came from may be
// reloaded during the waits. An empty set means creation and skips the stored lookup.
QCoro::Task<void> ZoltLinkSetView::runCreate(std::optional<cloud_client::ZoltLinkSet> set)
{
    QPointer<ZoltLinkSetView> self(this);
    if (set) {
        // The dialog edits the set as stored now; one deleted meanwhile opens none.
        const QString uuid = set->uuid.toString();
        set = co_await ZoltLinkServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId()).queryLinkSet(uuid);
        if (!self)
            co_return;
        if (!set) {
            Toast::show(this, kGone);
            co_await controller()->refresh();
            co_return;
        }
    }
    const bool saved = co_await CreateEditZoltLinkSetDialog::show(this, std::move(set));
    if (self && saved)
        co_await self->controller()->refresh();
}

void ZoltLinkSetView::confirmDelete(const cloud_client::ZoltLinkSet &set)
{
    content::startDetached(runDelete(set), QStringLiteral("[ZoltLinkSetView] delete"));
}

QCoro::Task<void> ZoltLinkSetView::runDelete(cloud_client::ZoltLinkSet set)
{
    QPointer<ZoltLinkSetView> self(this);
    const auto answer = co_await DesktopConfirmDialog::show(this, kConfirmTitle, deleteMessage(set), kDelete, kCancel,
                                                            true);
    // No answer counts as a refusal. deleteLinkSet reloads the list itself, so no refresh follows
    // here.
    if (self && answer.value_or(false))
        co_await self->controller()->deleteLinkSet(std::move(set));
}

DesktopDialogHost *ZoltLinkSetView::createHost(QWidget *context, PickCallback onPick)
{
    // Starts without a pick callback, because the final one needs the host, which is made further
    // down from the frame around this view.
    auto *view = new ZoltLinkSetView(new ZoltLinkSetController, {});
    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.icon = QStringLiteral("link");
    options.contentPadding = QMargins(0, 0, 0, 0);
    QWidget *window = context ? context->window() : nullptr;
    // A 900 by 700 window leaves 836 by 636, which becomes 800 by 636 after the clamps; without a
    // window the maximum size applies.
    const QSize room = window ? window->size() - QSize(64, 64) : QSize(kMaxWidth, kMaxHeight);
    options.width = std::clamp(room.width(), 360, kMaxWidth);
    options.height = std::clamp(room.height(), 320, kMaxHeight);
    auto *frame = new DesktopDialogFrame(view, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    // 32 on each side adds up to the 64 taken off the window above.
    if (auto *layout = host->layout())
        layout->setContentsMargins(32, 32, 32, 32);
    QPointer<DesktopDialogHost> guard(host);
    connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    // The pick closes the dialog first and reaches the caller after it.
    view->_onPick = [guard, onPick = std::move(onPick)](const cloud_client::ZoltLinkSet &set) {
        if (!guard)
            return;
        guard->dismiss();
        if (onPick)
            onPick(set);
    };
    return host;
}

QCoro::Task<void> ZoltLinkSetView::show(QWidget *context, PickCallback onPick)
{
    co_await showDesktopDialog(createHost(context, std::move(onPick)));
}

} // namespace tavrio
