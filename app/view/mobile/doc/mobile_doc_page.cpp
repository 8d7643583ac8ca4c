/*
 * Shows the controller's repositories as a scrolling column of cards, or an empty or error box in
 * their place, with a create button floating above. build() makes the lasting widgets once and
 * ends with rebuild(), which reads the controller again and updates the state, the cards and the
 * footer in that order. The state must come first, because syncCards() places and shows cards
 * according to it. Cards are reused by repository id, so a refresh updates just those that differ.
 * Taps and scrolling go to the controller, whose signals in turn move the scroll position.
 */
#include "app/view/mobile/doc/mobile_doc_page.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/mobile/doc/create/mobile_create_doc_page.h"
#include "app/view/mobile/doc/mobile_doc_card.h"
#include "app/view/mobile/doc/mobile_doc_texts.h"
#include "app/view/mobile/main/mobile_main_controller.h"
#include "app/view/mobile/note/mobile_note_fab.h"
#include "app/view/mobile/note/mobile_note_text_button.h"
#include "app/view/mobile/widgets/mobile_empty_state.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_section_label.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"

#include <QEasingCurve>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tavrio {

using T = MobileDocTexts;

namespace {

constexpr int kFabMargin = 16;
constexpr int kTopPad = 8;
// Space under the last row, where the create button floats over the list; the state box height
// subtracts it as well.
constexpr int kBottomPad = 96;

// Compares the serialised repository, so a change in whatever toJson() writes counts as a
// difference without naming fields here.
bool sameCard(const MobileDocCardController &shown, const cloud_client::DuvuZirRepository &repo, int folders, int docs)
{
    return shown.folderCount == folders && shown.docCount == docs && shown.repository.toJson() == repo.toJson();
}

} // namespace

MobileDocPage::MobileDocPage(MobileDocController *controller, QWidget *parent)
    : ui_kit::MvcView<MobileDocController>(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileDocPage"));
    // Runs in this constructor because virtual calls made from the base constructor would not
    // reach this class's overrides.
    initialize();
}

void MobileDocPage::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *menu = new MobileIconButton(QStringLiteral("menu"), T::kMenu);
    connect(menu, &QAbstractButton::clicked, this, [this] {
        // When no main controller is found, the tap does nothing.
        if (auto *main = ui_kit::findController<MobileMainController>(this))
            main->openDrawer();
    });
    auto *search = new MobileIconButton(QStringLiteral("search"), T::kSearch);
    connect(search, &QAbstractButton::clicked, this, [this] { NavigationHelper::navigateToSearch(this, T::kTitle); });
    _menu = menu;
    _search = search;
    column->addWidget(new MobileTopBar({T::kTitle, QString(), 16, {}, {search}, menu}));

    _list = new QScrollArea;
    _list->setObjectName(QStringLiteral("mobileDocList"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->viewport()->setAutoFillBackground(false);
    _rowsBox = new QWidget;
    _rowsBox->setAutoFillBackground(false);
    _rows = new QVBoxLayout(_rowsBox);
    _rows->setContentsMargins(16, kTopPad, 16, kBottomPad);
    _rows->setSpacing(4);
    _rows->addWidget(new MobileSectionLabel(T::kSection));
    _footer = new QWidget;
    _footerLayout = new QVBoxLayout(_footer);
    _footerLayout->setContentsMargins(0, 4, 0, 4);
    _rows->addWidget(_footer);
    // Takes the spare height, so a short list stays at the top.
    _rows->addStretch(1);
    _list->setWidget(_rowsBox);
    // The controller is read into a local before the first suspension, so the coroutine does not
    // go through the lambda's capture after it resumes.
    _pull = new MobilePullToRefresh(_list, [this]() -> QCoro::Task<void> {
        QPointer<MobileDocController> c = controller();
        co_await c->syncAndRefresh();
    });
    // Fires for moves made by code too, such as the animation and restoreScroll(), not just for
    // drags.
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { controller()->onScrollUpdate(value, _list->verticalScrollBar()->maximum()); });
    column->addWidget(_list, 1);

    // A child of the page outside its layout, so placeFab() has to position it.
    _createFab = new MobileNoteFab(QStringLiteral("add"), T::kCreate, this);
    connect(_createFab, &QAbstractButton::clicked, this, &MobileDocPage::showCreateDocDialog);

    _scroll = new QVariantAnimation(this);
    _scroll->setDuration(300);
    _scroll->setEasingCurve(QEasingCurve::InOutCubic);
    connect(_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { _list->verticalScrollBar()->setValue(value.toInt()); });
    connect(controller(), &MobileDocController::jumpToTopRequested, this, &MobileDocPage::animateToTop);
    connect(controller(), &MobileDocController::restoreScrollRequested, this, &MobileDocPage::restoreScroll);
    rebuild();
}

