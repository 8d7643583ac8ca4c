/*
 * Shows a space's notes as a column of cards under a search field and a row of filter buttons.
 * Search, create, filter and sort actions start detached coroutines on the controller, and its
 * changed signal leads back to rebuild, which makes the filter buttons anew but keeps the cards by
 * note uuid. A changed card order is announced to accessibility tools one event-loop turn later,
 * and a stored scroll offset is applied step by step as the list's range grows. Menu and dialog
 * callbacks may run after the view is gone, so they hold it in a QPointer and test it first.
 */
#include "app/view/desktop/note/note_sidebar_view.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/note/note_card.h"
#include "app/view/desktop/note/note_card_controller.h"
#include "app/view/desktop/note/note_sidebar_controller.h"
#include "app/view/desktop/note/note_sidebar_tool_button.h"
#include "app/view/desktop/note/tag_filter_panel.h"
#include "app/widgets/date_picker/date_calendar.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/key_hold.h"
#include "ui_kit/popup/popup_window.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Keys typed while a new note is made and opened wait for it; made nowhere,
// they go back to where they were typed.
QCoro::Task<void> createThenSettle(QCoro::Task<void> create, QPointer<ui_kit::KeyHold> hold)
{
    // The guard settles the hold on every way out of the coroutine, an exception from create
    // included. The hold is a QPointer because its widget side may have been destroyed during the
    // wait.
    const auto settle = qScopeGuard([hold] {
        if (hold)
            hold->settle();
    });
    co_await std::move(create);
}

QIcon glyph(const QString &name, const QColor &colour)
{
    QPixmap pixmap(36, 36);
    // A new QPixmap starts with undefined pixels, and the glyph covers just its own shape.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    desktop_kit::drawGlyph(p, QRectF(pixmap.rect()), name, 36, colour);
    return QIcon(pixmap);
}

// The base options of all four menus; showCreateMenu replaces the alignment and showTagFilterPopup
// the item padding.
ui_kit::DropMenuOptions belowLeft(double width, double itemHeight)
{
    ui_kit::DropMenuOptions options;
    options.width = width;
    options.itemHeight = itemHeight;
    options.alignment = ui_kit::Alignment::bottomLeft();
    options.offset = QPointF(0, 4);
    return options;
}

} // namespace

// Builds the fixed widgets first, because rebuild needs the filter row, the list with its layout,
// the scroll area and the empty label. Signals are connected and the controller started after
// that. The controller is kept as a raw pointer and used without a test, so it must live as long
// as the view can still rebuild.
NoteSidebarView::NoteSidebarView(NoteSidebarController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    setAccessibleName(QStringLiteral("笔记列表"));
    const auto &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(8, 8, 8, 4);
    headerColumn->setSpacing(6);
    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    DesktopSidebarSearchField::Options search;
    search.hintText = kSearchHint;
    QPointer<NoteSidebarController> guard(controller);
    search.onChanged = [guard](const QString &text) {
        if (guard)
            content::startDetached(guard->searchNotes(text), QStringLiteral("搜索笔记失败"));
    };
    // Emptying the text searches again with no keyword through onChanged.
    search.onClear = [this] {
        if (_search)
            _search->controller()->clear();
    };
    _search = new DesktopSidebarSearchField(search, DesktopSearchFieldStyle::fromTokens(t, true), header);
    _search->setAccessibleName(kSearchHint);
    _search->setFixedHeight(30);
    // The keyword lives in the service and outlasts the view, so a new view shows the search its
    // list already answers to.
    _search->controller()->setText(controller->searchKeyword());
    first->addWidget(_search, 1);
    _create = new DesktopIconButton(QStringLiteral("add"), 17, t.iconButtonStyle(true, true), kCreateTip, header);
    _create->setFixedSize(30, 30);
    connect(_create, &QAbstractButton::clicked, this, &NoteSidebarView::showCreateMenu);
    first->addWidget(_create);
    headerColumn->addLayout(first);
    _filterRow = new QWidget(header);
    auto *second = new QHBoxLayout(_filterRow);
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(2);
    headerColumn->addWidget(_filterRow);
    column->addWidget(header);

    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    // A click in the list (a card's buttons) leaves the keyboard in the note;
    // Tab still reaches the list and its cards.
    _scroll->setFocusPolicy(Qt::TabFocus);
    // Made without a parent; setWidget below gives it to the scroll area, which then owns it.
    _list = new QWidget;
    _list->setAutoFillBackground(false);
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(10, 6, 10, 10);
    _listLayout->setSpacing(8);
    // The stretch stays the last item, as cards are inserted at indexes before it. It keeps a
    // short list at the top.
    _listLayout->addStretch(1);
    _scroll->setWidget(_list);
    column->addWidget(_scroll, 1);
    // Has the same stretch as the scroll area; rebuildList shows exactly one of the two, so the
    // shown one fills the pane.
    _empty = new QLabel(this);
    _empty->setAlignment(Qt::AlignCenter);
    column->addWidget(_empty, 1);

    // Connected before onInit, so a change reported while the list loads is not missed. The direct
    // rebuild below draws what is there already, without waiting for a signal.
    connect(controller, &ui_kit::MvcController::changed, this, &NoteSidebarView::rebuild);
    followTheme(this, [this] { rebuild(); });
    controller->onInit();
    rebuild();
    QScrollBar *bar = _scroll->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, &NoteSidebarView::applyPendingOffset);
    // Any other move of the list (a person scrolling it) wins over a place still being restored.
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        // The view's own setValue raises valueChanged too. Without this test, the first attempt
        // cut short by a small range would drop the offset.
        if (!_restoring)
            _pendingOffset.reset();
    });
    QMetaObject::invokeMethod(this, &NoteSidebarView::restoreScrollOffset, Qt::QueuedConnection);
}

