/*
 * Shows the controller's tags as a grid of cards below a toolbar and a search field, either as a
 * routed page or inside a dialog. Searching, sorting and deleting go to the controller; rebuild()
 * then reads its state back into the count, the sort button, the stack page in front and the
 * cards. build() makes the widgets and ends with a first rebuild(), which returns at once as long
 * as there is no stack. Cards are replaced only when their keys differ, while their positions are
 * worked out again on each rebuild and each resize of the grid.
 */
#include "app/view/desktop/tag/tag_manage_page_desktop.h"

#include "app/route/page_registry.h"
#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/tag/tag_card.h"
#include "app/view/desktop/tag/tag_edit_dialog.h"
#include "app/widgets/app/placeholder_page.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_empty_state.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/desktop/desktop_toolbar.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrio {

namespace {

// The primary action with a plus sign in front of its text.
class PlusButton final : public DesktopPressable
{
public:
    PlusButton(const QString &text, QWidget *parent) : DesktopPressable(text, parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFont(DesktopLayoutTokens::current().font(13, QFont::DemiBold));
    }
    // 18 for the glyph, 6 between glyph and text, 28 shared by the two sides. A text 52 wide gives
    // 104, and paintEvent() then puts the glyph at (104 - 76) / 2 = 14. Both methods spell out the
    // 18 and the 6, so they have to change together.
    QSize sizeHint() const override { return {QFontMetrics(font()).horizontalAdvance(text()) + 18 + 6 + 28, 34}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &t = DesktopLayoutTokens::current();
        const ButtonStyle style = t.primaryButtonStyle();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ControlState state = controlState();
        paintButtonBox(p, QRectF(rect()), style, state);
        const QColor fg = buttonForeground(style, state, t.onPrimaryColor());
        const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
        const int left = (width() - (18 + 6 + textWidth)) / 2;
        desktop_kit::drawGlyph(p, QRectF(left, (height() - 18) / 2.0, 18, 18), QStringLiteral("add"), 18, fg);
        p.setPen(fg);
        p.setFont(font());
        p.drawText(QRect(left + 18 + 6, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

// Joins the tag's uuid, name and colour with its two counts, so that rebuildCards() can tell
// whether a card would differ. The separator keeps neighbours apart: counts of 1 and 12 would
// otherwise read the same as 11 and 2. A change in a tag field that is not part of the key does
// not lead to a new card.
QString cardKey(const local_store::ZoltTag &tag, std::pair<qint64, qint64> counts)
{
    return tag.uuid + QChar(0x1f) + tag.name + QChar(0x1f) + tag.color.value_or(QString()) + QChar(0x1f)
           + QString::number(counts.first) + QChar(0x1f) + QString::number(counts.second);
}

} // namespace

TagManagePageDesktop::TagManagePageDesktop(TagManageController *controller, QWidget *parent)
    : ui_kit::MvcView<TagManageController>(controller, {}, parent)
{
    setAccessibleName(kTitle);
    // The controller holds the callback and may call it when the page is gone. The guarded pointer
    // turns that case into a plain "no" instead of a call on a deleted page.
    QPointer<TagManagePageDesktop> self(this);
    controller->confirmDelete = [self](const local_store::ZoltTag &tag) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        co_return co_await self->confirmDelete(tag);
    };
    initialize();
}

QString TagManagePageDesktop::deleteMessage(const QString &name)
{
    return QStringLiteral("确定要删除标签\"") + name
           + QStringLiteral("\"吗？\n\n删除后，该标签将从所有关联的任务和笔记中移除。");
}

void TagManagePageDesktop::build()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 12);
    column->setSpacing(10);

    // The sort button is deleted and made anew when the order changes. The toolbar is given this
    // holder instead, which stays the same, so the swap does not touch the toolbar.
    _sortHolder = new QWidget(this);
    auto *sortRow = new QHBoxLayout(_sortHolder);
    sortRow->setContentsMargins(0, 0, 0, 0);
    _new = new PlusButton(kNewTag, this);
    connect(_new, &QAbstractButton::clicked, this, &TagManagePageDesktop::openCreate);
    DesktopToolbar::Options bar;
    bar.title = kAllTags;
    bar.subtitle = QStringLiteral("0") + kCountSuffix;
    bar.actions = {_sortHolder, _new};
    bar.height = 52;
    _toolbar = new DesktopToolbar(bar, DesktopToolbarStyle::fromTokens(t), this);
    column->addWidget(_toolbar);
    // Comes after _new is made, because the tab order set in there runs from the sort button to
    // _new.
    rebuildSortButton();

