/*
 * Builds the link set panel: header, search field, type tabs, a stack of spinner, empty notice and
 * card list, and two create buttons. User input goes to the controller, and rebuild() draws
 * header, tabs and list again from the controller's state. Header and cards are reused where
 * possible, while the tab bar is made anew each time. Dialogs run in detached coroutines that hold
 * the view by QPointer, because it may be gone when they finish; their result is then passed to
 * the controller.
 */
#include "app/view/desktop/search/link_set_detail/zolt_link_set_detail_view.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/search/link_card/zolt_link_card.h"
#include "app/view/desktop/search/link_card/zolt_link_card_controller.h"
#include "app/view/desktop/search/link_set_detail/link_outlined_button.h"
#include "app/view/desktop/search/link_set_detail/link_search_opener.h"
#include "app/view/desktop/search/link_set_detail/quick_create_note_view.h"
#include "app/view/desktop/search/link_set_detail/quick_create_task_controller.h"
#include "app/view/desktop/search/link_set_detail/zolt_link_set_detail_controller.h"
#include "app/view/desktop/task/dialog/zolt_task_create_view.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_empty_state.h"
#include "app/widgets/desktop/desktop_icon_box.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_segmented_nav.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/desktop/desktop_toolbar.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

// A count below 1 is left out: "Docs" with 3 gives "Docs 3", with 0 just "Docs".
QString ZoltLinkSetDetailView::tabLabel(const QString &label, int n)
{
    return n < 1 ? label : label + QLatin1Char(' ') + QString::number(n);
}

QString ZoltLinkSetDetailView::deleteQuestion(const QString &title)
{
    return QStringLiteral("确定要删除链接 \"") + title + QStringLiteral("\" 吗？");
}

ZoltLinkSetDetailView::ZoltLinkSetDetailView(ZoltLinkSetDetailController *controller, std::function<void()> onClose,
                                             QWidget *parent)
    : ui_kit::MvcView<ZoltLinkSetDetailController>(controller, {}, parent), _onClose(std::move(onClose))
{
    const auto &t = DesktopLayoutTokens::current();
    setAccessibleName(QStringLiteral("澜序链详情"));
    setAutoFillBackground(true);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);

    auto *searchRow = new QWidget(this);
    auto *searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(12, 8, 12, 8);
    searchLayout->setSpacing(8);
    // The callbacks below capture this guarded pointer, so a late call after the view's end does
    // nothing.
    QPointer<ZoltLinkSetDetailView> self(this);
    DesktopSidebarSearchField::Options searchOptions;
    searchOptions.hintText = kSearchHint;
    searchOptions.onChanged = [self](const QString &text) {
        if (self)
            self->controller()->onSearchChanged(text);
    };
    searchOptions.onClear = [self] {
        if (!self)
            return;
        // The field is emptied first, then the controller is told, so both agree on the empty
        // text.
        self->_search->controller()->clear();
        self->controller()->onSearchChanged(QString());
    };
    _search = new DesktopSidebarSearchField(searchOptions, DesktopSearchFieldStyle::fromTokens(t, true), searchRow);
    // A controller may arrive with a search text already set; the field has to show what the list
    // is filtered by.
    _search->controller()->setText(controller->searchText);
    searchLayout->addWidget(_search, 1);
    _add = new DesktopIconButton(QStringLiteral("add"), 20, t.iconButtonStyle(), kAddLink, searchRow);
    connect(_add, &QAbstractButton::clicked, this, &ZoltLinkSetDetailView::showSearchInsertDialog);
    searchLayout->addWidget(_add);

    _tabHolder = new QWidget(this);
    auto *tabLayout = new QVBoxLayout(_tabHolder);
    tabLayout->setContentsMargins(12, 0, 12, 8);

    // The order of addWidget() fixes the page numbers that rebuildList() and showsSpinner() rely
    // on: 0 spinner, 1 empty notice, 2 card list. The pages are made without a parent because the
    // stack takes them over.
    _stack = new QStackedWidget(this);
    auto *spinnerPage = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(new ProgressRing(spinnerPage), 0, Qt::AlignCenter);
    _stack->addWidget(spinnerPage);
    DesktopEmptyState::Options emptyOptions;
    emptyOptions.icon = QStringLiteral("link_off");
    emptyOptions.title = kEmpty;
    _empty = new DesktopEmptyState(emptyOptions, DesktopEmptyStateStyle::fromTokens(t));
    _stack->addWidget(_empty);
    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _listBox = new QWidget;
    _list = new QVBoxLayout(_listBox);
    _list->setContentsMargins(12, 4, 12, 4);
    _list->setSpacing(0);
    // Takes up the spare height, so a short list stays at the top. Cards are inserted by index
    // before it.
    _list->addStretch(1);
    _scroll->setWidget(_listBox);
    _stack->addWidget(_scroll);

    auto *bottom = _bottom = new QWidget(this);
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(12, 8, 12, 12);
    bottomLayout->setSpacing(12);
    _createNote = new LinkOutlinedButton(QStringLiteral("note_add"), kCreateNote, bottom);
    _createTask = new LinkOutlinedButton(QStringLiteral("task"), kCreateTask, bottom);
    bottomLayout->addWidget(_createNote, 1);
    bottomLayout->addWidget(_createTask, 1);
    connect(_createNote, &QAbstractButton::clicked, this, &ZoltLinkSetDetailView::showQuickCreateNote);
    connect(_createTask, &QAbstractButton::clicked, this, &ZoltLinkSetDetailView::showQuickCreateTask);

    // No header yet: rebuildHeader() inserts it at index 0, above these four.
    _column->addWidget(searchRow);
    _column->addWidget(_tabHolder);
    _column->addWidget(_stack, 1);
    _column->addWidget(bottom);

    connect(controller, &ZoltLinkSetDetailController::toastRequested, this,
            [this](const QString &text) { Toast::show(this, text); });
    // Colours are read again inside the callback, since the tokens fetched at construction belong
    // to the theme of that time.
    followTheme(this, [this] {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, DesktopLayoutTokens::current().neutralSurfaceColor());
        setPalette(pal);
        rebuild();
    });
    QPalette pal = palette();
    pal.setColor(QPalette::Window, t.neutralSurfaceColor());
    setPalette(pal);
    // These calls come last because rebuild() uses _column, _tabHolder, _stack, _list and _bottom,
    // which must all be set by now.
    initialize();
    rebuild();
}

