/*
 * Builds the notes tab and the task tab once in build(), then brings them in line with the
 * controller in rebuild(). Taps and swipes go to the controller, whose tab index, note list and
 * load flags decide what rebuild() shows. Within a rebuild, showState() picks the list or a
 * full-height message before syncCards() matches the card widgets to the notes, because the cards'
 * rows and visibility depend on that choice. The cards are kept by note id, so a refresh reuses
 * the widgets of notes that stay.
 */
#include "app/view/mobile/note/mobile_note_page.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/mobile/ai/message_tab/mobile_message_tab_pager.h"
#include "app/view/mobile/main/mobile_main_controller.h"
#include "app/view/mobile/note/history/note_history_list_page.h"
#include "app/view/mobile/note/mobile_note_card.h"
#include "app/view/mobile/note/mobile_note_fab.h"
#include "app/view/mobile/note/mobile_note_tab_label.h"
#include "app/view/mobile/note/mobile_note_tab_titles.h"
#include "app/view/mobile/note/mobile_note_task_tab.h"
#include "app/view/mobile/note/mobile_note_text_button.h"
#include "app/view/mobile/note/mobile_note_texts.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_empty_state.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_section_label.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/app/placeholder_page.h"

#include <QApplication>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tavrio {

using T = MobileNoteTexts;

namespace {

constexpr int kFabGap = 12;
constexpr int kFabMargin = 16;

// Compares the serialised forms, so a difference in a field that toJson() writes counts as a
// change, and one it leaves out does not.
bool sameNote(const cloud_client::ZoltNote &a, const cloud_client::ZoltNote &b)
{
    return a.toJson() == b.toJson();
}

} // namespace

MobileNotePage::MobileNotePage(MobileNoteController *controller, QWidget *parent)
    : ui_kit::MvcView<MobileNoteController>(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileNotePage"));
    initialize();
}

