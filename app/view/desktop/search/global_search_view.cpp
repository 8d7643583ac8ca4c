/*
 * Draws the global search dialog and passes what the user does on to its controller. The fixed
 * frame is laid out once; afterwards a refresh compares the controller's state with what is on
 * show and replaces the filter row, cards or empty message only where they differ. Hits appear as
 * cards in batches, topped up from the scroll bar. A picked hit leaves through a callback, which
 * the static opener turns into closing the dialog first and opening the page one event loop turn
 * later. Work that waits on a popup holds guarded pointers, since the dialog may close meanwhile.
 */
#include "app/view/desktop/search/global_search_view.h"

#include "app/service/search/note_search_result.h"
#include "app/service/search/search_result.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/note/note_menu_entries.h"
#include "app/view/desktop/note/send_note_to_employee_dialog.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/note/tag_popup_widget.h"
#include "app/view/desktop/search/global_search_hit_info.h"
#include "app/view/desktop/search/global_search_openers.h"
#include "app/view/desktop/search/global_search_result_card.h"
#include "app/view/desktop/search/global_search_texts.h"
#include "app/view/desktop/search/search_date_picker.h"
#include "app/view/desktop/search/search_dialog_host.h"
#include "app/view/desktop/search/search_pill_button.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_controls_style.h"
#include "app/widgets/desktop/desktop_empty_state.h"
#include "app/widgets/desktop/desktop_icon_box.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "ui_kit/popup/key_hold.h"
#include "ui_kit/popup/popup_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = global_search_texts;
namespace info = global_search_hit_info;

namespace {

// Cards are built in steps as the list scrolls, so a 500-hit answer paints
// its first screen at once.
constexpr int kCardBatch = 12;

// Changes only the WindowText role, which QLabel uses for its text, and leaves the rest of the
// widget's palette as it was.
void setInk(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// The label's text is the icon's name, such as "error_outline"; the icon font draws that name as a
// picture. With another font the name itself would be readable on screen.
QLabel *glyph(const QString &name, int pixels, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(name, parent);
    QFont font(desktop_kit::kIconFamily);
    font.setPixelSize(pixels);
    label->setFont(font);
    setInk(label, colour);
    return label;
}

} // namespace

GlobalSearchView::GlobalSearchView(GlobalSearchController *controller, std::function<void()> onClose, HitCallback onHit,
                                   QWidget *parent)
    : ui_kit::MvcView<GlobalSearchController>(controller, {}, parent), _onClose(std::move(onClose)),
      _onHit(std::move(onHit))
{
    setAccessibleName(texts::kTitle);
    // Called from this constructor's body, where the callbacks are already stored and virtual
    // calls reach this class's overrides. During the base constructor they would not.
    initialize();
}

void GlobalSearchView::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.neutralLineColor(0.1), 1));
    p.setBrush(t.neutralSurfaceColor());
    // A one pixel pen is centred on its path, so the half pixel inset keeps the border inside the
    // widget and on whole pixels: a width of 100 is outlined from 0.5 to 99.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

// Creates the parts that live as long as the dialog. The header labels, the filter row and the
// choice of result page stay blank here and are filled by the rebuild() at the end, which needs
// the keyword field and the other parts to exist already.
void GlobalSearchView::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    column->addWidget(buildHeader());

    const auto &t = DesktopLayoutTokens::current();
    DesktopSidebarSearchField::Options field;
    field.hintText = controller()->hasTagFilter() ? texts::kTagHint : texts::kHint;
    field.autofocus = true;
    // Text that already equals the controller's keyword is not reported back. This keeps a change
    // that came from the controller from being taken for typing and starting another search.
    field.onChanged = [this](const QString &text) {
        if (text != controller()->keyword)
            controller()->onSearchKeywordChanged(text);
    };
    field.onClear = [this] { controller()->clearSearchKeyword(); };
    _field = new DesktopSidebarSearchField(field, DesktopSearchFieldStyle::fromTokens(t, true), this);
    _field->setFixedHeight(DesktopLayoutTokens::Control::comfortable);
    _field->clearButton()->setToolTip(texts::kClearKeyword);
    _field->clearButton()->setAccessibleName(texts::kClearKeyword);
    // The controller can drop the keyword without the field being touched, so the field follows
    // this signal. With _field as the context, the connection ends when the field is destroyed.
    connect(controller(), &GlobalSearchController::keywordCleared, _field, [this] { _field->controller()->clear(); });
    column->addWidget(_field);

    column->addWidget(buildFilterRow());
    column->addWidget(buildResults(), 1);
    rebuild();
}

