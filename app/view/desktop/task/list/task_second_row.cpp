/*
 * Builds the row with the module tabs, the status options and the view switch. The tabs are made
 * by a builder passed to GlobalTabView, and their clicks end in openModule(), which leaves for
 * another module with the search text and day. Status and view clicks go to the controller
 * instead; its changed signal calls sync(), which replaces those widgets if the status or view
 * differs from what is shown. The buttons thus never change their own state but are made anew from
 * the controller's.
 */
#include "app/view/desktop/task/list/task_second_row.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/list/task_controller.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "app/widgets/desktop/desktop_segmented_nav.h"
#include "app/widgets/nav/global_tab_view.h"
#include "app/widgets/nav/module_tab_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

namespace tavrio {

namespace {

// These two serve the light theme; the dark theme takes its colours from the tokens in
// paintEvent().
constexpr QRgb kCurrentStatus = 0xFF0F6D61;
constexpr QRgb kOtherStatus = 0xFF637083;

// One status option: a compact radio and its label, clickable as a whole.
class StatusOption final : public DesktopPressable
{
public:
    StatusOption(const QString &label, bool current, QWidget *parent)
        : DesktopPressable(label, parent), _current(current)
    {
        setCheckable(true);
        setChecked(current);
        setFont(DesktopLayoutTokens::current().font(13, current ? QFont::Medium : QFont::Normal));
        // The 30 extra pixels are the 24 in front of the text, where the ring is drawn, and 6
        // behind it. The font has to be set first, as the current option is measured in a heavier
        // weight.
        setFixedSize(QFontMetrics(font()).horizontalAdvance(label) + 30, 28);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Stops a click from toggling the check mark. The click is still signalled, and the mark
    // follows once sync() builds new options.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *) override
    {
        const auto &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor colour = QColor::fromRgba(_current ? kCurrentStatus : kOtherStatus);
        if (t.isDark())
            colour = _current ? t.primaryColor() : t.neutralMutedColor();
        // At the fixed height of 28 the ring starts at (28 - 14) / 2 = 7 and covers x 4 to 18,
        // which leaves 6 before the text at 24.
        const QRectF ring(4, (height() - 14) / 2.0, 14, 14);
        p.setPen(QPen(colour, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring);
        if (_current) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            // Taking 3.5 off each side of the 14 wide ring leaves a dot 7 wide.
            p.drawEllipse(ring.adjusted(3.5, 3.5, -3.5, -3.5));
        }
        if (hasKeyboardFocus()) {
            p.setPen(QPen(t.primaryColor(), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        }
        p.setPen(colour);
        p.setFont(font());
        p.drawText(rect().adjusted(24, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    bool _current;
};

} // namespace

// The result is an index into kModules. Only the start of the path counts, so "/note/1" gives 0,
// and a path that matches neither prefix falls back to the tasks tab.
int TaskSecondRow::initialModule(const QString &path)
{
    if (path.startsWith(QLatin1String("/note")))
        return 0;
    if (path.startsWith(QLatin1String("/doc")))
        return 1;
    return 2;
}

// The controller must not be null: it is connected here and read by the first sync().
TaskSecondRow::TaskSecondRow(TaskController *controller, QString path, QWidget *parent)
    : QWidget(parent), _controller(controller), _path(std::move(path))
{
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The builder and the click handlers hold this guarded pointer, so a click that comes after
    // the row is gone does nothing.
    QPointer<TaskSecondRow> self(this);
    _tabs = new GlobalTabView(
        QStringLiteral("global_tab"), 3, initialModule(_path),
        [self](QWidget *context, GlobalTabController *tabs) -> QWidget * {
            auto *bar = new QWidget(context);
            auto *line = new QHBoxLayout(bar);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(4);
            for (int i = 0; i < kModules.size(); ++i) {
                auto *tab = new ModuleTabButton(kModules[i], i == tabs->index(), bar);
                tab->setAccessibleName(kModules[i]);
                // With bar as the context, the connection ends together with the bar it was made
                // for.
                QObject::connect(tab, &QAbstractButton::clicked, bar, [self, i] {
                    if (self)
                        self->openModule(i);
                });
                line->addWidget(tab);
            }
            line->addStretch(1);
            return bar;
        },
        this);
    row->addWidget(_tabs, 1);
    _viewHost = new QWidget(this);
    auto *statusRow = new QHBoxLayout(_viewHost);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(12);
    row->addWidget(_viewHost);
    connect(controller, &ui_kit::MvcController::changed, this, &TaskSecondRow::sync);
    sync();
}

// Searched on demand, because the buttons are created inside the builder and no member keeps them.
QList<QAbstractButton *> TaskSecondRow::moduleTabs() const
{
    QList<QAbstractButton *> out;
    for (auto *tab : _tabs->findChildren<ModuleTabButton *>())
        out << tab;
    return out;
}

void TaskSecondRow::openModule(int index)
{
    QVariantMap state;
    // Only what is set travels: with neither a search text nor a day the map stays empty, and a
    // default State is passed instead of an empty one.
    if (!_controller->searchText().isEmpty())
        state.insert(TaskController::kStateSearch, _controller->searchText());
    if (_controller->selectedDate)
        state.insert(TaskController::kStateDate, _controller->selectedDate->toString(Qt::ISODate).left(10));
    const NavigationHelper::State travel = state.isEmpty() ? NavigationHelper::State() : NavigationHelper::State(state);
    // A tab whose module is already open matches no branch, so tapping it does nothing.
    if (index == 0 && !_path.startsWith(QLatin1String("/note")))
        NavigationHelper::navigateToNote(this, travel);
    else if (index == 1 && !_path.startsWith(QLatin1String("/doc")))
        NavigationHelper::navigateToDoc(this, true, travel);
    else if (index == 2 && !_path.startsWith(QLatin1String("/task")))
        NavigationHelper::navigateToTask(this, travel);
}

void TaskSecondRow::sync()
{
    // Only rebuilt when the status or the view changed.
    const int status = _controller->statusTab.value_or(-1);
    const int view = int(_controller->viewType);
    // The offset of 10 tells a stored value from a property not yet set, which reads as 0. No
    // status is stored as -1 + 10 = 9 and status 0 as 10, so neither is taken for "nothing shown
    // yet".
    if (property("shownStatus").toInt() == status + 10 && property("shownView").toInt() == view + 10 && _views)
        return;
    setProperty("shownStatus", status + 10);
    setProperty("shownView", view + 10);
    auto *layout = static_cast<QHBoxLayout *>(_viewHost->layout());
    // The old widgets are hidden now but deleted later, since the change may come from a click on
    // one of them whose handler is still running. Deleting the layout item does not delete its
    // widget; the spacing item has none.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The list holds plain pointers to the options that are about to go.
    _statuses.clear();
    // The handlers below outlast this call, so they check a guarded pointer to the controller.
    QPointer<TaskController> c(_controller);
    if (_controller->statusTab) {
        // Without a status no options are shown at all; a status other than 1 or 2 marks the first
        // one.
        const int current = *_controller->statusTab == 1 ? 1 : *_controller->statusTab == 2 ? 2 : 0;
        // Shown in the order 全部, 待完成, 已完成.
        for (int i = 0; i < kStatuses.size(); ++i) {
            auto *option = new StatusOption(kStatuses[i], i == current, _viewHost);
            connect(option, &QAbstractButton::clicked, this, [c, i] {
                if (!c)
                    return;
                // The status is set before the refresh starts, so that the refresh already sees
                // it. The position i doubles as the status number, which ties the order of
                // kStatuses to the controller's values.
                c->setStatusTab(i);
                content::startDetached(c->refresh(), QStringLiteral("[TaskSecondRow] status"));
            });
            _statuses << option;
            layout->addWidget(option);
        }
    }
    const auto &t = DesktopLayoutTokens::current();
    std::vector<DesktopSegmentedNavItem::Options> items;
    items.push_back({QStringLiteral("表格"), QStringLiteral("table_chart"),
                     [c] {
        if (c)
            c->switchView(TaskViewType::table);
                     },
                     _controller->viewType == TaskViewType::table, std::nullopt});
    items.push_back({QStringLiteral("卡片"), QStringLiteral("grid_view"),
                     [c] {
        if (c)
            c->switchView(TaskViewType::card);
                     },
                     _controller->viewType == TaskViewType::card, std::nullopt});
    // The chosen segment was fixed from viewType above, so a switch of view shows here only
    // through a new DesktopSegmentedNav.
    _views = new DesktopSegmentedNav(std::move(items), DesktopSegmentedNavStyle::fromTokens(t), _viewHost);
    _views->setFixedWidth(160);
    layout->addSpacing(8);
    layout->addWidget(_views);
}

} // namespace tavrio