    DesktopSidebarSearchField::Options search;
    search.hintText = kSearchHint;
    search.onChanged = [this](const QString &text) { controller()->onSearch(text); };
    // The lambda reads _search when it runs, so it can be written before the field exists.
    // onSearch() is called here directly, which resets the filter whether or not clearing the
    // field reports a change of its own.
    search.onClear = [this] {
        _search->controller()->clear();
        controller()->onSearch(QString());
    };
    _search = new DesktopSidebarSearchField(search, DesktopSearchFieldStyle::fromTokens(t, true), this);
    _search->controller()->setAccessibleName(kSearchHint);
    column->addWidget(_search);

    _stack = new QStackedWidget(this);
    _progressPage = new QWidget(_stack);
    auto *progressColumn = new QVBoxLayout(_progressPage);
    progressColumn->addWidget(new ProgressRing(_progressPage), 0, Qt::AlignCenter);
    _stack->addWidget(_progressPage);
    _emptyPage = new QWidget(_stack);
    auto *emptyColumn = new QVBoxLayout(_emptyPage);
    _empty = new DesktopEmptyState(
        {QStringLiteral("local_offer"), kEmpty, kEmptyHint, nullptr, QMargins(24, 24, 24, 24)},
        DesktopEmptyStateStyle::fromTokens(t), _emptyPage);
    emptyColumn->addWidget(_empty, 1);
    _stack->addWidget(_emptyPage);
    _scroll = new QScrollArea(_stack);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _grid = new QWidget;
    // The cards have no layout and are placed by hand. The scroll area resizes the grid along with
    // its viewport, and the filter answers that resize with layoutGrid().
    _grid->installEventFilter(this);
    _scroll->setWidget(_grid);
    // setWidget turns the fill on; the dialog's own surface shows through.
    _grid->setAutoFillBackground(false);
    _stack->addWidget(_scroll);
    column->addWidget(_stack, 1);
    rebuild();
}

void TagManagePageDesktop::rebuildSortButton()
{
    const bool byUsage = controller()->sortByUsage();
    // The test for _sort matters on the first call: _sortShownByUsage starts as true, so a page
    // sorted by usage would otherwise return here without ever getting a button.
    if (_sort && _sortShownByUsage == byUsage)
        return;
    // Has to be read before the delete, since the focus goes away with the old button; it is
    // handed to the new one at the end.
    const bool hadFocus = _sort && _sort->hasFocus();
    delete _sort;
    _sortShownByUsage = byUsage;
    const auto &t = DesktopLayoutTokens::current();
    _sort = new DesktopIconButton(byUsage ? QStringLiteral("sort") : QStringLiteral("sort_by_alpha"), 20,
                                  t.iconButtonStyle(), byUsage ? kSortByUsage : kSortByName, _sortHolder);
    _sort->setFixedSize(34, 34);
    _sortHolder->layout()->addWidget(_sort);
    connect(_sort, &QAbstractButton::clicked, this,
            [this] { content::startDetached(controller()->toggleSort(), QStringLiteral("[TagManagePage] sort")); });
    // A new widget joins the focus chain at its end, so the replaced button would be reached after
    // _new and the cards without this.
    setTabOrder(_sort, _new);
    if (hadFocus)
        _sort->setFocus();
}

bool TagManagePageDesktop::showsProgress() const
{
    return _stack && _stack->currentWidget() == _progressPage;
}

void TagManagePageDesktop::rebuild()
{
    if (!_stack)
        return;
    const auto *c = controller();
    rebuildSortButton();
    _toolbar->subtitleText()->setText(QString::number(c->filteredTags().size()) + kCountSuffix);
    // Loading is tested before emptiness, so a list that has not arrived yet shows progress and
    // not the "no tags" text. An empty list is then worded by cause: a keyword that matches
    // nothing, or no tags at all.
    if (c->isLoading()) {
        _stack->setCurrentWidget(_progressPage);
    } else if (c->filteredTags().isEmpty()) {
        const bool searching = !c->searchKeyword().isEmpty();
        _empty->titleText()->setText(searching ? kNoMatch : kEmpty);
        _empty->subtitleText()->setText(searching ? kNoMatchHint : kEmptyHint);
        _stack->setCurrentWidget(_emptyPage);
    } else {
        _stack->setCurrentWidget(_scroll);
    }
    rebuildCards();
    layoutGrid();
}

void TagManagePageDesktop::rebuildCards()
{
    const auto *c = controller();
    QStringList keys;
    for (const auto &tag : c->filteredTags())
        keys << cardKey(tag, c->taskAndNoteCount(tag.name));
    // The lists are compared in order, so a new sort order counts as a change too. When nothing
    // differs the cards stay, and with them their focus.
    if (keys == _shownKeys)
        return;
    qDeleteAll(_cards);
    _cards.clear();
    // The tab order is chained by hand from the search field: for tags A and B it runs search, A,
    // A's menu button, B, B's menu button.
    QWidget *previous = _search->controller();
    for (const auto &tag : c->filteredTags()) {
        const auto [tasks, notes] = c->taskAndNoteCount(tag.name);
        auto *card = new TagCard(tag, tasks, notes, _grid);
        connect(card, &TagCard::editRequested, this, &TagManagePageDesktop::openEdit);
        connect(card, &TagCard::deleteRequested, this, [this](const local_store::ZoltTag &tag) {
            content::startDetached(controller()->onDeleteTag(tag), QStringLiteral("[TagManagePage] delete"));
        });
        // The list may load again while the menu is open: the choice is for this tag, as it is then.
        card->setMenuChoice([self = QPointer<TagManagePageDesktop>(this), uuid = tag.uuid](const QString &value) {
            if (!self)
                return;
            // Looks in all tags and not in the filtered ones, so a search that hides the tag in
            // the meantime does not swallow the choice. A tag that is no longer there ends it
            // quietly.
            const auto &tags = self->controller()->allTags();
            const auto now = std::find_if(tags.begin(), tags.end(), [&](const auto &t) { return t.uuid == uuid; });
            if (now == tags.end())
                return;
            if (value == QLatin1String("edit"))
                self->openEdit(*now);
            else if (value == QLatin1String("delete"))
                content::startDetached(self->controller()->onDeleteTag(*now), QStringLiteral("[TagManagePage] delete"));
        });
        // The grid has no layout that would show a child added later, so a card made while the
        // page is visible needs this call.
        card->show();
        setTabOrder(previous, card);
        setTabOrder(card, card->menuButton());
        previous = card->menuButton();
        _cards << card;
    }
    _shownKeys = keys;
}

void TagManagePageDesktop::layoutGrid()
{
    if (!_grid)
        return;
    const int width = _scroll->viewport()->width();
    // Integer form of rounding width / (kMaxWidth + kSpacing) up, and at least one. A width of
    // exactly kMaxWidth + kSpacing gives one column, one pixel more gives two.
    const int columns = std::max(1, (width + kSpacing + TagCard::kMaxWidth - 1) / (TagCard::kMaxWidth + kSpacing));
    // The cap is for widths just above kMaxWidth, which still get a single column: the card stays
    // at its maximum and the rest of the row is left free.
    const int cardWidth = std::min(TagCard::kMaxWidth, (width - kSpacing * (columns - 1)) / columns);
    for (int i = 0; i < _cards.size(); ++i) {
        const int row = i / columns;
        const int col = i % columns;
        _cards.at(i)->setGeometry(col * (cardWidth + kSpacing), row * (TagCard::kHeight + kSpacing), cardWidth,
                                  TagCard::kHeight);
    }
    // Rounds up, so 7 cards in 3 columns take (7 + 2) / 3 = 3 rows. The height leaves out the gap
    // below the last row; with no rows that sum would be negative, hence the separate zero. The
    // minimum height is what makes the scroll area scroll.
    const int rows = (int(_cards.size()) + columns - 1) / columns;
    _grid->setMinimumHeight(rows == 0 ? 0 : rows * (TagCard::kHeight + kSpacing) - kSpacing);
}

bool TagManagePageDesktop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _grid && event->type() == QEvent::Resize)
        layoutGrid();
    return ui_kit::MvcView<TagManageController>::eventFilter(watched, event);
}

