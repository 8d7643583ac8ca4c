/*
 * Lays out the filter drawer once and then refreshes it in place from two sources: the search
 * controller for the date, type and mode, and the tag controller for the tags. Clicks on the
 * filter controls go to the drawer's own controller, and the next refresh reads the new state
 * back. The tag chips are not part of the fixed layout: they are made anew when the tags or the
 * selection differ from those last shown. The day comes from a coroutine that may outlast the
 * drawer.
 */
#include "app/view/mobile/search/mobile_search_filter_drawer.h"

#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/search/search_date_picker.h"
#include "app/view/desktop/task/detail/info/wrap_layout.h"
#include "app/view/mobile/search/mobile_filter_tag_chip.h"
#include "app/view/mobile/search/mobile_search_controller.h"
#include "app/view/mobile/search/mobile_search_look.h"
#include "app/view/mobile/search/mobile_search_texts.h"
#include "app/view/mobile/search/mobile_text_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace st = mobile_search_texts;

namespace {

// One picker shared by all drawers of the process. It starts empty, and pickDate() then uses
// pickSearchDate().
MobileSearchFilterDrawer::DatePicker &filterDatePicker()
{
    static MobileSearchFilterDrawer::DatePicker picker;
    return picker;
}

QLabel *filterLabel(const QString &text, double pixels, int weight, QWidget *parent)
{
    const MobileKitStyle k = MobileKitStyle::current();
    auto *l = new QLabel(text, parent);
    l->setFont(MobileKitStyle::font(pixels, weight));
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, k.onSurface);
    l->setPalette(palette);
    return l;
}