void ZoltLinkSetDetailView::takeController(ZoltLinkSetDetailController *next)
{
    // Without this return, handing over the current controller again would connect its toasts
    // twice and show each message twice.
    if (next == controller())
        return;
    replaceController(next);
    // The connection made in the constructor is bound to the first controller, so each new one
    // needs its own.
    connect(next, &ZoltLinkSetDetailController::toastRequested, this,
            [this](const QString &text) { Toast::show(this, text); });
    rebuild();
}

void ZoltLinkSetDetailView::rebuild()
{
    rebuildHeader();
    rebuildTabs();
    rebuildList();
}

void ZoltLinkSetDetailView::rebuildHeader()
{
    const auto &t = DesktopLayoutTokens::current();
    // Rebuilt only for a new title or theme: the close button keeps its focus otherwise.
    if (_header && _headerTitle == controller()->title() && _headerTheme == t.primaryColor())
        return;
    // Remembered for the comparison above, which decides at the next rebuild whether the header
    // can stay.
    _headerTitle = controller()->title();
    _headerTheme = t.primaryColor();
    if (_header) {
        _column->removeWidget(_header);
        // Deletion waits for the event loop, as the rebuild may have been started from an event of
        // the old header's own button.
        _header->deleteLater();
    }
    DesktopIconBox::Options tile;
    tile.glyph = QStringLiteral("all_inclusive");
    tile.boxSize = 32;
    tile.iconSize = 18;
    tile.fill = t.primarySoft(0.12);
    tile.outline = t.primarySoft(0.2);
    tile.iconColor = t.primaryColor();
    auto *close = new DesktopIconButton(QStringLiteral("close"), 18, t.iconButtonStyle(), kClose);
    connect(close, &QAbstractButton::clicked, this, [this] {
        // The callback may be empty, and calling an empty std::function throws.
        if (_onClose)
            _onClose();
    });
    DesktopToolbar::Options options;
    options.leading = new DesktopIconBox(tile);
    options.title = controller()->title();
    options.actions = {close};
    _header = new DesktopToolbar(options, DesktopToolbarStyle::fromTokens(t), this);
    _header->setContentsMargins(12, 0, 8, 0);
    _column->insertWidget(0, _header);
}

