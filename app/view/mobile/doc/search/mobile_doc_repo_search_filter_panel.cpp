/*
 * Builds the drawer panel that narrows a repository search by day and tag. Taps go to the search
 * controller and do not touch the panel's own widgets; when the controller emits changed,
 * refresh() reads its date, tag and tag picker again and redraws from them. Two coroutines run
 * detached, one loading the tag names and one waiting for a picked day. Either can finish after
 * the panel or the controller is gone, so both look at QPointers again after their wait.
 */
#include "app/view/mobile/doc/search/mobile_doc_repo_search_filter_panel.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/search/search_date_picker.h"
#include "app/view/desktop/task/detail/info/wrap_layout.h"
#include "app/view/mobile/doc/search/mobile_doc_repo_search_controller.h"
#include "app/view/mobile/search/mobile_filter_tag_chip.h"
#include "app/view/mobile/search/mobile_search_look.h"
#include "app/view/mobile/search/mobile_search_texts.h"
#include "app/view/mobile/search/mobile_text_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace tavrio {

namespace st = mobile_search_texts;

namespace {

// One picker shared by all panels, created on first use and empty until a test sets it. It is
// returned by reference so that the setter can replace it in place.
MobileDocRepoSearchFilterPanel::DatePicker &panelDatePicker()
{
    static MobileDocRepoSearchFilterPanel::DatePicker picker;
    return picker;
}

MobileText *panelLabel(const QString &text, double pixels, int weight)
{
    return new MobileText(text, MobileKitStyle::font(pixels, weight), &MobileKitStyle::onSurface, 1);
}

// The outlined day button with its calendar icon.
class DayButton final : public DesktopPressable
{
public:
    // The placeholder is only the starting text; refresh() replaces it with the chosen day, and
    // paintEvent() draws whatever text() holds.
    DayButton() : DesktopPressable(st::kPickDate)
    {
        setFixedHeight(44);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The style is read at each paint and not kept, so a repaint picks up the colours current
        // at that moment.
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the whole outline
        // inside the widget instead of clipping its outer half.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        if (controlState().interacting() || hasKeyboardFocus())
            p.fillPath(box, MobileKitStyle::withOpacity(k.primary, 0.06));
        p.strokePath(box, QPen(mobile_search_look::outline(), 1));
        MobileKitStyle::drawIcon(p, QRectF(12, 0, 20, height()), QStringLiteral("calendar_today"), 18, k.primary);
        p.setFont(MobileKitStyle::font(14, QFont::Medium));
        p.setPen(k.primary);
        // The icon box spans x 12 to 32, so text starting at 40 leaves a gap of 8 pixels.
        p.drawText(rect().adjusted(40, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

} // namespace

void MobileDocRepoSearchFilterPanel::setDatePickerForTesting(DatePicker picker)
{
    // Setting an empty function brings back the normal dialog, because pickDate() falls back to
    // pickSearchDate() when this one is empty.
    panelDatePicker() = std::move(picker);
}

MobileDocRepoSearchFilterPanel::MobileDocRepoSearchFilterPanel(MobileDocRepoSearchController *controller,
                                                               QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    setObjectName(QStringLiteral("docRepoSearchFilter"));
    setAccessibleName(st::kDrawerTitle);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *header = new QWidget;
    header->setFixedHeight(58);
    auto *hh = new QHBoxLayout(header);
    hh->setContentsMargins(16, 0, 8, 0);
    hh->addWidget(panelLabel(st::kDrawerTitle, 18, QFont::DemiBold), 1, Qt::AlignVCenter);
    _close = new MobileIconButton(QStringLiteral("close"), st::kClose);
    connect(_close, &QAbstractButton::clicked, this, &MobileDocRepoSearchFilterPanel::closeRequested);
    hh->addWidget(_close, 0, Qt::AlignVCenter);
    outer->addWidget(header);

    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(16, 16, 16, 24);
    v->setSpacing(0);
    v->addWidget(panelLabel(st::kDate, 14, QFont::Medium));
    v->addSpacing(8);
    auto *dateRow = new QHBoxLayout;
    dateRow->setSpacing(8);
    _date = new DayButton;
    connect(_date, &QAbstractButton::clicked, this, &MobileDocRepoSearchFilterPanel::pickDate);
    dateRow->addWidget(_date, 1);
    _clearDate = new MobileIconButton(QStringLiteral("close"), st::kClearDate);
    _clearDate->setToolTip(st::kClearDate);
    connect(_clearDate, &QAbstractButton::clicked, this, [this] {
        // The controller is held by a QPointer and may go before the panel does; a tap is then
        // ignored.
        if (_controller)
            _controller->clearDateFilter();
    });
    dateRow->addWidget(_clearDate);
    v->addLayout(dateRow);

    v->addSpacing(24);
    auto *tagRow = new QHBoxLayout;
    tagRow->addWidget(panelLabel(st::kTags, 14, QFont::Medium), 1, Qt::AlignVCenter);
    _clearTag = new MobileTextButton(st::kClearTag, 13);
    connect(_clearTag, &QAbstractButton::clicked, this, [this] {
        if (_controller)
            _controller->updateTagFilter(std::nullopt);
    });
    tagRow->addWidget(_clearTag, 0, Qt::AlignVCenter);
    v->addLayout(tagRow);
    v->addSpacing(12);
    _spinner = new MobileSpinner(24);
    v->addWidget(_spinner, 0, Qt::AlignLeft);
    _noTags = new MobileText(st::kNoTags, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant, 1);
    v->addWidget(_noTags);
    _chipStrip = new QWidget;
    // The layout attaches itself to the strip, so no pointer is kept; rebuildChips() reaches it
    // through _chipStrip->layout().
    new WrapLayout(_chipStrip, 8);
    v->addWidget(_chipStrip);
    v->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // A null controller is accepted: the panel is still built, but nothing is connected or loaded
    // and refresh() returns at once.
    if (_controller)
        connect(_controller, &ui_kit::MvcController::changed, this, &MobileDocRepoSearchFilterPanel::refresh);
    // This must stay below the creation of the widgets. A QCoro task starts running at the call,
    // so loadTags() reaches its first refresh(), which uses the spinner, the labels and the chip
    // strip, before the constructor goes on.
    content::startDetached(loadTags(), QStringLiteral("加载文档标签失败"));
    refresh();
}

// Compares the exact chip text and returns null when no chip carries the tag. Chips are replaced
// by rebuildChips(), so the pointer should not be kept across a refresh.
MobileFilterTagChip *MobileDocRepoSearchFilterPanel::chip(const QString &tag) const
{
    for (MobileFilterTagChip *c : _chips)
        if (c->text() == tag)
            return c;
    return nullptr;
}

QCoro::Task<void> MobileDocRepoSearchFilterPanel::loadTags()
{
    // Taken before the wait, because the drawer can be closed while the names load and "this"
    // would then dangle.
    QPointer<MobileDocRepoSearchFilterPanel> self(this);
    QPointer<MobileDocRepoSearchController> c = _controller;
    if (!c)
        co_return;
    // The picker is prepared afresh at every opening: the current tag selected, the names reloaded.
    TagPopupController &picker = c->tagPicker();
    picker.setSelectTags(c->tag.value_or(QString()));
    // Set before refresh() so that the spinner replaces the chips and the "no tags" text while the
    // names are on their way.
    _loading = true;
    refresh();
    try {
        co_await picker.refresh();
    } catch (const std::exception &error) {
        // The error is logged and swallowed here so that control still reaches the lines below;
        // otherwise _loading would stay true and the spinner would never go away.
        qWarning().noquote() << "加载文档标签失败:" << error.what();
    }
    if (!self)
        co_return;
    _loading = false;
    refresh();
}

// Brings the widgets in line with the controller. It runs on each changed signal and around the
// tag load, so it must be cheap to repeat and must not change the controller itself.
void MobileDocRepoSearchFilterPanel::refresh()
{
    if (!_controller)
        return;
    const auto &date = _controller->date;
    // The day is shown in local time. With a clock at UTC+8, a stored 2024-03-04T16:00Z reads
    // 2024-03-05, the day the user picked.
    _date->setText(date ? date->toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")) : st::kPickDate);
    _date->setAccessibleName(st::kDate + QLatin1Char(' ') + _date->text());
    _date->update();
    _clearDate->setVisible(date.has_value());
    _clearTag->setVisible(_controller->hasTagFilter());
    const TagPopupController &picker = _controller->tagPicker();
    const bool empty = picker.filterTags.isEmpty();
    // At most one of the three shows: the spinner while loading, then the text when the picker has
    // no names, otherwise the chips.
    _spinner->setVisible(_loading);
    _noTags->setVisible(!_loading && empty);
    _chipStrip->setVisible(!_loading && !empty);
    rebuildChips();
}

// Relies on refresh() having checked _controller, since it dereferences it without a test.
void MobileDocRepoSearchFilterPanel::rebuildChips()
{
    const TagPopupController &picker = _controller->tagPicker();
    // A change that leaves names and selection alike, such as a new day, keeps the existing chips.
    // On the first call with an empty picker both snapshots are empty too, and there is nothing to
    // build.
    if (picker.filterTags == _shownTags && picker.selectTags == _shownSelected)
        return;
    _shownTags = picker.filterTags;
    _shownSelected = picker.selectTags;
    for (MobileFilterTagChip *old : _chips) {
        // The rebuild can be running inside a chip's own clicked signal, so deleting the chip
        // outright would destroy the sender in mid-call. It is hidden now and deleted once control
        // is back in the event loop.
        old->hide();
        old->deleteLater();
    }
    _chips.clear();
    for (const QString &tag : picker.filterTags) {
        auto *chip = new MobileFilterTagChip(tag, picker.selectTags.contains(tag), _chipStrip);
        chip->setAccessibleName(tag);
        // The tag is captured by value, because the loop variable refers into the picker's list,
        // which may change before the tap.
        connect(chip, &QAbstractButton::clicked, this, [this, tag] {
            if (_controller)
                _controller->toggleDrawerTag(tag);
        });
        _chipStrip->layout()->addWidget(chip);
        // Qt does not show a child that is created under an already visible parent, so a rebuild
        // in an open drawer needs this call.
        chip->show();
        _chips << chip;
    }
}

void MobileDocRepoSearchFilterPanel::pickDate()
{
    if (!_controller)
        return;
    std::optional<QDate> initial;
    if (_controller->date)
        initial = _controller->date->toLocalTime().date();
    // The lambda captures nothing on purpose. The closure is a temporary that is gone while the
    // coroutine still waits, whereas parameters are copied into the coroutine's own frame.
    content::startDetached(
        [](QPointer<MobileDocRepoSearchFilterPanel> self, std::optional<QDate> initial) -> QCoro::Task<void> {
            const std::optional<QDate> picked = panelDatePicker() ? co_await panelDatePicker()(self, initial)
                                                                  : co_await pickSearchDate(self, initial);
            // Three cases end here without a change: the panel was closed, no day was chosen, or
            // the controller is gone. Cancelling therefore keeps the earlier day; only the clear
            // button removes it.
            if (!self || !picked || !self->_controller)
                co_return;
            // The day's local midnight.
            self->_controller->updateDateFilter(QDateTime(*picked, QTime(0, 0)));
        }(this, initial),
        QStringLiteral("选择日期失败"));
}

} // namespace tavrio