// The order matters: the pager takes the finished list and task tab, and the closing rebuild()
// uses the titles, the pager and both floating buttons without null checks.
void MobileNotePage::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *menu = new MobileIconButton(QStringLiteral("menu"), T::kMenu);
    connect(menu, &QAbstractButton::clicked, this, [this] {
        // If no main controller is found from this page, the tap does nothing.
        if (auto *main = ui_kit::findController<MobileMainController>(this))
            main->openDrawer();
    });
    _titles = new MobileNoteTabTitles(T::kNotes, T::kTasks);
    for (int i = 0; i < 2; ++i)
        connect(_titles->label(i), &QAbstractButton::clicked, this, [this, i] { controller()->setTabIndex(i); });
    auto *search = new MobileIconButton(QStringLiteral("search"), T::kSearch);
    connect(search, &QAbstractButton::clicked, this, &MobileNotePage::openSearch);
    auto *more = new MobileIconButton(QStringLiteral("more_vert"), T::kCreateNote);
    // One button serves both tabs, so the index is read at the tap. On the task tab it acts only
    // if the installed tab supplies a menu.
    connect(more, &QAbstractButton::clicked, this, [this] {
        if (controller()->tabIndex == 0)
            openCreateSheet();
        else if (const auto &tab = MobileNoteTaskTab::installed(); tab.openMenu && _taskTab)
            tab.openMenu(_taskTab);
    });
    _search = search;
    _more = more;
    auto *bar = new MobileTopBar({QString(), QString(), 16, {}, {search, more}, menu});
    // The two tab titles stand where the bar's title would.
    if (auto *h = qobject_cast<QHBoxLayout *>(bar->layout()))
        h->insertWidget(1, _titles);
    column->addWidget(bar);

    _list = new QScrollArea;
    _list->setObjectName(QStringLiteral("mobileNoteList"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->viewport()->setAutoFillBackground(false);
    _rowsBox = new QWidget;
    _rowsBox->setAutoFillBackground(false);
    _rows = new QVBoxLayout(_rowsBox);
    // The bottom 96 lets the last row scroll clear of the lower floating button, whose top edge is
    // 16 + 52 = 68 above the page's bottom.
    _rows->setContentsMargins(16, 8, 16, 96);
    _rows->setSpacing(12);
    // The rows are this label, the cards, the footer and a stretch. syncCards() computes its
    // insert positions from that order, so a new fixed row above the cards must be counted there
    // too.
    _rows->addWidget(new MobileSectionLabel(T::kRecent));
    _footer = new QWidget;
    _footerLayout = new QVBoxLayout(_footer);
    _footerLayout->setContentsMargins(0, 4, 0, 4);
    _rows->addWidget(_footer);
    _rows->addStretch(1);
    _list->setWidget(_rowsBox);
    _pull = new MobilePullToRefresh(_list, [this]() -> QCoro::Task<void> {
        QPointer<MobileNoteController> c = controller();
        co_await c->syncAndRefresh();
    });
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { controller()->onScrollUpdate(value, _list->verticalScrollBar()->maximum()); });
    const MobileNoteTaskTab &taskTab = MobileNoteTaskTab::installed();
    ui_kit::MvcController *tasks = controller()->taskTabController();
    // Without a task controller or a view factory, a placeholder fills the second page, so the
    // pager has two pages either way.
    _taskTab = tasks && taskTab.createView
                   ? taskTab.createView(tasks)
                   : new MobileEmptyState(QStringLiteral("construction"), PlaceholderPage::kNotReady, T::kTasks);
    _pager = new MobileMessageTabPager(_list, _taskTab, controller()->tabIndex);
    _pager->setObjectName(QStringLiteral("mobileNoteTabPager"));
    connect(_pager, &MobileMessageTabPager::positionChanged, _titles, &MobileNoteTabTitles::setPosition);
    // A swipe shows the other tab as a tap does: the bar, the buttons and the
    // drawer follow the stored index.
    connect(_pager, &MobileMessageTabPager::currentChanged, this, [this](int i) {
        // Focus left in the tab sliding away would pass to its neighbour as if
        // tabbed there, ringed; it goes to the shown tab's title instead.
        QWidget *focused = QApplication::focusWidget();
        // With two tabs, 1 - i is the one being left: when the task tab (1) comes up, page 0 is
        // checked for the focus.
        if (focused && _pager->page(1 - i)->isAncestorOf(focused))
            _titles->label(i)->setFocus(Qt::OtherFocusReason);
        controller()->setTabIndex(i);
    });
    // The pager was built before its signals were connected. If the controller starts on the task
    // tab, the titles would otherwise stay at position 0.
    _titles->setPosition(_pager->position());
    column->addWidget(_pager, 1);

    // The floating buttons are children of the page and stand in no layout, so they lie over the
    // pager and placeFabs() has to position them.
    _searchFab = new MobileNoteFab(QStringLiteral("search"), T::kSearch, this);
    connect(_searchFab, &QAbstractButton::clicked, this,
            [this] { NavigationHelper::navigateToSearch(this, T::kNotes); });
    _createFab = new MobileNoteFab(QStringLiteral("edit"), T::kEditNote, this);
    connect(_createFab, &QAbstractButton::clicked, this,
            [this] { content::startDetached(controller()->createRichTextNote(), QStringLiteral("创建笔记失败")); });

    _scroll = new QVariantAnimation(this);
    _scroll->setDuration(300);
    _scroll->setEasingCurve(QEasingCurve::InOutCubic);
    connect(_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { _list->verticalScrollBar()->setValue(value.toInt()); });
    connect(controller(), &MobileNoteController::jumpToTopRequested, this, &MobileNotePage::animateToTop);
    rebuild();
}