void ZoltLinkSetDetailView::rebuildTabs()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *c = controller();
    QPointer<ZoltLinkSetDetailView> self(this);
    // The controller is read through c only while the items are being built. The tap handler
    // captures the view instead, so a later tap reaches whichever controller is current then.
    const auto tab = [self, c](const QString &label, const QString &icon, int n, std::optional<QString> type) {
        DesktopSegmentedNavItem::Options o;
        o.label = tabLabel(label, n);
        o.icon = icon;
        // Compares two optionals: with no filter set, both sides are empty for the first tab and
        // it is the selected one.
        o.selected = c->typeFilter == type;
        o.onTap = [self, type] {
            // The bar is rebuilt by the switch: do it after the tap is handled.
            QMetaObject::invokeMethod(
                self,
                [self, type] {
                if (self)
                    self->controller()->setType(type);
                },
                Qt::QueuedConnection);
        };
        return o;
    };
    std::vector<DesktopSegmentedNavItem::Options> items{
        tab(kAll, QStringLiteral("filter_list"), int(c->shownLinks.size()), std::nullopt),
        tab(kNotes, QStringLiteral("note"), c->noteCount(), ZoltLinkSetDetailController::kNote),
        tab(kDocs, QStringLiteral("description"), c->docCount(), ZoltLinkSetDetailController::kDoc),
        tab(kTasks, QStringLiteral("task_alt"), c->taskCount(), ZoltLinkSetDetailController::kTask)};
    // Replacing the bar would drop the keyboard focus, so the index of the focused tab is noted
    // and used on the new bar. This works because the same four tabs are built in the same order
    // each time.
    int focused = -1;
    if (_tabs) {
        for (int i = 0; i < int(_tabs->items().size()); ++i)
            if (_tabs->items()[size_t(i)]->hasFocus())
                focused = i;
        _tabHolder->layout()->removeWidget(_tabs);
        // Hidden at once, because deleteLater() leaves the old bar alive until the event loop runs
        // and it would show beside the new one.
        _tabs->hide();
        _tabs->deleteLater();
    }
    _tabs = new DesktopSegmentedNav(std::move(items), DesktopSegmentedNavStyle::fromTokens(t), _tabHolder);
    _tabHolder->layout()->addWidget(_tabs);
    if (focused >= 0)
        _tabs->items()[size_t(focused)]->setFocus(Qt::OtherFocusReason);
}

// Entries whose card has been destroyed are left out, so the result holds no null pointers.
QList<ZoltLinkCard *> ZoltLinkSetDetailView::cards() const
{
    QList<ZoltLinkCard *> out;
    for (const auto &card : _order)
        if (card)
            out << card.data();
    return out;
}

bool ZoltLinkSetDetailView::showsSpinner() const
{
    return _stack->currentIndex() == 0;
}

bool ZoltLinkSetDetailView::showsEmpty() const
{
    return _stack->currentWidget() == _empty;
}