QWidget *GlobalSearchView::buildHeader()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    DesktopIconBox::Options box;
    box.glyph = QStringLiteral("search");
    box.boxSize = 36;
    box.iconSize = 20;
    box.fill = t.primarySoft(0.12);
    box.outline = t.primarySoft(0.2);
    box.iconColor = t.primaryColor();
    row->addWidget(new DesktopIconBox(box, header));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    _title = new QLabel(header);
    _title->setFont(t.font(17, QFont::Bold));
    setInk(_title, t.textColor());
    _subtitle = new QLabel(header);
    _subtitle->setFont(t.font(12));
    setInk(_subtitle, t.mutedColor());
    titles->addWidget(_title);
    titles->addWidget(_subtitle);
    row->addLayout(titles, 1);
    _clearFilter = new StyledPushButton(texts::kClearFilter, t.secondaryButtonStyle(), header);
    _clearFilter->setAccessibleName(texts::kClearFilter);
    connect(_clearFilter, &QAbstractButton::clicked, this, [this] { controller()->updateTagFilter(std::nullopt); });
    _pickTag = new StyledPushButton(texts::kPickTag, t.secondaryButtonStyle(), header);
    _pickTag->setAccessibleName(texts::kPickTag);
    // As the pills: a click leaves the keyboard in the keyword.
    _pickTag->setFocusPolicy(Qt::TabFocus);
    connect(_pickTag, &QAbstractButton::clicked, this, &GlobalSearchView::openTagPicker);
    _close = new StyledPushButton(texts::kClose, t.secondaryButtonStyle(), header);
    _close->setAccessibleName(texts::kClose);
    connect(_close, &QAbstractButton::clicked, this, [this] {
        if (_onClose)
            _onClose();
    });
    row->addWidget(_clearFilter);
    row->addWidget(_pickTag);
    row->addWidget(_close);
    return header;
}

QWidget *GlobalSearchView::buildFilterRow()
{
    _filterRow = new QWidget(this);
    _filterRow->setFixedHeight(36);
    _filterLayout = new QHBoxLayout(_filterRow);
    _filterLayout->setContentsMargins(0, 0, 0, 0);
    _filterLayout->setSpacing(8);
    return _filterRow;
}

// Builds the four pages that updateResults() switches between: loading, error, hits and empty. The
// empty page gets only its layout here, because its message depends on the filters.
QWidget *GlobalSearchView::buildResults()
{
    const auto &t = DesktopLayoutTokens::current();
    _states = new QStackedWidget(this);

    _loadingPage = new QWidget(_states);
    auto *loading = new QVBoxLayout(_loadingPage);
    loading->addWidget(new ProgressRing(_loadingPage), 0, Qt::AlignCenter);
    _states->addWidget(_loadingPage);

    _error = new QWidget(_states);
    auto *error = new QVBoxLayout(_error);
    error->addStretch(1);
    error->addWidget(glyph(QStringLiteral("error_outline"), 40, t.errorColor(), _error), 0, Qt::AlignHCenter);
    auto *errorText = new QLabel(texts::kError, _error);
    errorText->setFont(t.font(14, QFont::DemiBold));
    setInk(errorText, t.textColor());
    error->addWidget(errorText, 0, Qt::AlignHCenter);
    auto *reload = new StyledPushButton(texts::kReload, t.primaryButtonStyle(), _error);
    reload->setAccessibleName(texts::kReload);
    connect(reload, &QAbstractButton::clicked, this, [this] { controller()->performSearch(); });
    error->addWidget(reload, 0, Qt::AlignHCenter);
    error->addStretch(1);
    _states->addWidget(_error);

    _scroll = new QScrollArea(_states);
    // The hits are the stops, not the area around them, which reads as nothing.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list = new QWidget(_scroll);
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(0, 0, 6, 0);
    _listLayout->setSpacing(8);
    // Keeps a short list of cards at the top. It must stay the last item of the layout, because
    // addCards() inserts just before it.
    _listLayout->addStretch(1);
    _scroll->setWidget(_list);
    _scroll->viewport()->setAutoFillBackground(false);
    _list->setAutoFillBackground(false);
    // Adds the next batch once the view is within 200 pixels of the end: with a maximum of 1000,
    // from 800 on. The size check stops this when each hit has its card, and also while _shown is
    // empty.
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (_cards.size() < _shown.size() && value >= _scroll->verticalScrollBar()->maximum() - 200)
            addCards(kCardBatch);
    });
    _states->addWidget(_scroll);

    _emptyPage = new QWidget(_states);
    _emptyLayout = new QVBoxLayout(_emptyPage);
    _states->addWidget(_emptyPage);
    return _states;
}