// Can run repeatedly: the pager, the state box, the footer and the cards are each compared with
// what is already there, and only differences are applied.
void MobileNotePage::rebuild()
{
    MobileNoteController *c = controller();
    for (int i = 0; i < 2; ++i)
        _titles->label(i)->setSelected(c->tabIndex == i);
    // Skipped when the pager already has the index, so a rebuild caused by new notes or flags
    // starts no tab animation.
    if (_pager->currentIndex() != c->tabIndex)
        _pager->animateTo(c->tabIndex);
    _more->setToolTip(c->tabIndex == 0 ? T::kCreateNote : T::kTasks);
    _more->setAccessibleName(c->tabIndex == 0 ? T::kCreateNote : T::kTasks);
    _searchFab->setVisible(c->tabIndex == 0);
    _createFab->setVisible(c->tabIndex == 0);

    const auto &flags = c->loadMoreState;
    // An empty list counts as empty only once no load is running or failed. During a first load
    // the list shows, with the spinner in its footer. A failure with notes at hand keeps those
    // notes on screen.
    if (c->noteList.isEmpty() && !flags.loading && !flags.failed)
        showState(QStringLiteral("empty"));
    else if (c->noteList.isEmpty() && flags.failed)
        showState(QStringLiteral("error"));
    else
        showState(QStringLiteral("list"));
    // Must follow showState(), which sets the _stateBox and _state read there.
    syncCards();

    const QString footer = flags.loading ? QStringLiteral("loading") : flags.noMore ? QStringLiteral("end") : QString();
    // The footer is replaced only when its kind changes, so a running spinner survives further
    // rebuilds. Loading takes precedence over the end label if both flags are set.
    if (footer != _footerKind) {
        _footerKind = footer;
        while (QLayoutItem *item = _footerLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (footer == QLatin1String("loading"))
            _footerLayout->addWidget(new MobileSpinner(22), 0, Qt::AlignHCenter);
        else if (footer == QLatin1String("end"))
            _footerLayout->addWidget(new MobileSectionLabel(T::kNoMore));
    }
    placeFabs();
}

void MobileNotePage::showState(const QString &state)
{
    if (state == _state)
        return;
    _state = state;
    if (_stateBox) {
        // Taken out of the layout at once so that row positions are right for the code that
        // follows. The deletion is deferred because the box may hold the retry button whose click
        // is still being handled.
        _rows->removeWidget(_stateBox);
        _stateBox->hide();
        _stateBox->deleteLater();
        _stateBox = nullptr;
    }
    const bool list = state == QLatin1String("list");
    // Switches the section label, the footer and the existing cards together. The old state box
    // has already left the layout, and the new one is inserted after this loop.
    for (int i = 0; i < _rows->count(); ++i)
        if (QWidget *w = _rows->itemAt(i)->widget())
            w->setVisible(list);
    if (list)
        return;
    if (state == QLatin1String("empty")) {
        _stateBox = new MobileEmptyState(QStringLiteral("note_add"), T::kEmptyTitle, T::kEmptyHint);
    } else {
        auto *retry = new MobileNoteTextButton(QStringLiteral("refresh"), T::kRetry);
        connect(retry, &QAbstractButton::clicked, this,
                [this] { content::startDetached(controller()->refresh(), QStringLiteral("刷新笔记列表失败")); });
        _stateBox = new MobileEmptyState(QStringLiteral("error_outline"), T::kLoadFailed, QString(), retry);
    }
    _stateBox->setObjectName(QStringLiteral("mobileNoteState"));
    // Fills the viewport less the 8 and 96 margins of the rows: a viewport 700 high gives 596.
    // resizeEvent() repeats this sum, so the two must change together with the margins.
    _stateBox->setMinimumHeight(_list->viewport()->height() - 8 - 96);
    // Inserted at row 0, the box pushes the hidden section label to row 1, which syncCards()
    // allows for.
    _rows->insertWidget(0, _stateBox, 1);
}

// Matches cards to notes in two passes: first it drops cards whose note is gone, then it walks the
// notes in order, creating, updating or moving cards as needed.
void MobileNotePage::syncCards()
{
    const auto &notes = controller()->noteList;
    QSet<QString> wanted;
    for (const auto &note : notes)
        wanted.insert(note.uuid.toString());
    for (auto it = _cards.begin(); it != _cards.end();) {
        // An entry whose card was destroyed elsewhere holds a null pointer. It is erased too, so
        // the second pass makes a new card for that note.
        if (!wanted.contains(it.key()) || !it.value()) {
            if (it.value())
                it.value()->deleteLater();
            it = _cards.erase(it);
        } else {
            ++it;
        }
    }
    // Cards sit between the section label and the footer, in list order.
    const int first = _stateBox ? 2 : 1;
    int index = first;
    for (const auto &note : notes) {
        const QString id = note.uuid.toString();
        MobileNoteCard *card = _cards.value(id);
        if (!card) {
            card = new MobileNoteCard(new MobileNoteCardController(note));
            _cards.insert(id, card);
            connect(card, &MobileNoteCard::historyRequested, this, [this](const QString &noteId) {
                NoteHistoryListPage *history = NoteHistoryListPage::open(this, noteId);
                if (!history)
                    return;
                QPointer<MobileNotePage> self(this);
                // Only a restored version can have changed the note, so closing the history
                // without one causes no reload.
                connect(history, &NoteHistoryListPage::closed, this, [self](bool restored) {
                    if (self && restored)
                        content::startDetached(self->controller()->refresh(), QStringLiteral("刷新笔记失败"));
                });
            });
        } else if (!card->controller()->note || !sameNote(*card->controller()->note, note)) {
            // A changed note gets a new controller in the same widget, which keeps the card's
            // place in the list.
            card->replaceController(new MobileNoteCardController(note));
        }
        // Only cards out of place are moved: when A, B becomes B, A, B moves to the first card row
        // and A is then already right. A dropped card keeps its row until its deferred deletion,
        // and the remaining cards are moved ahead of it.
        if (_rows->indexOf(card) != index) {
            _rows->removeWidget(card);
            _rows->insertWidget(index, card);
        }
        // A card created in this pass was not there when showState() set the visibility, so it is
        // set here.
        card->setVisible(_state == QLatin1String("list"));
        ++index;
    }
}

MobileNoteTabLabel *MobileNotePage::tabLabel(int index) const
{
    return _titles->label(index);
}

// Read from the layout because the _cards hash has no order; the result runs from top to bottom.
QList<MobileNoteCard *> MobileNotePage::cards() const
{
    QList<MobileNoteCard *> shown;
    for (int i = 0; i < _rows->count(); ++i)
        if (auto *card = qobject_cast<MobileNoteCard *>(_rows->itemAt(i)->widget()))
            shown << card;
    return shown;
}

// The id must have the form that uuid.toString() gives, as that is the key; an id without a card
// gives null.
MobileNoteCard *MobileNotePage::card(const QString &noteId) const
{
    return _cards.value(noteId);
}

void MobileNotePage::openCreateSheet()
{
    // The sheet's actions run later and may find the page gone, so they hold a guarded pointer and
    // do nothing once it is null.
    QPointer<MobileNotePage> self(this);
    const auto create = [self](bool mind) {
        return [self, mind] {
            if (!self)
                return;
            MobileNoteController *c = self->controller();
            content::startDetached(mind ? c->createMindMapNote() : c->createRichTextNote(),
                                   QStringLiteral("创建笔记失败"));
        };
    };
    QList<MobileActionSheetItem> items{{QStringLiteral("article"), T::kRichNote, std::nullopt, create(false)},
                                       {QStringLiteral("account_tree"), T::kMindNote, std::nullopt, create(true)}};
    content::startDetached(showMobileActionSheet(this, items, T::kCreateNote), QStringLiteral("打开创建菜单失败"));
}

void MobileNotePage::openSearch()
{
    NavigationHelper::navigateToSearch(this, controller()->tabIndex == 1 ? T::kTasks : T::kNotes);
}

void MobileNotePage::animateToTop()
{
    // Restarting from the bar's present value means a second request during the animation goes on
    // from where the list is, with no jump.
    _scroll->stop();
    _scroll->setStartValue(_list->verticalScrollBar()->value());
    _scroll->setEndValue(0);
    _scroll->start();
}

void MobileNotePage::placeFabs()
{
    // A resize can arrive before build() has made the buttons. _createFab is made after
    // _searchFab, so once it is set both exist.
    if (!_createFab)
        return;
    // On a page of 400 by 800, x is 400 - 16 - 52 = 332, the create button's top is 732 and the
    // search button's is 732 - 12 - 52 = 668.
    const int x = width() - kFabMargin - MobileNoteFab::kSize;
    const int lower = height() - kFabMargin - MobileNoteFab::kSize;
    _createFab->move(x, lower);
    _searchFab->move(x, lower - kFabGap - MobileNoteFab::kSize);
    _searchFab->raise();
    _createFab->raise();
}

void MobileNotePage::resizeEvent(QResizeEvent *event)
{
    ui_kit::MvcView<MobileNoteController>::resizeEvent(event);
    if (_stateBox)
        _stateBox->setMinimumHeight(qMax(0, _list->viewport()->height() - 8 - 96));
    placeFabs();
}

} // namespace tavrio