// The pointer is good until the next rebuild, which replaces the button, so ask again rather than
// keep it. The same holds for the tag, clear and sort buttons.
QWidget *NoteSidebarView::dateButton() const
{
    return _date;
}

QWidget *NoteSidebarView::tagButton() const
{
    return _tag;
}

// Null while neither a date nor a tag filter is set.
QWidget *NoteSidebarView::clearFiltersButton() const
{
    return _clear;
}

QWidget *NoteSidebarView::sortButton() const
{
    return _sort;
}

// Walks the layout and not the _cards hash, so the cards come in the order shown. The closing
// stretch has no widget, and qobject_cast turns that null into null, so it is passed over.
QList<NoteCard *> NoteSidebarView::cards() const
{
    QList<NoteCard *> found;
    for (int i = 0; i < _listLayout->count(); ++i) {
        if (auto *card = qobject_cast<NoteCard *>(_listLayout->itemAt(i)->widget()))
            found << card;
    }
    return found;
}

// Runs on a change of the controller or the theme. The filter buttons take their label and
// highlight at construction and have no setters, so the row is emptied and filled again, while
// rebuildList updates the cards in place.
void NoteSidebarView::rebuild()
{
    // The cast holds because the constructor gave _filterRow a QHBoxLayout.
    auto *row = static_cast<QHBoxLayout *>(_filterRow->layout());
    while (QLayoutItem *item = row->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Hidden at once: a button waiting for its deletion would still paint under the new one.
            w->hide();
            // Deleted later and not here: if one of these buttons set off the rebuild, its click
            // is still on the call stack.
            w->deleteLater();
        }
        // takeAt hands over the layout item but not the widget in it, so the two are freed
        // separately.
        delete item;
    }
    NoteSidebarController &c = *_controller;
    const bool hasDate = c.selectedDate().has_value();
    const int tagCount = int(c.selectedTags().size());
    _date = new NoteSidebarToolButton(QStringLiteral("calendar_today"), QStringLiteral("按日期筛选"),
                                      c.selectedDateLabel(), hasDate, hasDate ? 62 : 58, _filterRow);
    connect(_date, &QAbstractButton::clicked, this, &NoteSidebarView::showDateMenu);
    row->addWidget(_date);
    // Three chosen tags give the label 3 and the highlight; none gives the plain word and no
    // highlight.
    _tag = new NoteSidebarToolButton(QStringLiteral("sell"), QStringLiteral("标签筛选"),
                                     tagCount ? QString::number(tagCount) : QStringLiteral("标签"), tagCount > 0, 60,
                                     _filterRow);
    connect(_tag, &QAbstractButton::clicked, this, &NoteSidebarView::showTagFilterPopup);
    row->addWidget(_tag);
    row->addStretch(1);
    // The old button is already on its way to deletion, so the pointer must not keep it when no
    // filter is left.
    _clear = nullptr;
    if (hasDate || tagCount) {
        _clear = new NoteSidebarToolButton(QStringLiteral("filter_alt_off"), QStringLiteral("清空筛选"), QString(),
                                           false, 30, _filterRow);
        QPointer<NoteSidebarController> guard(_controller);
        connect(_clear, &QAbstractButton::clicked, this, [guard] {
            if (guard)
                content::startDetached(guard->clearFilters(), QStringLiteral("清空筛选失败"));
        });
        row->addWidget(_clear);
    }
    _sort = new NoteSidebarToolButton(QStringLiteral("sort"), QStringLiteral("排序笔记"), c.sortLabel(), false, 0,
                                      _filterRow);
    connect(_sort, &QAbstractButton::clicked, this, &NoteSidebarView::showSortMenu);
    row->addWidget(_sort);
    rebuildList();
    update();
}