void TagManagePageDesktop::openCreate()
{
    // Puts the controller into its create state before the dialog is given that controller;
    // openEdit() keeps the same order with beginEdit().
    controller()->beginCreate();
    content::startDetached(TagEditDialog::show(this, controller(), false), QStringLiteral("[TagManagePage] create"));
}

void TagManagePageDesktop::openEdit(const local_store::ZoltTag &tag)
{
    // The dialog opens on the tag as stored now; one deleted meanwhile opens none.
    content::startDetached(
        [](QPointer<TagManagePageDesktop> self, QString uuid) -> QCoro::Task<void> {
            // The page and the uuid are passed as parameters, which live in the coroutine's frame.
            // Captures would belong to the temporary lambda and be gone after the first
            // suspension. The page can also be closed during this wait, so self is tested again
            // before it is used.
            const auto stored = co_await self->controller()->storedTag(uuid);
            if (!self || !stored)
                co_return;
            self->controller()->beginEdit(*stored);
            co_await TagEditDialog::show(self, self->controller(), true);
        }(this, tag.uuid),
        QStringLiteral("[TagManagePage] edit"));
}

QCoro::Task<bool> TagManagePageDesktop::confirmDelete(const local_store::ZoltTag &tag)
{
    // The dialog may return no answer at all, and that counts as a refusal.
    const auto answer = co_await DesktopConfirmDialog::show(this, kConfirmTitle, deleteMessage(tag.name), kDelete,
                                                            kCancel, true);
    co_return answer.value_or(false);
}