// Matches cards to links by linkKey() so that known cards survive a reload. If the list goes from
// A, B to B, C, the card of B is reused, C gets a new one and A is scheduled for deletion.
void ZoltLinkSetDetailView::rebuildList()
{
    auto *c = controller();
    // While loading the list area holds the spinner alone.
    _bottom->setVisible(!c->isLoading());
    if (c->isLoading()) {
        // _cards and _order stay untouched here, so the cards can be reused when loading ends.
        _stack->setCurrentIndex(0);
        return;
    }
    QHash<QString, QPointer<ZoltLinkCard>> kept;
    _order.clear();
    QPointer<ZoltLinkSetDetailView> self(this);
    for (const auto &link : c->shownLinks) {
        const QString key = ZoltLinkSetDetailController::linkKey(link);
        QPointer<ZoltLinkCard> card = _cards.value(key);
        // True for a key not seen before and also for a card that was destroyed elsewhere, whose
        // QPointer reads as null.
        if (!card) {
            // The link is looked up when asked: the same target may come back as another link.
            card = new ZoltLinkCard(new ZoltLinkCardController(link), [self, key] {
                if (!self)
                    return;
                // If no shown link has this key any more, the loop ends and no question is asked.
                for (const auto &l : self->controller()->shownLinks)
                    if (ZoltLinkSetDetailController::linkKey(l) == key)
                        return self->confirmDelete(l.uuid.toString(), l.title.value_or(QString()));
            });
            card->setAccessibleName(link.title.value_or(QString()));
        }
        kept.insert(key, card);
        _order << card;
    }
    // Must run before _cards is replaced below, as the old map is the only record of the cards
    // that dropped out.
    for (auto it = _cards.begin(); it != _cards.end(); ++it)
        if (!kept.contains(it.key()) && it.value())
            it.value()->deleteLater();
    _cards = std::move(kept);
    // Cards in list order above the closing stretch.
    for (int i = 0; i < _order.size(); ++i) {
        // Taking the card out first prevents a reused one from being listed in the layout twice;
        // for a new card the call has no effect.
        _list->removeWidget(_order[i]);
        _list->insertWidget(i, _order[i]);
    }
    // Depends on the filtered links, so the empty notice also appears when links exist but none
    // passes the filters.
    _stack->setCurrentIndex(c->shownLinks.isEmpty() ? 1 : 2);
}

void ZoltLinkSetDetailView::showSearchInsertDialog()
{
    QPointer<ZoltLinkSetDetailView> self(this);
    // The target may be chosen after the panel has closed, so the callback tests the view before
    // reaching for its controller.
    openLinkSearch(this, [self](LinkTarget target) {
        if (self)
            content::startDetached(self->controller()->addLink(std::move(target)), QStringLiteral("添加链接失败"));
    });
}

void ZoltLinkSetDetailView::showQuickCreateNote()
{
    // The lambda captures nothing on purpose: its parameter lives in the coroutine frame, while
    // the lambda object itself is gone after this statement.
    [](QPointer<ZoltLinkSetDetailView> self) -> QCoro::Task<void> {
        if (!self)
            co_return;
        const auto note = co_await QuickCreateNoteView::show(self);
        // Links the note only if the panel still exists and the dialog returned one; linkNote()
        // reports its own outcome by toast.
        if (self && note)
            co_await self->controller()->linkNote(*note);
    }(this);
}

void ZoltLinkSetDetailView::showQuickCreateTask()
{
    [](QPointer<ZoltLinkSetDetailView> self) -> QCoro::Task<void> {
        if (!self)
            co_return;
        // Shared between the dialog's callback and this coroutine, so the value stays valid
        // whichever of them ends first. It remains empty when the dialog closes without a stored
        // task.
        auto stored = std::make_shared<std::optional<cloud_client::ZoltTask>>();
        co_await showDesktopDialog(ZoltTaskCreateView::createHost(
            self, new QuickCreateTaskController, [stored](const cloud_client::ZoltTask &t) { *stored = t; }));
        if (self && *stored)
            co_await self->controller()->linkTask(**stored);
    }(this);
}

void ZoltLinkSetDetailView::confirmDelete(const QString &linkUuid, const QString &title)
{
    // Uuid and title are taken by value: the caller passes temporaries, and references to them
    // would dangle once the coroutine waits for the answer.
    [](QPointer<ZoltLinkSetDetailView> self, QString uuid, QString title) -> QCoro::Task<void> {
        if (!self)
            co_return;
        const auto answer = co_await DesktopConfirmDialog::show(self, kConfirmTitle, deleteQuestion(title), kDelete,
                                                                QStringLiteral("取消"), true);
        // Anything but an explicit true leaves the link in place.
        if (self && answer == true)
            co_await self->controller()->deleteLink(uuid);
    }(this, linkUuid, title);
}

} // namespace tavrio