// Brings the cards in line with the controller's list: it collects the listed uuids, drops cards
// that are no longer among them, then walks the notes in order, updating or making each card and
// moving those out of place. One uuid stands for one card, so the walk relies on a uuid occurring
// once in the list.
void NoteSidebarView::rebuildList()
{
    const auto &t = DesktopLayoutTokens::current();
    NoteSidebarController &c = *_controller;
    const auto notes = c.noteList();
    // An empty optional tells a card that no search is on, as distinct from any keyword text.
    const std::optional<QString> keyword = c.isSearchMode() ? std::optional<QString>(c.searchKeyword()) : std::nullopt;
    QSet<QString> listed;
    bool reordered = false;
    for (const auto &note : notes)
        listed.insert(note.uuid.toString());
    for (auto it = _cards.begin(); it != _cards.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        // Taken out of the layout now, because deletion waits for the event loop and a leftover
        // item would shift the indexes compared below.
        _listLayout->removeWidget(*it);
        (*it)->hide();
        (*it)->deleteLater();
        // erase returns the next position, which is why the loop header has no increment.
        it = _cards.erase(it);
        // A removal counts as a reorder too, since the cards after it move up.
        reordered = true;
    }
    // Cards stay across builds, so a card whose note did not change is neither
    // built nor laid out again, and the list keeps its height and its place.
    QPointer<NoteSidebarView> self(this);
    int index = 0;
    for (const auto &note : notes) {
        const QString uuid = note.uuid.toString();
        // Called even when the card exists: this is where the fresh note is passed on, while
        // setListState gets just the keyword and the current mark.
        NoteCardController *controller = c.getOrCreateNoteCardController(note);
        NoteCard *card = _cards.value(uuid);
        if (card) {
            card->setListState(keyword, c.isCurrentNote(uuid));
        } else {
            // The callback stores the list's present offset through the controller, where a later
            // view's restoreScrollOffset reads it. It tests self, as the card's navigation may end
            // this view.
            card = new NoteCard(
                controller, keyword, c.isCurrentNote(uuid),
                [self] {
                if (self)
                    self->_controller->saveScrollOffset(self->_scroll->verticalScrollBar()->value());
                },
                _list);
            card->setObjectName(uuid);
            _cards.insert(uuid, card);
        }
        // From A B C to C A B, C goes from 2 to 0 and pushes A and B to 1 and 2, where they match
        // and are left alone. A new card has index -1 and so is inserted here as well.
        if (_listLayout->indexOf(card) != index) {
            _listLayout->removeWidget(card);
            _listLayout->insertWidget(index, card);
            // Assistive tools read the cards in the list's child order, not the
            // layout's: the moved card takes its place there too.
            QLayoutItem *next = _listLayout->itemAt(index + 1);
            // After the last card comes the stretch, which has no widget; raise then puts the card
            // at the end of the child order.
            if (next && next->widget())
                card->stackUnder(next->widget());
            else
                card->raise();
            reordered = true;
        }
        ++index;
    }
    if (reordered)
        announceReorder();
    _empty->setText(c.emptyText());
    // Font and colour are set on each build, so a theme change reaches the label as well.
    _empty->setFont(t.font(13));
    QPalette palette = _empty->palette();
    QColor muted = t.mutedColor();
    muted.setAlphaF(0.78);
    palette.setColor(QPalette::WindowText, muted);
    _empty->setPalette(palette);
    _empty->setVisible(notes.isEmpty());
    _scroll->setVisible(!notes.isEmpty());
}