// Brings the whole dialog in line with the controller's current state. It can run often, as the
// filter row and the cards return early when nothing they show has changed.
void GlobalSearchView::rebuild()
{
    updateHeader();
    updateFilterRow();
    updateResults();
}

void GlobalSearchView::updateHeader()
{
    auto *c = controller();
    const bool tagged = c->hasTagFilter();
    // The tag is dereferenced only in the tagged branch, so hasTagFilter() must be true only while
    // a tag is set.
    _title->setText(tagged ? texts::kTagTitlePrefix + *c->tag : texts::kTitle);
    _subtitle->setText(tagged ? texts::kTagSubtitle : texts::kSubtitle);
    _clearFilter->setVisible(tagged);
    const QString hint = tagged ? texts::kTagHint : texts::kHint;
    _field->controller()->setPlaceholderText(hint);
    _field->controller()->setAccessibleName(hint);
}

// Replaces the whole row instead of updating its buttons, so pointers to them from before a
// refresh may no longer be valid. The early return on an unchanged key spares the tabs' scroll
// position and the keyboard focus in the row.
void GlobalSearchView::updateFilterRow()
{
    auto *c = controller();
    const auto &t = DesktopLayoutTokens::current();
    const QString countText = QString::number(c->results.size()) + texts::kResultsSuffix;
    // The row's parts only change with type, mode, date and loading.
    const QString key = c->selectedType + c->taskSearchMode
                        + (c->selectedDate ? c->selectedDate->toString(Qt::ISODate) : QString())
                        + (c->isLoading() ? QStringLiteral("~") : countText);
    // The count is part of the key only when loading is over. Going from 12 to 13 hits rebuilds
    // the row, while refreshes during one search all carry "~" and compare equal. Anything new the
    // row displays has to go into the key, or it will go stale.
    if (key == _filterKey)
        return;
    _filterKey = key;
    // takeAt() hands over the layout item but not its widget, so both are disposed of here.
    // Spacings and stretches have no widget, and for them only the item is deleted.
    while (QLayoutItem *item = _filterLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Gone from sight now; deleted once the click that got here returns.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The old buttons are only waiting for deletion now, so the lists let go of them before new
    // ones are added.
    _tabs.clear();
    _modes.clear();

    auto *tabsScroll = new QScrollArea(_filterRow);
    tabsScroll->setFocusPolicy(Qt::NoFocus);
    tabsScroll->setFrameShape(QFrame::NoFrame);
    tabsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabsScroll->setWidgetResizable(true);
    tabsScroll->viewport()->setAutoFillBackground(false);
    auto *tabs = new QWidget(tabsScroll);
    tabs->setAutoFillBackground(false);
    auto *tabsRow = new QHBoxLayout(tabs);
    tabsRow->setContentsMargins(0, 0, 0, 0);
    tabsRow->setSpacing(6);
    for (const QString &type : c->searchTypes) {
        auto *tab = new SearchPillButton({}, type, info::typeColor(type, t), c->isTypeSelected(type), tabs);
        connect(tab, &QAbstractButton::clicked, this, [this, type] { controller()->selectType(type); });
        tabsRow->addWidget(tab);
        _tabs << tab;
    }
    tabsScroll->setWidget(tabs);
    // The scroll area paints its widget's background unless told otherwise.
    tabs->setAutoFillBackground(false);
    tabsScroll->setMinimumWidth(80);
    // The tabs never get wider than their content, and spare width goes to the stretch further on.
    // When space is short the area shrinks, down to 80 pixels, and the tabs scroll inside it.
    tabsScroll->setMaximumWidth(tabs->sizeHint().width());
    tabsScroll->setFixedHeight(30);
    _filterLayout->addWidget(tabsScroll, 1);

    // The choice between tasks and task items exists only for the task type; for other types
    // _modes stays empty.
    if (c->selectedType == GlobalSearchController::kTaskType) {
        _filterLayout->addSpacing(8);
        const std::pair<QString, QString> modes[] = {
            {GlobalSearchController::kTaskMode, texts::kModeTask},
            {GlobalSearchController::kTaskNodeMode, texts::kModeTaskNode},
        };
        for (const auto &entry : modes) {
            const QString mode = entry.first;
            const QString &label = entry.second;
            auto *button = new SearchPillButton({}, label, t.amberColor(), c->taskSearchMode == mode, _filterRow);
            button->setToolTip(mode == GlobalSearchController::kTaskMode ? texts::kModeTaskTip
                                                                         : texts::kModeTaskNodeTip);
            connect(button, &QAbstractButton::clicked, this, [this, mode] { controller()->setTaskSearchMode(mode); });
            _filterLayout->addWidget(button);
            _modes << button;
        }
    }
    _filterLayout->addStretch(1);

    _countPill = new QWidget(_filterRow);
    auto *pill = new QHBoxLayout(_countPill);
    pill->setContentsMargins(8, 0, 8, 0);
    pill->setSpacing(6);
    if (c->isLoading()) {
        auto *ring = new ProgressRing(_countPill);
        ring->setFixedSize(18, 18);
        pill->addWidget(ring);
    } else {
        pill->addWidget(glyph(QStringLiteral("format_list_bulleted"), 16, t.mutedColor(), _countPill));
    }
    _count = new QLabel(c->isLoading() ? texts::kSearching : countText, _countPill);
    _count->setFont(t.font(12));
    setInk(_count, t.mutedColor());
    pill->addWidget(_count);
    _filterLayout->addWidget(_countPill);

    const bool dated = c->selectedDate.has_value();
    _date = new SearchPillButton(QStringLiteral("calendar_today"),
                                 dated ? c->selectedDate->toString(QStringLiteral("yyyy-MM-dd")) : texts::kPickDate,
                                 t.primaryColor(), dated, _filterRow);
    _date->setToolTip(texts::kDateTip);
    connect(_date, &QAbstractButton::clicked, this, &GlobalSearchView::pickDate);
    _filterLayout->addWidget(_date);
    // The previous button is already due for deletion, so the pointer is reset even when no day is
    // set. clearDateButton() therefore returns null without a day filter.
    _clearDate = nullptr;
    if (dated) {
        _clearDate = new DesktopIconButton(QStringLiteral("close"), 16, t.iconButtonStyle(), texts::kClearDate,
                                           _filterRow);
        _clearDate->setFixedSize(28, 28);
        connect(_clearDate, &QAbstractButton::clicked, this, [this] { controller()->clearDateFilter(); });
        _filterLayout->addWidget(_clearDate);
    }
}

// Picks one page, and the order of the checks matters. Loading takes over only when there are no
// hits, so during a new search the old cards can stay up. An error comes before the hits and hides
// any that are left. The empty message is reached only when none of these apply.
void GlobalSearchView::updateResults()
{
    auto *c = controller();
    if (c->isLoading() && c->results.isEmpty()) {
        _states->setCurrentWidget(_loadingPage);
        return;
    }
    if (c->hasError) {
        _states->setCurrentWidget(_error);
        return;
    }
    if (!c->results.isEmpty()) {
        fillCards();
        _states->setCurrentWidget(_scroll);
        return;
    }
    // Trimmed, so a keyword of spaces alone counts as none and gets the message for filters or for
    // an empty type.
    const QString keyword = c->keyword.trimmed();
    DesktopEmptyState::Options options;
    options.icon = QStringLiteral("search_off");
    if (!keyword.isEmpty()) {
        options.title = texts::kNoMatch;
        options.subtitle = texts::kNoMatchHint;
    } else if (c->hasTagFilter() || c->selectedDate) {
        options.title = texts::kFilteredEmpty;
        options.subtitle = texts::kFilteredEmptyHint;
    } else {
        options.icon = QStringLiteral("inbox");
        options.title = texts::kEmptyPrefix + c->selectedType + texts::kEmptySuffix;
        options.subtitle = texts::kEmptyHint;
    }
    // The title is enough to tell the messages apart, as the icon and subtitle are chosen along
    // with it. An unchanged message keeps its widget; otherwise the old one is deleted, which also
    // takes it out of the layout.
    if (!_empty || _empty->titleText()->text() != options.title) {
        delete _empty;
        _empty = new DesktopEmptyState(options, DesktopEmptyStateStyle::fromTokens(DesktopLayoutTokens::current()),
                                       _emptyPage);
        _emptyLayout->addWidget(_empty);
    }
    // Forgets the hits behind the hidden cards. The scroll handler then has nothing to add, and
    // the next non-empty answer differs from _shown, so fillCards() builds afresh.
    _shown.clear();
    _states->setCurrentWidget(_emptyPage);
}

void GlobalSearchView::fillCards()
{
    auto *c = controller();
    const QString keyword = c->keyword.trimmed();
    // Cards carry the marked keyword and the tag filter as well as the hit, so all three must
    // match for them to be kept. A refresh that changes none of them leaves the cards and the
    // scroll position alone.
    if (_shown == c->results && _shownKeyword == keyword && _shownTag == c->tag)
        return;
    for (GlobalSearchResultCard *card : std::as_const(_cards))
        delete card;
    _cards.clear();
    _shown = c->results;
    _shownKeyword = keyword;
    _shownTag = c->tag;
    // Moving the bar can run the scroll handler, which compares _cards with _shown. Both have to
    // describe the new answer by then, so this comes after they are set.
    _scroll->verticalScrollBar()->setValue(0);
    addCards(kCardBatch);
}

void GlobalSearchView::addCards(int count)
{
    // Continues after the cards already built and stops at the last hit. With 30 hits and batches
    // of 12 the ends are 12, 24 and then min(30, 36) = 30; a further call adds nothing.
    const int end = std::min<int>(int(_shown.size()), int(_cards.size()) + count);
    for (int i = int(_cards.size()); i < end; ++i) {
        // A copy, which the callbacks below capture in turn, so they do not depend on _shown
        // keeping this entry.
        const SearchHit hit = _shown[i];
        GlobalSearchResultCard::Actions actions;
        actions.onTap = [this, hit] {
            if (_onHit)
                _onHit(hit);
        };
        actions.onTagTap = [this](const QString &tag) {
            auto *c = controller();
            // Tapping the tag that is already the filter removes it; another tag replaces it. With
            // "a" active, "a" clears the filter and "b" switches to "b".
            c->updateTagFilter(c->tag == tag ? std::nullopt : std::optional<QString>(tag));
        };
        actions.onMore = [this, hit](QWidget *anchor) { showCardMenu(hit, anchor); };
        auto *card = new GlobalSearchResultCard(hit, _shownKeyword, _shownTag, std::move(actions), _list);
        // Before the closing stretch.
        _listLayout->insertWidget(_listLayout->count() - 1, card);
        _cards << card;
    }
}

void GlobalSearchView::buildAllCards()
{
    // Asking for as many as there are hits is always enough, since addCards() cuts the number down
    // to what is left.
    addCards(int(_shown.size()));
}

void GlobalSearchView::openTagPicker()
{
    auto *c = controller();
    TagPopupController &tags = c->tagPopupController();
    // Preselects the current filter, or passes an empty string when there is none, and drops text
    // typed into the popup earlier. The popup's controller is reached through the search
    // controller, so it can still hold its last state.
    tags.setSelectTags(c->tag.value_or(QString()));
    tags.clearInputTag();
    QPointer<GlobalSearchView> self(this);
    QPointer<TagPopupController> popup(&tags);
    // The pointers are parameters, not captures: a coroutine keeps its parameters in its own
    // frame, while captures belong to the lambda object, which is gone at the end of this
    // statement.
    [](QPointer<GlobalSearchView> self, QPointer<TagPopupController> popup) -> QCoro::Task<void> {
        co_await popup->refresh();
        // The refresh may take a while. By now the dialog or the popup's controller may be gone,
        // or the button the menu hangs from may be hidden.
        if (!self || !popup || !self->_pickTag->isVisible())
            co_return;
        TagPopupController *tags = popup.data();
        auto onChanged = [self, popup] {
            if (!self || !popup)
                return;
            // The search filters by a single tag, so only the first selected one counts, and an
            // empty selection means no filter. The result is written back so that the popup shows
            // the same tag: "a" and "b" selected becomes "a" alone.
            const std::optional<QString> first = popup->selectTags.isEmpty()
                                                     ? std::nullopt
                                                     : std::optional<QString>(popup->selectTags.first());
            popup->setSelectTags(first.value_or(QString()));
            self->controller()->updateTagFilter(first);
        };
        ui_kit::showCustomDropMenu([tags, onChanged] { return new TagPopupWidget(*tags, onChanged, true); },
                                   self->_pickTag, 360, 320);
    }(self, popup);
}

void GlobalSearchView::pickDate()
{
    QPointer<GlobalSearchView> self(this);
    const auto current = controller()->selectedDate;
    // As in openTagPicker(), the coroutine gets what it needs as parameters, so they survive the
    // wait for the picker.
    [](QPointer<GlobalSearchView> self, std::optional<QDate> initial) -> QCoro::Task<void> {
        const auto picked = co_await pickSearchDate(self, initial);
        // No picked day leaves the current filter as it is; removing the filter is the job of the
        // clear button in the row.
        if (!self || !picked)
            co_return;
        // The filter is stored as a date and time, so the picked day is given as its midnight.
        self->controller()->updateDateFilter(QDateTime(*picked, QTime(0, 0)));
    }(self, current ? std::optional<QDate>(current->date()) : std::nullopt);
}

std::vector<NoteMenuEntry> GlobalSearchView::cardMenuEntries(const SearchHit &hit)
{
    QPointer<GlobalSearchView> self(this);
    // Each entry owns a copy of the hit and a guarded pointer to the view. It can be chosen after
    // the cards were replaced, and does nothing once the view is gone.
    auto entry = [self, hit](const QString &text, const QString &icon, const QString &action) {
        return NoteMenuEntry{text,
                             icon,
                             [self, hit, action] {
            if (self)
                self->_handleMenuAction(action, hit);
                             },
                             true,
                             {}};
    };
    // The last argument is the action name that _handleMenuAction() compares against. A name it
    // does not know is ignored without a message, so both places must change together.
    std::vector<NoteMenuEntry> entries{
        entry(texts::kOpen, QStringLiteral("open_in_new"), QStringLiteral("open")),
        entry(texts::kCopyTitle, QStringLiteral("content_copy"), QStringLiteral("copy")),
    };
    if (info::isNote(*hit))
        entries.push_back(entry(texts::kSendToEmployee, QStringLiteral("smart_toy"), QStringLiteral("sendToEmployee")));
    return entries;
}

void GlobalSearchView::showCardMenu(const SearchHit &hit, QWidget *anchor)
{
    showNoteMenu(anchor, cardMenuEntries(hit));
}

void GlobalSearchView::_handleMenuAction(const QString &action, const SearchHit &hit)
{
    if (action == QStringLiteral("open")) {
        // The same callback as a tap on the card, so opening from the menu also closes the dialog
        // first.
        if (_onHit)
            _onHit(hit);
    } else if (action == QStringLiteral("copy")) {
        QGuiApplication::clipboard()->setText(hit->name);
        Toast::show(this, texts::kTitleCopied);
    } else if (action == QStringLiteral("sendToEmployee")) {
        // The dialog needs the note record itself, which only a note hit carries. For another kind
        // of hit the cast gives null and nothing happens.
        if (const auto *note = dynamic_cast<const global_search::NoteSearchResult *>(hit.get()))
            SendNoteToEmployeeDialog::open(this, note->source);
    }
}

void GlobalSearchView::show(QWidget *context, const GlobalSearchOptions &options)
{
    auto *controller = new GlobalSearchController(options.tag, options.initialType, options.initialDate);
    // The callbacks are needed to create the view, and the view to create the host, so they share
    // this slot, which is filled once the host exists. The inner QPointer turns null when the host
    // is destroyed, and a late close then does nothing.
    auto hostRef = std::make_shared<QPointer<DesktopDialogHost>>();
    auto onResultTap = options.onResultTap;
    QPointer<QWidget> origin(context);
    auto onClose = [hostRef] {
        if (*hostRef)
            (*hostRef)->dismiss();
    };
    auto onHit = [hostRef, onResultTap, origin](const SearchHit &hit) {
        // Keys typed from here on wait for the page the hit opens.
        QPointer<ui_kit::KeyHold> hold;
        // The hold stays null when the host is already gone; the hit is still opened in that case.
        if (*hostRef)
            hold = (*hostRef)->dismissForPage();
        // The dialog is gone by the next turn; the hit lives on in this copy.
        QTimer::singleShot(0, qApp, [onResultTap, origin, hit, hold] {
            // The caller's own handler replaces the default opening. Without one, the page opens
            // from the widget the dialog was started on, and if that has been destroyed nothing
            // opens.
            if (onResultTap)
                onResultTap(*hit);
            else if (origin)
                _defaultOpen(origin, *hit);
            // Settled in either case, after the page had its chance to open, so that the waiting
            // keys are not held for good.
            if (hold)
                hold->settle();
        });
    };
    auto *view = new GlobalSearchView(controller, onClose, onHit);
    const bool dark = DesktopLayoutTokens::current().isDark();
    auto *host = new SearchDialogHost(context, view, DesktopLayoutTokens::shadowColor(dark ? 0.5 : 0.22),
                                      QMargins(24, 24, 24, 24));
    *hostRef = host;
    showDesktopDialog(host);
}

} // namespace tavrio