// The full-width outlined day button with its calendar icon.
class FilterDateButton final : public DesktopPressable
{
public:
    explicit FilterDateButton(QWidget *parent) : DesktopPressable(st::kPickDate, parent)
    {
        setFixedHeight(44);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The 1 px pen is centred on the path, so half a pixel of inset keeps the whole line
        // inside the widget.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        if (controlState().interacting() || hasKeyboardFocus())
            p.fillPath(box, MobileKitStyle::withOpacity(k.primary, 0.06));
        p.strokePath(box, QPen(mobile_search_look::outline(), 1));
        MobileKitStyle::drawIcon(p, QRectF(12, 0, 20, height()), QStringLiteral("calendar_today"), 18, k.primary);
        p.setFont(MobileKitStyle::font(14, QFont::Medium));
        p.setPen(k.primary);
        // The icon's box ends at 12 + 20 = 32, which leaves 8 px before the text at 40.
        p.drawText(rect().adjusted(40, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

} // namespace

void MobileSearchFilterDrawer::setDatePickerForTesting(DatePicker picker)
{
    filterDatePicker() = std::move(picker);
}

MobileSearchFilterDrawer::MobileSearchFilterDrawer(MobileSearchFilterController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    initialize();
}

// Looks a chip up by its text and gives null if none matches. The pointer is good only until
// rebuild() makes the chips anew.
MobileFilterTagChip *MobileSearchFilterDrawer::chip(const QString &tag) const
{
    for (MobileFilterTagChip *c : _chips)
        if (c->text() == tag)
            return c;
    return nullptr;
}

// Defined here and not in the header, where MobileSpinner is only declared: the step to QWidget *
// needs the full class.
QWidget *MobileSearchFilterDrawer::tagSpinner() const
{
    return _spinner;
}

// Makes the fixed widgets once and ends with rebuild(), which fills in the chips, the day's text
// and the visibility. The order of additions to `outer` and `v` is the order on screen.
void MobileSearchFilterDrawer::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *header = new QWidget(this);
    header->setFixedHeight(58);
    auto *hh = new QHBoxLayout(header);
    hh->setContentsMargins(16, 0, 8, 0);
    hh->addWidget(filterLabel(st::kDrawerTitle, 18, QFont::DemiBold, header));
    hh->addStretch(1);
    _close = new MobileIconButton(QStringLiteral("close"), st::kClose, header);
    connect(_close, &QAbstractButton::clicked, this, &MobileSearchFilterDrawer::closeRequested);
    hh->addWidget(_close);
    outer->addWidget(header);

    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(16, 16, 16, 24);
    v->setSpacing(0);
    v->addWidget(filterLabel(st::kDate, 14, QFont::Medium, body));
    v->addSpacing(8);
    auto *dateRow = new QHBoxLayout;
    dateRow->setSpacing(8);
    _date = new FilterDateButton(body);
    connect(_date, &QAbstractButton::clicked, this, [this] { pickDate(); });
    dateRow->addWidget(_date, 1);
    _clearDate = new MobileIconButton(QStringLiteral("close"), st::kClearDate, body);
    connect(_clearDate, &QAbstractButton::clicked, this, [this] { controller()->clearDateFilter(); });
    dateRow->addWidget(_clearDate);
    v->addLayout(dateRow);

    v->addSpacing(24);
    auto *tagRow = new QHBoxLayout;
    tagRow->addWidget(filterLabel(st::kTags, 14, QFont::Medium, body));
    tagRow->addStretch(1);
    _clearTag = new MobileTextButton(st::kClearTag, 13, std::nullopt, body);
    connect(_clearTag, &QAbstractButton::clicked, this, [this] { controller()->clearTagFilter(); });
    tagRow->addWidget(_clearTag);
    v->addLayout(tagRow);
    v->addSpacing(12);

    _tagArea = new QWidget(body);
    auto *tagColumn = new QVBoxLayout(_tagArea);
    tagColumn->setContentsMargins(0, 0, 0, 0);
    _spinner = new MobileSpinner(24, _tagArea);
    tagColumn->addWidget(_spinner, 0, Qt::AlignLeft);
    auto *none = new QLabel(st::kNoTags, _tagArea);
    none->setFont(MobileKitStyle::font(13));
    QPalette nonePalette = none->palette();
    nonePalette.setColor(QPalette::WindowText, MobileKitStyle::current().onSurfaceVariant);
    none->setPalette(nonePalette);
    _noTags = none;
    tagColumn->addWidget(_noTags);
    _chipStrip = new QWidget(_tagArea);
    new WrapLayout(_chipStrip, 8);
    tagColumn->addWidget(_chipStrip);
    v->addWidget(_tagArea);

    v->addSpacing(24);
    _modeSection = new QWidget(body);
    auto *mode = new QVBoxLayout(_modeSection);
    mode->setContentsMargins(0, 0, 0, 0);
    mode->setSpacing(8);
    mode->addWidget(filterLabel(st::kSearchMode, 14, QFont::Medium, _modeSection));
    auto *radios = new QHBoxLayout;
    _taskRadio = new QRadioButton(st::kModeTask, _modeSection);
    _nodeRadio = new QRadioButton(st::kModeTaskNode, _modeSection);
    for (QRadioButton *radio : {_taskRadio, _nodeRadio}) {
        radio->setFont(MobileKitStyle::font(14));
        radio->setAccessibleName(radio->text());
        radios->addWidget(radio);
    }
    radios->addStretch(1);
    auto *group = new QButtonGroup(_modeSection);
    group->addButton(_taskRadio);
    group->addButton(_nodeRadio);
    // `clicked` and not `toggled`: rebuild() calls setChecked(), which can emit `toggled` and
    // would then send the mode back as if the user had chosen it.
    connect(_taskRadio, &QAbstractButton::clicked, this,
            [this] { controller()->setTaskSearchMode(MobileSearchController::kTaskMode); });
    connect(_nodeRadio, &QAbstractButton::clicked, this,
            [this] { controller()->setTaskSearchMode(MobileSearchController::kTaskNodeMode); });
    mode->addLayout(radios);
    v->addWidget(_modeSection);
    v->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(body);
    // setWidget() turns the widget's background fill on, so it has to be turned off after that
    // call.
    body->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);
    rebuild();
}

void MobileSearchFilterDrawer::rebuild()
{
    MobileSearchFilterController *c = controller();
    MobileSearchController *search = c->searchController();
    // Without a search controller there is no filter state to read, and without `_date` the
    // widgets are not built yet; either way the panel stays as it is.
    if (!search || !_date)
        return;
    // The filter is a point in time, so it is turned to local time before the day is taken; near
    // midnight another zone could name a different day.
    _date->setText(search->dateFilter ? search->dateFilter->toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"))
                                      : st::kPickDate);
    _clearDate->setVisible(c->hasDateFilter());
    _clearTag->setVisible(c->hasTagFilter());

    const TagPopupController &tags = c->tagController();
    const bool empty = tags.filterTags.isEmpty();
    // Tags at hand win over the loading flag: the spinner needs loading and no tags, the "no tags"
    // text needs neither, and the chips show whenever there are tags, even during a load.
    _spinner->setVisible(c->isLoading() && empty);
    _noTags->setVisible(!c->isLoading() && empty);
    _chipStrip->setVisible(!empty);
    // A change of date or mode alone leaves both lists equal, and the chips then stay. The
    // comparison minds order, so the same tags in another order are laid out anew.
    if (tags.filterTags != _shownTags || tags.selectTags != _shownSelected) {
        _shownTags = tags.filterTags;
        _shownSelected = tags.selectTags;
        qDeleteAll(_chips);
        _chips.clear();
        for (const QString &tag : tags.filterTags) {
            auto *chip = new MobileFilterTagChip(tag, tags.selectTags.contains(tag), _chipStrip);
            // The tag is captured by value, since the list behind the loop's reference may change
            // before the click.
            connect(chip, &QAbstractButton::clicked, this, [this, tag] { controller()->selectTag(tag); });
            _chipStrip->layout()->addWidget(chip);
            // A child made under a visible parent stays hidden until it is shown.
            chip->show();
            _chips << chip;
        }
    }
    _modeSection->setVisible(search->type == MobileSearchController::kTaskType);
    // In an exclusive group the checked radio ignores setChecked(false); it goes off when the
    // other goes on. From task to node mode, the first call changes nothing and the second one
    // switches both.
    _taskRadio->setChecked(search->taskSearchMode == MobileSearchController::kTaskMode);
    _nodeRadio->setChecked(search->taskSearchMode == MobileSearchController::kTaskNodeMode);
}

void MobileSearchFilterDrawer::pickDate()
{
    QPointer<MobileSearchFilterDrawer> self(this);
    MobileSearchController *search = controller()->searchController();
    std::optional<QDate> initial;
    if (search && search->dateFilter)
        initial = search->dateFilter->toLocalTime().date();
    // The coroutine takes its values as parameters, which are copied into its frame. Captures
    // would live in the lambda object, which is gone at the end of this statement while the wait
    // for the user goes on.
    [](QPointer<MobileSearchFilterDrawer> self, std::optional<QDate> initial) -> QCoro::Task<void> {
        const std::optional<QDate> picked = filterDatePicker() ? co_await filterDatePicker()(self, initial)
                                                               : co_await pickSearchDate(self, initial);
        // The drawer may be gone by now, or the picker gave no day. No day leaves the filter as it
        // was; clearing it has its own button.
        if (!self || !picked)
            co_return;
        // Local midnight of the chosen day, which rebuild() turns back into the same day for the
        // button.
        self->controller()->updateDateFilter(QDateTime(*picked, QTime(0, 0)));
    }(self, initial);
}

} // namespace tavrio