// Several changes in one turn share one announcement: the flag stays set until the queued call
// runs, and the places compared are those taken at the first change, before the layout has moved
// the cards. The view is the queued call's context, so the call is dropped if the view is
// destroyed first.
void NoteSidebarView::announceReorder()
{
    if (_reorderPending)
        return;
    _reorderPending = true;
    // Which cards moved matters only to a listening bridge; without one the
    // places are not looked at.
    QHash<QString, QRect> before;
    if (QAccessible::isActive()) {
        for (auto it = _cards.cbegin(); it != _cards.cend(); ++it)
            before.insert(it.key(), it.value()->geometry());
    }
    // Told after the layout's pass already posted for this change, so a tool
    // asking on the events reads the new places, and the list is not laid out
    // twice in one turn.
    QMetaObject::invokeMethod(
        this,
        [this, before] {
        // Cleared before the signal goes out, so a slot that changes the list again can start a
        // new announcement.
        _reorderPending = false;
        // Asked anew, since a tool may have come or gone in between. If it has just come, before
        // is empty and it hears of the reorder without the single moves.
        if (QAccessible::isActive()) {
            QAccessibleEvent reordered(_list, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&reordered);
            for (auto it = before.cbegin(); it != before.cend(); ++it) {
                // Looked up by uuid again, because a card in the snapshot may have been removed
                // since; value then gives null.
                NoteCard *card = _cards.value(it.key());
                if (!card || card->geometry() == it.value())
                    continue;
                QAccessibleEvent moved(card, QAccessible::LocationChanged);
                QAccessible::updateAccessibility(&moved);
            }
        }
        // Sent whether or not an accessibility tool is listening.
        emit cardsReordered();
        },
        Qt::QueuedConnection);
}

// Queued once by the constructor. With nothing stored, the pending offset stays empty and the list
// is not moved. The stored double loses its fraction, so 412.7 becomes 412.
void NoteSidebarView::restoreScrollOffset()
{
    // Read now, not when the view was made: a card opened from the previous
    // page's list stores the offset after its navigation built this page.
    _pendingOffset = _controller->scrollOffset() ? std::optional<int>(int(*_controller->scrollOffset())) : std::nullopt;
    applyPendingOffset();
}

// Runs after the queued restore and on each change of the scroll range. With 900 pending and a
// maximum of 400, setValue stops at 400 and 900 stays pending; once the maximum is 1200, the next
// call sets 900 and clears it.
void NoteSidebarView::applyPendingOffset()
{
    if (!_pendingOffset)
        return;
    QScrollBar *bar = _scroll->verticalScrollBar();
    // setValue emits valueChanged before it returns, so the flag needs to span just this call.
    _restoring = true;
    bar->setValue(*_pendingOffset);
    _restoring = false;
    // Until the cards are laid out the list is shorter than the place it had;
    // each growth of the range takes it closer.
    if (bar->value() == *_pendingOffset)
        _pendingOffset.reset();
}

// The list and the viewport do not fill their own background, so this colour shows between and
// around the cards.
void NoteSidebarView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralSurfaceMixColor(0.82));
}

