/*
 * Builds the drawer's content for the current tab and replaces it whole whenever the tab or the
 * underlying data changes. The controller decides which filter object backs a tab, and a tab
 * without one still gets a panel with zero counts. Taps on a day or a tag go back to that filter
 * object, while menu taps first ask for the drawer to close and then navigate. The column layout
 * lives as long as the drawer; everything under _content is disposable.
 */
#include "app/view/mobile/widgets/mobile_drawer/mobile_drawer.h"

#include "app/view/desktop/task/detail/info/wrap_layout.h"
#include "app/view/mobile/main/mobile_main_controller.h"
#include "app/view/mobile/main/mobile_tab_filters.h"
#include "app/view/mobile/main/mobile_tabs.h"
#include "app/view/mobile/widgets/mobile_drawer/mobile_drawer_entries.h"
#include "app/view/mobile/widgets/mobile_drawer/mobile_drawer_menu_item.h"
#include "app/view/mobile/widgets/mobile_drawer/mobile_tag_chip.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "ui_kit/heatmap/heat_map.h"

#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

struct Header
{
    const char *icon;
    const char *title;
};

// Wraps a widget in a vertical scroll area that takes ownership of it. Both background fills are
// turned off after setWidget(), which itself turns on the inner widget's fill, so the drawer's
// painted surface shows through.
QScrollArea *scrolling(QWidget *inner)
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(inner);
    area->viewport()->setAutoFillBackground(false);
    inner->setAutoFillBackground(false);
    return area;
}

MobileText *sectionTitle(const QString &text)
{
    return new MobileText(text, MobileKitStyle::font(14, QFont::Medium), &MobileKitStyle::onSurface, 1);
}

} // namespace

MobileDrawer::MobileDrawer(MobileDrawerController *controller, int tabIndex, QWidget *parent)
    : MvcView(controller, {}, parent), _tabIndex(tabIndex)
{
    setObjectName(QStringLiteral("mobileDrawer"));
    // Runs here and not in a base constructor, where virtual calls would not reach this class yet;
    // _tabIndex is already set, as rebuild() depends on it.
    initialize();
}

void MobileDrawer::setTabIndex(int index)
{
    // Selecting the current tab again keeps the existing content, and with it the scroll position.
    if (index == _tabIndex)
        return;
    _tabIndex = index;
    rebuild();
}

QString MobileDrawer::headerTitle() const
{
    if (controller()->showsTasks(_tabIndex))
        return QStringLiteral("任务");
    return MobileTabs::label(_tabIndex);
}

void MobileDrawer::build()
{
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    rebuild();
}

void MobileDrawer::rebuild()
{
    // The tapped chip or day may be what is replaced: the old content goes later.
    if (_content) {
        // Deletion waits for the event loop, so the old content is hidden at once; a hidden widget
        // takes no space in the column beside its successor.
        _content->hide();
        _content->deleteLater();
    }
    _content = new QWidget(this);
    _content->setObjectName(QStringLiteral("mobileDrawerContent"));
    auto *v = new QVBoxLayout(_content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildHeader());
    MobileDrawerController *c = controller();
    QWidget *body = nullptr;
    if (_tabIndex == MobileTabs::message)
        body = buildMenu(MobileDrawerEntries::messageMenu(), 6, 12);
    else if (_tabIndex == MobileTabs::user)
        body = buildMenu(MobileDrawerEntries::meMenu(), 0, 0);
    else
        body = buildPanel(c->filtersFor(_tabIndex), c->showsTasks(_tabIndex));
    v->addWidget(body, 1);
    _column->addWidget(_content);
    update();
}

QWidget *MobileDrawer::buildHeader() const
{
    const bool tasks = controller()->showsTasks(_tabIndex);
    // The order follows the tab indexes, as the index picks the icon. qBound keeps an index
    // outside 0 to 3 within the array: -1 gives the first entry, 7 the last.
    static const Header headers[] = {{"note", "笔记"}, {"folder", "文档"}, {"chat_bubble", "消息"}, {"person", "我的"}};
    const QString icon = tasks ? QStringLiteral("task_alt") : QString::fromUtf8(headers[qBound(0, _tabIndex, 3)].icon);
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("mobileDrawerHeader"));
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(20, 20, 20, 20);
    h->setSpacing(12);
    h->addWidget(new MobileIconBox({icon, &MobileKitStyle::onSurface, Qt::transparent, 22, 22}));
    h->addWidget(
        new MobileText(headerTitle(), MobileKitStyle::font(16, QFont::DemiBold), &MobileKitStyle::onSurface, 1), 1);
    return header;
}