void MobileDocPage::rebuild()
{
    MobileDocController *c = controller();
    const auto &flags = c->loadMoreState;
    // An empty list whose first load is running falls through to the list state, where the footer
    // shows the spinner. A failure with cards already present keeps them on screen.
    if (c->repositories.isEmpty() && !flags.loading && !flags.failed)
        showState(QStringLiteral("empty"));
    else if (c->repositories.isEmpty() && flags.failed)
        showState(QStringLiteral("error"));
    else
        showState(QStringLiteral("list"));
    syncCards();

    // Loading wins over the end mark. The footer is refilled just when its kind changes, so
    // repeated rebuilds do not replace a running spinner.
    const QString footer = flags.loading ? QStringLiteral("loading") : flags.noMore ? QStringLiteral("end") : QString();
    if (footer != _footerKind) {
        _footerKind = footer;
        // A layout item does not own its widget, so both are deleted.
        while (QLayoutItem *item = _footerLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (footer == QLatin1String("loading"))
            _footerLayout->addWidget(new MobileSpinner(22), 0, Qt::AlignHCenter);
        else if (footer == QLatin1String("end"))
            _footerLayout->addWidget(new MobileSectionLabel(T::kNoMore), 0, Qt::AlignHCenter);
    }
    placeFab();
}

void MobileDocPage::showState(const QString &state)
{
    // An unchanged state returns here, which is why syncCards() sets the visibility of its cards
    // itself.
    if (state == _state)
        return;
    _state = state;
    // Taken out of the layout before the loop below, which would otherwise show it again. Deletion
    // is deferred, since the box may hold the retry button whose click is still being handled.
    if (_stateBox) {
        _rows->removeWidget(_stateBox);
        _stateBox->hide();
        _stateBox->deleteLater();
        _stateBox = nullptr;
    }
    const bool list = state == QLatin1String("list");
    // The section label, cards and footer switch together; the stretch has no widget and is
    // skipped.
    for (int i = 0; i < _rows->count(); ++i)
        if (QWidget *w = _rows->itemAt(i)->widget())
            w->setVisible(list);
    if (list)
        return;
    if (state == QLatin1String("empty")) {
        _stateBox = new MobileEmptyState(QStringLiteral("folder_open"), T::kEmptyTitle, T::kEmptyHint);
    } else {
        auto *retry = new MobileNoteTextButton(QStringLiteral("refresh"), T::kRetry);
        connect(retry, &QAbstractButton::clicked, this,
                [this] { content::startDetached(controller()->refresh(), QStringLiteral("刷新文档列表失败")); });
        _stateBox = new MobileEmptyState(QStringLiteral("error_outline"), T::kLoadFailed, QString(), retry);
    }
    _stateBox->setObjectName(QStringLiteral("mobileDocState"));
    // Fills the viewport less the paddings: a height of 700 gives 700 - 8 - 96 = 596.
    // resizeEvent() repeats this sum.
    _stateBox->setMinimumHeight(qMax(0, _list->viewport()->height() - kTopPad - kBottomPad));
    _rows->insertWidget(0, _stateBox, 1);
}

void MobileDocPage::syncCards()
{
    MobileDocController *c = controller();
    // Ids the controller still lists; a card outside this set is dropped. An entry whose card has
    // been destroyed reads as null and is erased too, so the second loop can make it anew.
    QSet<QString> wanted;
    for (const auto &repo : c->repositories)
        wanted.insert(repo.uuid.toString());
    for (auto it = _cards.begin(); it != _cards.end();) {
        if (!wanted.contains(it.key()) || !it.value()) {
            if (it.value()) {
                it.value()->hide();
                it.value()->deleteLater();
            }
            it = _cards.erase(it);
        } else {
            ++it;
        }
    }
    // Cards sit between the section label and the footer, in list order.
    int index = _stateBox ? 2 : 1;
    for (const auto &repo : c->repositories) {
        const QString id = repo.uuid.toString();
        const int folders = c->folderCountFor(repo);
        const int docs = c->docCountFor(repo);
        MobileDocCard *card = _cards.value(id);
        if (!card) {
            card = new MobileDocCard(new MobileDocCardController(repo, folders, docs));
            _cards.insert(id, card);
        } else if (!sameCard(*card->controller(), repo, folders, docs)) {
            card->updateCard(new MobileDocCardController(repo, folders, docs));
        }
        // From [A, B, C] to [B, A, C]: B sits at 2 instead of 1 and moves; A has then slid to 2
        // and C is at 3, so both stay. A dropped card remains in the layout until its deferred
        // deletion, and the live cards are moved ahead of it.
        if (_rows->indexOf(card) != index) {
            _rows->removeWidget(card);
            _rows->insertWidget(index, card);
        }
        // Comes after the insertion, which gives a new card its parent; shown without one it would
        // open as a window.
        card->setVisible(_state == QLatin1String("list"));
        ++index;
    }
}

// Reads the layout rather than the hash, because a QHash has no order.
QList<MobileDocCard *> MobileDocPage::cards() const
{
    QList<MobileDocCard *> shown;
    for (int i = 0; i < _rows->count(); ++i)
        if (auto *card = qobject_cast<MobileDocCard *>(_rows->itemAt(i)->widget()))
            shown << card;
    return shown;
}

MobileDocCard *MobileDocPage::card(const QString &repoId) const
{
    return _cards.value(repoId);
}

void MobileDocPage::showCreateDocDialog()
{
    // The callback may outlive this page; the guarded pointer is then null and no refresh starts.
    QPointer<MobileDocPage> self(this);
    MobileCreateDocPage *page = MobileCreateDocPage::push(this, [self](bool created) {
        if (self && created)
            content::startDetached(self->controller()->refresh(), QStringLiteral("刷新文档列表失败"));
    });
    if (page)
        Q_EMIT createPageShown(page);
}

void MobileDocPage::animateToTop()
{
    // Ends a move still running, then starts from the current position, so repeated requests do
    // not jump.
    _scroll->stop();
    _scroll->setStartValue(_list->verticalScrollBar()->value());
    _scroll->setEndValue(0);
    _scroll->start();
}

void MobileDocPage::restoreScroll(int offset)
{
    // After the refilled list is laid out, without animation.
    QPointer<MobileDocPage> self(this);
    // A scroll bar clamps to its maximum: an offset of 900 set while the range still ends at 300
    // would stop at 300.
    QTimer::singleShot(0, this, [self, offset] {
        if (self)
            self->_list->verticalScrollBar()->setValue(offset);
    });
}

void MobileDocPage::placeFab()
{
    // The pointer is null until build() has made the button.
    if (!_createFab)
        return;
    // Keeps the button's right and bottom edges 16 pixels inside the page: at a width of 360 its
    // right edge is at 344.
    _createFab->move(width() - kFabMargin - MobileNoteFab::kSize, height() - kFabMargin - MobileNoteFab::kSize);
    _createFab->raise();
}

void MobileDocPage::resizeEvent(QResizeEvent *event)
{
    ui_kit::MvcView<MobileDocController>::resizeEvent(event);
    if (_stateBox)
        _stateBox->setMinimumHeight(qMax(0, _list->viewport()->height() - kTopPad - kBottomPad));
    placeFab();
}

} // namespace tavrio
