#include "app/view/desktop/settings/logs/logs_view.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/blocks/settings_empty_state.h"
#include "app/view/desktop/settings/blocks/settings_scroll_area.h"
#include "app/view/desktop/settings/logs/logs_controller.h"
#include "app/view/desktop/settings/logs/widgets/log_level_filter.h"
#include "app/view/desktop/settings/logs/widgets/log_list_item.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

namespace {

QLabel *mutedLabel(const QString &text, int width = 0)
{
    auto *label = new QLabel(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, settings_paint::tokens().mutedColor());
    label->setPalette(palette);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

QWidget *makeColumnHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 4, 0, 4);
    row->setSpacing(0);
    row->addWidget(mutedLabel(QStringLiteral("时间"), LogListItem::kTimeWidth - 12));
    row->addWidget(mutedLabel(QStringLiteral("级别"), LogListItem::kLevelWidth));
    row->addWidget(mutedLabel(QStringLiteral("模块"), LogListItem::kModuleWidth));
    row->addWidget(mutedLabel(QStringLiteral("消息")), 1);
    row->addSpacing(LogListItem::kArrowWidth);
    return header;
}

QPushButton *textButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setProperty("tavrioVariant", "outlined");
    button->setAccessibleName(text);
    return button;
}

} // namespace

LogsView::LogsView(LogsController *controller, QWidget *parent) : SettingsPaneView(controller, parent)
{
    initialize();
}

LogsController *LogsView::controller() const
{
    return static_cast<LogsController *>(paneController());
}

bool LogsView::isWide() const
{
    return width() >= kWideWidth;
}

void LogsView::build()
{
    const auto &tokens = settings_paint::tokens();
    auto *column = new QVBoxLayout(this);
    // Filling panes keep the margins the scrolling panes get from the frame.
    column->setContentsMargins(Space::xxxl, Space::xl, Space::xxxl, Space::xl);
    column->setSpacing(Space::md);

    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(Space::md);
    toolbar->setContentsMargins(0, 0, Space::md, 0);
    _search = new QLineEdit;
    _search->setPlaceholderText(Texts::searchHint);
    _search->setAccessibleName(Texts::searchHint);
    _search->setProperty("tavrioVariant", "field");
    _search->setClearButtonEnabled(false);
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) { controller()->searchLogs(text); });
    toolbar->addWidget(_search, 1);
    toolbar->addStretch(0);
    _filterToggle = new DesktopIconButton(QStringLiteral("tune"), 18, tokens.iconButtonStyle(), Texts::expand);
    connect(_filterToggle, &QAbstractButton::clicked, this, [this] { controller()->toggleFilterExpanded(); });
    _export = new DesktopIconButton(QStringLiteral("download"), 18, tokens.iconButtonStyle(), Texts::exportLogs);
    connect(_export, &QAbstractButton::clicked, this, [this] { controller()->exportLogs(); });
    _clear = new DesktopIconButton(QStringLiteral("delete_sweep"), 18, tokens.iconButtonStyle(), Texts::clear);
    connect(_clear, &QAbstractButton::clicked, this, [this] { controller()->confirmClearAllLogs(); });
    for (QWidget *button : {static_cast<QWidget *>(_filterToggle), static_cast<QWidget *>(_export),
                            static_cast<QWidget *>(_clear)})
        toolbar->addWidget(button);
    column->addLayout(toolbar);

    _scroll = settingsScrollArea();
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new QWidget;
    _body = new QVBoxLayout(content);
    _body->setContentsMargins(0, 0, Space::md, 0);
    _body->setSpacing(0);
    setScrollContent(_scroll, content);
    column->addWidget(_scroll, 1);
    refresh();
}

