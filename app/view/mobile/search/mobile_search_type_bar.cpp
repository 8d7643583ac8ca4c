/*
 * Lays out the type tabs and the filter button, and reports taps on them. The bar does not move
 * its own selection: a tap on another tab emits typeTapped, and the highlight changes once
 * setSelected is called. Each tab holds the selection in its "selected" property, and the checked
 * state used for painting is set back to that after a click. The filter button asks the bar for
 * the active flag whenever it paints, which is why setFilterActive also requests a repaint.
 */
#include "app/view/mobile/search/mobile_search_type_bar.h"

#include "app/view/mobile/search/mobile_search_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {

class SearchTypeTab final : public DesktopPressable
{
public:
    explicit SearchTypeTab(const QString &type, QWidget *parent) : DesktopPressable(type, parent)
    {
        // Being checkable, the tab is toggled by Qt on a click before clicked is emitted; the
        // handler in the bar corrects that.
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(MobileSearchTypeBar::kHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = isChecked();
        p.setFont(MobileKitStyle::font(15, on ? QFont::DemiBold : QFont::Normal));
        p.setPen(on ? k.primary : k.onSurfaceVariant);
        // The text is centred above the lowest 3 pixels, which belong to the bar of the selected
        // tab, so it does not jump when the selection changes.
        p.drawText(rect().adjusted(0, 0, 0, -3), Qt::AlignCenter, text());
        if (on) {
            QPainterPath bar;
            // Inset by 22 on both sides: a tab 100 wide gets a bar 56 wide.
            bar.addRoundedRect(QRectF(22, height() - 3, width() - 44, 3), 1.5, 1.5);
            p.fillPath(bar, k.primary);
        }
        if (hasKeyboardFocus())
            p.fillRect(rect(), MobileKitStyle::withOpacity(k.primary, 0.08));
    }
};

class SearchFilterButton final : public DesktopPressable
{
public:
    SearchFilterButton(const MobileSearchTypeBar *bar, QWidget *parent)
        : DesktopPressable(mobile_search_texts::kFilter, parent), _bar(bar)
    {
        setFixedSize(38, 38);
        setCursor(Qt::PointingHandCursor);
        setToolTip(mobile_search_texts::kFilter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool active = _bar->isFilterActive();
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        const ControlState state = controlState();
        // The tint of an active filter takes precedence over the interaction tint; the two are not
        // added up.
        if (active)
            p.fillPath(circle, MobileKitStyle::withOpacity(k.primary, 0.14));
        else if (state.interacting())
            p.fillPath(circle, MobileKitStyle::withOpacity(k.onSurface, 0.08));
        MobileKitStyle::drawIcon(p, QRectF(rect()), QStringLiteral("filter_list"), 22,
                                 active ? k.primary : k.onSurfaceVariant);
    }

private:
    const MobileSearchTypeBar *_bar;
};

} // namespace

// The filter button receives the bar while the bar is still being constructed. That works because
// it just stores the pointer and first reads it when painting.
MobileSearchTypeBar::MobileSearchTypeBar(const QStringList &types, QWidget *parent)
    : QWidget(parent), _filter(new SearchFilterButton(this, this))
{
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(0);
    for (const QString &type : types) {
        auto *tab = new SearchTypeTab(type, this);
        connect(tab, &QAbstractButton::clicked, this, [this, tab, type] {
            // A tap on the selected tab changes nothing.
            if (!tab->property("selected").toBool())
                Q_EMIT typeTapped(type);
            // Read the property again here: a receiver of typeTapped may have called setSelected
            // meanwhile, and then the tab stays checked. If not, the toggle made by Qt is undone.
            tab->setChecked(tab->property("selected").toBool());
        });
        row->addWidget(tab, 1);
        _tabs << tab;
    }
    row->addWidget(_filter, 0, Qt::AlignVCenter);
    connect(_filter, &QAbstractButton::clicked, this, &MobileSearchTypeBar::filterTapped);
}

// Tabs are matched by their text, so a type that has no tab leaves none selected.
void MobileSearchTypeBar::setSelected(const QString &type)
{
    for (QAbstractButton *tab : _tabs) {
        tab->setProperty("selected", tab->text() == type);
        tab->setChecked(tab->text() == type);
    }
}

void MobileSearchTypeBar::setFilterActive(bool active)
{
    _filterActive = active;
    _filter->update();
}

QAbstractButton *MobileSearchTypeBar::tab(const QString &type) const
{
    for (QAbstractButton *tab : _tabs)
        if (tab->text() == type)
            return tab;
    return nullptr;
}

} // namespace tavrio