// Three equal cells with a thin rule between neighbours. Accepts null filters, for which each
// figure reads 0.
QWidget *MobileDrawer::statsRow(MobileTabFilters *f, bool tasks) const
{
    const MobileKitStyle k = MobileKitStyle::current();
    struct Stat
    {
        QString value;
        const char *caption;
    };
    // A total that is absent and one that is an empty string both show as 0, so a cell is never
    // blank.
    auto text = [](const std::optional<QString> &v) { return v && !v->isEmpty() ? *v : QStringLiteral("0"); };
    QList<Stat> stats;
    if (tasks)
        stats = {{text(f ? f->weekTotal() : std::nullopt), "本周"},
                 {text(f ? f->todayTotal() : std::nullopt), "今日"},
                 {text(f ? f->todayTotalTime() : std::nullopt), "时长"}};
    else
        stats = {{text(f ? f->allTotal() : std::nullopt), _tabIndex == MobileTabs::doc ? "总文档" : "总笔记"},
                 {text(f ? f->weekTotal() : std::nullopt), "本周"},
                 {f ? f->tagTotal() : QStringLiteral("0"), "标签"}};
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("mobileDrawerStats"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    for (int i = 0; i < stats.size(); ++i) {
        // A rule goes before each cell but the first, which makes two rules for three cells.
        if (i > 0) {
            auto *rule = new QWidget;
            rule->setFixedSize(1, 40);
            rule->setAutoFillBackground(true);
            QPalette pal = rule->palette();
            // This colour is fixed when the row is built, so a new theme shows here only after a
            // rebuild.
            pal.setColor(QPalette::Window, MobileKitStyle::withOpacity(k.outlineVariant, 0.3));
            rule->setPalette(pal);
            h->addWidget(rule, 0, Qt::AlignVCenter);
        }
        auto *cell = new QVBoxLayout;
        cell->setSpacing(2);
        auto *value = new MobileText(stats[i].value, MobileKitStyle::font(22, QFont::DemiBold),
                                     &MobileKitStyle::onSurface, 1);
        value->setAlignment(Qt::AlignHCenter);
        value->setObjectName(QStringLiteral("statValue"));
        auto *caption = new MobileText(QString::fromUtf8(stats[i].caption), MobileKitStyle::font(12),
                                       MobileRole(&MobileKitStyle::onSurface, 0.6), 1);
        caption->setAlignment(Qt::AlignHCenter);
        cell->addWidget(value);
        cell->addWidget(caption);
        h->addLayout(cell, 1);
    }
    return row;
}

// Stacks the figures, the heat map and the tag chips. The filters may be null: the map then has no
// data and the tag section shows its empty text.
QWidget *MobileDrawer::buildPanel(MobileTabFilters *f, bool tasks)
{
    const MobileKitStyle k = MobileKitStyle::current();
    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(0);
    v->addWidget(statsRow(f, tasks));
    v->addSpacing(24);

    v->addWidget(sectionTitle(kHeatMap));
    v->addSpacing(12);
    ui_kit::HeatMapConfig config;
    if (f) {
        // Days become date-times at midnight, and the selected date is converted the same way so
        // that it equals the key of its day.
        for (const auto &[day, count] : f->heatMapData())
            config.datasets[QDateTime(day, QTime(0, 0))] = count;
        if (const auto day = f->selectDate())
            config.selectedDate = QDateTime(*day, QTime(0, 0));
    }
    config.colorsets = {{1, k.primary}};
    config.defaultColor = k.surfaceContainerHighest;
    // onClick is a plain function with no receiver object to disconnect it, so a guarded pointer
    // tells whether the drawer still exists.
    QPointer<MobileDrawer> self(this);
    const int tab = _tabIndex;
    config.onClick = [self, tab](const QDateTime &day) {
        if (!self)
            return;
        // The filters are looked up again at click time from the tab the panel was built for, so
        // the closure holds no filter pointer that could go stale.
        if (MobileTabFilters *filters = self->controller()->filtersFor(tab))
            filters->updateSelectDate(day.date());
    };
    ui_kit::HeatMapStyle style;
    style.background = Qt::transparent;
    style.labelText = k.onSurfaceVariant;
    style.selectedBorder = k.onSurface;
    auto *heat = new ui_kit::HeatMap(std::move(config), style);
    heat->setObjectName(QStringLiteral("mobileDrawerHeatMap"));
    heat->setAccessibleName(kHeatMap);
    v->addWidget(heat);
    v->addSpacing(24);

    v->addWidget(sectionTitle(kTags));
    v->addSpacing(10);
    const QStringList tags = f ? f->tagNames() : QStringList();
    if (tags.isEmpty()) {
        v->addWidget(new MobileText(kNoTags, MobileKitStyle::font(12), MobileRole(&MobileKitStyle::onSurface, 0.4), 1));
    } else {
        auto *chips = new QWidget;
        chips->setObjectName(QStringLiteral("mobileDrawerTags"));
        auto *wrap = new WrapLayout(chips, 12);
        // Two passes put selected tags first and keep the given order within each group: A, B, C
        // with B selected becomes B, A, C. The filters cannot be null here, since null yields an
        // empty tag list.
        QStringList ordered;
        for (const QString &tag : tags)
            if (f->isSelectTag(tag))
                ordered << tag;
        for (const QString &tag : tags)
            if (!f->isSelectTag(tag))
                ordered << tag;
        for (const QString &tag : ordered) {
            auto *chip = new MobileTagChip(tag, f->isSelectTag(tag));
            connect(chip, &QAbstractButton::clicked, this, [self, tab, tag] {
                if (!self)
                    return;
                if (MobileTabFilters *filters = self->controller()->filtersFor(tab))
                    filters->toggleTag(tag);
            });
            wrap->addWidget(chip);
        }
        v->addWidget(chips);
    }
    v->addStretch(1);
    return scrolling(inner);
}

// Sections and dividers are inert; any other kind becomes a tappable item, and tapEntry() tells
// those kinds apart.
QWidget *MobileDrawer::buildMenu(const QList<MobileDrawerEntry> &entries, int insetTop, int insetBottom)
{
    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(0, insetTop, 0, insetBottom);
    v->setSpacing(0);
    for (const MobileDrawerEntry &entry : entries) {
        switch (entry.kind) {
        case MobileDrawerEntry::Kind::section: {
            auto *label = new MobileText(entry.label, MobileKitStyle::font(12, QFont::DemiBold),
                                         &MobileKitStyle::onSurfaceVariant, 1);
            auto *box = new QHBoxLayout;
            box->setContentsMargins(22, 12, 22, 6);
            box->addWidget(label);
            v->addLayout(box);
            break;
        }
        case MobileDrawerEntry::Kind::divider: v->addSpacing(32); break;
        default: {
            auto *item = new MobileDrawerMenuItem(entry.icon, entry.label);
            // The entry is captured by value because the loop variable refers into a list the menu
            // does not own.
            connect(item, &QAbstractButton::clicked, this, [this, entry] { tapEntry(entry); });
            auto *box = new QHBoxLayout;
            box->setContentsMargins(10, 3, 10, 3);
            box->addWidget(item);
            v->addLayout(box);
            break;
        }
        }
    }
    v->addStretch(1);
    return scrolling(inner);
}

void MobileDrawer::tapEntry(const MobileDrawerEntry &entry)
{
    // Emitted before either branch, so a directly connected receiver begins closing the drawer
    // before the tab or route changes.
    Q_EMIT closeRequested();
    if (entry.kind == MobileDrawerEntry::Kind::messagesTab) {
        // Without a main controller to be found from this widget, the tap does no more than
        // request the close.
        if (auto *main = ui_kit::findController<MobileMainController>(this))
            main->setIndex(MobileTabs::message);
        return;
    }
    controller()->navigate(this, entry.route, entry.kind == MobileDrawerEntry::Kind::replace);
}

// Supplies the one background behind the header and the scroll areas, whose own fills are off.
void MobileDrawer::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), MobileKitStyle::current().surface);
}

} // namespace tavrio