void LogsView::resizeEvent(QResizeEvent *event)
{
    SettingsPaneView::resizeEvent(event);
    if (!_search)
        return;
    // From 560 on the field keeps 520 and free space opens before the buttons.
    if (isWide())
        _search->setFixedWidth(520);
    else {
        _search->setMinimumWidth(0);
        _search->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    if (isWide() != _builtWide)
        rebuildBody();
}

void LogsView::refresh()
{
    const bool expanded = controller()->isFilterExpanded();
    _filterToggle->setToolTip(expanded ? Texts::collapse : Texts::expand);
    _filterToggle->setAccessibleName(_filterToggle->toolTip());
    _filterToggle->setCheckable(true);
    _filterToggle->setChecked(expanded);
    rebuildBody();
}

void LogsView::rebuildBody()
{
    const int scrollValue = _scroll->verticalScrollBar()->value();
    while (QLayoutItem *item = _body->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    _levelFilter = nullptr;
    _clearFilter = nullptr;
    _header = nullptr;
    _empty = nullptr;
    _loadMore = nullptr;
    _rows.clear();
    _builtWide = isWide();

    LogsController *c = controller();
    const auto &logs = c->logs();
    const bool filtered = c->filterState().hasActiveFilter();
    if (c->isFilterExpanded()) {
        _levelFilter = new LogLevelFilter(c->filterState().level);
        connect(_levelFilter, &LogLevelFilter::levelChosen, this,
                [this](std::optional<local_store::LogLevel> level) { controller()->filterByLevel(level); });
        _body->addWidget(_levelFilter);
        _body->addSpacing(Space::md);
    }
    auto *countBar = new QWidget;
    auto *countRow = new QHBoxLayout(countBar);
    countRow->setContentsMargins(0, Space::xs, 0, Space::md);
    _count = mutedLabel(QStringLiteral("共 ") + QString::number(logs.size()) + QStringLiteral(" 条日志"));
    countRow->addWidget(_count);
    countRow->addStretch(1);
    if (filtered) {
        _clearFilter = textButton(Texts::clearFilter);
        connect(_clearFilter, &QPushButton::clicked, this, [this] { controller()->clearFilters(); });
        countRow->addWidget(_clearFilter);
    }
    _body->addWidget(countBar);

    if (logs.isEmpty()) {
        if (c->isLoading()) {
            auto *loading = new QWidget;
            auto *row = new QHBoxLayout(loading);
            auto *ring = new ProgressRing;
            ring->setFixedSize(20, 20);
            row->addStretch(1);
            row->addWidget(ring);
            row->addWidget(mutedLabel(Texts::loading));
            row->addStretch(1);
            _body->addWidget(loading);
        } else {
            QPushButton *action = nullptr;
            if (filtered) {
                action = textButton(Texts::clearConditions);
                connect(action, &QPushButton::clicked, this, [this] { controller()->clearFilters(); });
            }
            _empty = new SettingsEmptyState(QStringLiteral("receipt_long"), filtered ? Texts::noMatch : Texts::empty,
                                            filtered ? QString() : Texts::emptyHint, action);
            _body->addWidget(_empty);
        }
    } else {
        if (_builtWide) {
            _header = makeColumnHeader();
            _body->addWidget(_header);
        }
        for (int i = 0; i < logs.size(); ++i) {
            auto *item = new LogListItem(logs[i], _builtWide, i == logs.size() - 1);
            const local_store::SystemLog row = logs[i];
            connect(item, &LogListItem::activated, this, [this, row] { controller()->showLogDetail(row); });
            _rows.push_back(item);
            _body->addWidget(item);
        }
        if (c->hasMore()) {
            if (c->isLoading()) {
                auto *ring = new ProgressRing;
                ring->setFixedSize(18, 18);
                _body->addWidget(ring, 0, Qt::AlignHCenter);
            } else {
                _loadMore = textButton(Texts::loadMore);
                connect(_loadMore, &QPushButton::clicked, this, [this] { controller()->loadMore(); });
                _body->addSpacing(Space::md);
                _body->addWidget(_loadMore, 0, Qt::AlignHCenter);
            }
        }
    }
    _body->addSpacing(16);
    _body->addStretch(1);
    _scroll->verticalScrollBar()->setValue(scrollValue);
}

} // namespace tavrio