// Unlike the sort and date entries, these close the menu with hideDropMenuForPage and pass the
// KeyHold it returns to createThenSettle, which settles it when the creation has ended, with or
// without success.
void NoteSidebarView::showCreateMenu()
{
    const auto &t = DesktopLayoutTokens::current();
    QPointer<NoteSidebarView> self(this);
    std::vector<ui_kit::DropMenu> menus;
    ui_kit::DropMenu rich;
    rich.text = kRichText;
    rich.icon = glyph(QStringLiteral("article"), t.mutedColor());
    rich.onTap = [self](QWidget *context) {
        const QPointer<ui_kit::KeyHold> hold = ui_kit::hideDropMenuForPage(context);
        if (self)
            content::startDetached(createThenSettle(self->_controller->createRichTextNote(self), hold),
                                   QStringLiteral("创建笔记失败"));
    };
    ui_kit::DropMenu mind;
    mind.text = kMindMap;
    mind.icon = glyph(QStringLiteral("account_tree"), t.mutedColor());
    mind.onTap = [self](QWidget *context) {
        const QPointer<ui_kit::KeyHold> hold = ui_kit::hideDropMenuForPage(context);
        if (self)
            content::startDetached(createThenSettle(self->_controller->createMindMapNote(self), hold),
                                   QStringLiteral("创建笔记失败"));
    };
    menus.push_back(rich);
    menus.push_back(mind);
    auto options = belowLeft(150, 34);
    // The create button stands at the right end of its row, so its menu is aligned to the right
    // and not to the left.
    options.alignment = ui_kit::Alignment::bottomRight();
    ui_kit::showDropMenu(_create, std::move(menus), options);
}

void NoteSidebarView::showSortMenu()
{
    QPointer<NoteSidebarView> self(this);
    std::vector<ui_kit::DropMenu> menus;
    for (auto mode :
         {NoteSidebarSortMode::updatedDesc, NoteSidebarSortMode::createdDesc, NoteSidebarSortMode::titleAsc}) {
        ui_kit::DropMenu entry;
        entry.text = NoteSidebarController::sortMenuText(mode);
        // The tick shows the order in force when the menu opens; the entries are made anew each
        // time.
        entry.selected = mode == _controller->sortMode();
        entry.icon = entry.selected ? glyph(QStringLiteral("check"), DesktopLayoutTokens::current().primaryColor())
                                    : QIcon();
        // mode is captured by value, as the loop variable is gone by the time an entry is tapped.
        // The menu is hidden before self is tested, so it closes even if the view has gone.
        entry.onTap = [self, mode](QWidget *context) {
            ui_kit::hideDropMenu(context);
            if (self)
                content::startDetached(self->_controller->setSortMode(mode), QStringLiteral("排序笔记失败"));
        };
        menus.push_back(entry);
    }
    ui_kit::showDropMenu(_sort, std::move(menus), belowLeft(150, 48));
}

void NoteSidebarView::showDateMenu()
{
    QPointer<NoteSidebarView> self(this);
    std::vector<ui_kit::DropMenu> menus;
    // Wraps an action so that the menu is hidden before it runs. The entry keeps its own copy of
    // act, because the parameter ends with this call; the captures by reference are used only
    // while showDateMenu is still running.
    auto add = [&](const QString &text, std::function<void()> act) {
        ui_kit::DropMenu entry;
        entry.text = text;
        entry.onTap = [act](QWidget *context) {
            ui_kit::hideDropMenu(context);
            act();
        };
        menus.push_back(entry);
    };
    auto set = [self](std::optional<QDateTime> date) {
        if (self)
            content::startDetached(self->_controller->setDateFilter(date), QStringLiteral("筛选笔记失败"));
    };
    // The clock is read at the tap and not when the menu opens, so a menu left open past midnight
    // gives the new day.
    add(QStringLiteral("今天"), [set] { set(QDateTime::currentDateTime()); });
    add(QStringLiteral("昨天"), [set] { set(QDateTime::currentDateTime().addSecs(-86400)); });
    add(QStringLiteral("选择日期..."), [self] {
        if (self)
            self->pickDate();
    });
    // Offered while a date is set; nullopt is the value that lifts the filter.
    if (_controller->selectedDate())
        add(QStringLiteral("清除日期"), [set] { set(std::nullopt); });
    ui_kit::showDropMenu(_date, std::move(menus), belowLeft(150, 48));
}