void TagManagePageDesktop::registerPage()
{
    PageRegistry::registerPage(
        QStringLiteral("TagManagePageDesktop"),
        [](const RouteState &state, const RouteInputs &, const RouteEntry &entry) -> QWidget * {
            // As a route the page sits in the desktop frame, its app bar titled by the route.
            auto *holder = new QWidget;
            auto *layout = new QVBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *page = new TagManagePageDesktop(new TagManageController);
            layout->addWidget(PlaceholderPage::framed(page, state.path, entry.frameTitle, holder));
            return holder;
        },
        [](QWidget *holder, const RouteState &, const RouteInputs &, const RouteEntry &) {
        // A rebuild brings a new controller, which carries on the old one's state.
        auto *view = qobject_cast<TagManagePageDesktop *>(holder);
        // The holder made by the builder above is a plain QWidget, so the cast gives null and the
        // page is searched for among its descendants. The cast covers a holder that is itself the
        // page.
        if (!view)
            view = holder->findChild<TagManagePageDesktop *>();
        if (view)
            view->replaceController(new TagManageController);
        });
}

// Only puts the parts together, page into frame and frame into host; show() is what opens the
// result and waits for it.
DesktopDialogHost *TagManagePageDesktop::createHost(QWidget *context)
{
    auto *page = new TagManagePageDesktop(new TagManageController);
    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.icon = QStringLiteral("label");
    options.contentPadding = QMargins(0, 0, 0, 0);
    QWidget *window = context ? context->window() : nullptr;
    // Leaves a margin of 64 by 48 within the window, or starts from 960 by 700 without one. A
    // window of 1280 by 800 leaves 1216 by 752, which the limits below turn into 1200 by 700; one
    // of 1000 by 600 gives 936 by 552.
    const QSize room = window ? window->size() - QSize(64, 48) : QSize(960, 700);
    options.width = std::clamp(room.width(), 760, 1200);
    options.height = std::min(room.height(), 700);
    auto *frame = new DesktopDialogFrame(page, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

QCoro::Task<void> TagManagePageDesktop::show(QWidget *context)
{
    co_await showDesktopDialog(createHost(context));
}

} // namespace tavrio