// Opens a dialog around a calendar and applies the chosen day once the dialog has closed. The
// calendar starts on the date already filtered by, or on today if there is none.
void NoteSidebarView::pickDate()
{
    const auto &t = DesktopLayoutTokens::current();
    const int year = QDate::currentDate().year();
    // In a current year of 2030 the bounds passed are 1 January 2020 and 1 January 2031.
    QCalendarWidget *calendar = makeDateCalendar(QDate(year - 10, 1, 1), QDate(year + 1, 1, 1),
                                                 _controller->selectedDate() ? _controller->selectedDate()->date()
                                                                             : QDate::currentDate());
    auto *cancel = new StyledPushButton(QStringLiteral("取消"), t.secondaryButtonStyle());
    auto *ok = new StyledPushButton(QStringLiteral("确定"), t.primaryButtonStyle());
    DesktopDialogFrameOptions options;
    options.title = QStringLiteral("选择日期");
    options.icon = QStringLiteral("calendar_today");
    options.width = 360;
    options.actions = {cancel, ok};
    auto *frame = new DesktopDialogFrame(calendar, options);
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(this, frame);
    // The host is the context of these connections, so they end with it.
    connect(cancel, &QAbstractButton::clicked, host, [host] {
        if (host)
            host->dismiss();
    });
    connect(frame, &DesktopDialogFrame::closeRequested, host, [host] {
        if (host)
            host->dismiss();
    });
    connect(ok, &QAbstractButton::clicked, host, [host, calendar] {
        // Noon keeps the same calendar day if the time is later moved by an hour or two, where
        // midnight could slip into the day before.
        if (host)
            host->closeWith(QDateTime(calendar->selectedDate(), QTime(12, 0)));
    });
    QPointer<NoteSidebarView> self(this);
    // The lambda captures nothing and takes host and self as parameters. Parameters are copied
    // into the coroutine's frame, while captures would be lost with the temporary lambda at the
    // first suspension.
    content::startDetached(
        [](QPointer<DesktopDialogHost> host, QPointer<NoteSidebarView> self) -> QCoro::Task<void> {
            const auto picked = co_await showDesktopDialog(host);
            // A picker answered after the list went is not applied.
            if (picked && self)
                co_await self->_controller->setDateFilter(picked->toDateTime());
        }(host, self),
        QStringLiteral("筛选笔记失败"));
}

// Shows a TagFilterPanel as the single entry of a menu. The tags and the selection are copied when
// the popup is asked for, so the panel works on that state, and the controller hears nothing until
// the panel reports finished.
void NoteSidebarView::showTagFilterPopup()
{
    QPointer<NoteSidebarView> self(this);
    const QStringList tags = _controller->tagList();
    const QStringList selected = _controller->selectedTags();
    std::vector<ui_kit::DropMenu> menus;
    ui_kit::DropMenu panel;
    panel.enabled = true;
    panel.child = [self, tags, selected]() -> QWidget * {
        auto *widget = new TagFilterPanel(tags, selected);
        QObject::connect(widget, &TagFilterPanel::finished, widget, [self, widget](std::optional<QStringList> result) {
            ui_kit::hideDropMenu(widget);
            // An empty optional just closes the popup. A list is applied even when it has no names
            // in it, which leaves no tag chosen.
            if (self && result)
                content::startDetached(self->_controller->setTagFilters(*result), QStringLiteral("筛选笔记失败"));
        });
        return widget;
    };
    menus.push_back(panel);
    // The entry is given the panel's own height, as the panel is all the menu holds.
    auto options = belowLeft(330, TagFilterPanel::kHeight);
    // The panel fills its entry: padding around it would push it past the card.
    options.itemPadding = QMargins();
    ui_kit::showDropMenu(_tag, std::move(menus), options);
}

} // namespace tavrio
