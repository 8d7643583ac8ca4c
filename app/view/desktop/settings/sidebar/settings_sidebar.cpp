#include "app/view/desktop/settings/sidebar/settings_sidebar.h"

#include "app/service/version/app_version_service.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/blocks/settings_scroll_area.h"
#include "app/view/desktop/settings/settings_categories.h"
#include "app/view/desktop/settings/settings_controller.h"
#include "app/view/desktop/settings/sidebar/settings_category_row.h"
#include "app/view/desktop/settings/sidebar/settings_group_heading.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

using namespace settings_paint;
using Space = DesktopLayoutTokens::Space;

SettingsSidebar::SettingsSidebar(SettingsController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QScrollArea *scroll = settingsScrollArea(this);
    outer->addWidget(scroll);

    auto *list = new QWidget;
    _column = new QVBoxLayout(list);
    _column->setContentsMargins(Space::lg, Space::lg, Space::lg, Space::lg);
    _column->setSpacing(Space::xxs);
    makeSearchField();
    for (const auto &group : settings_categories::groups()) {
        auto *heading = new SettingsGroupHeading(group.heading, list);
        _headings.push_back(heading);
        _column->addWidget(heading);
        for (const QString &category : group.categories) {
            auto *row = new SettingsCategoryRow(category, settings_categories::icon(category), list);
            connect(row, &QAbstractButton::clicked, this, [this, category] { _controller->selectCategory(category); });
            _rows.push_back(row);
            _column->addWidget(row);
        }
    }
    _column->addStretch(1);
    setScrollContent(scroll, list);

    connect(_controller, &SettingsController::searchTextReset, this, [this] {
        if (_search->controller()->text() != _controller->searchText())
            _search->controller()->setText(_controller->searchText());
    });
    followTheme(this, [this] { makeSearchField(); });
    refresh();
}

void SettingsSidebar::makeSearchField()
{
    const bool hadFocus = _search && _search->controller()->hasFocus();
    const QString text = _controller->searchText();
    QPointer<SettingsController> controller(_controller);
    DesktopSidebarSearchField::Options options;
    options.hintText = kSearchHint;
    options.onChanged = [controller](const QString &value) {
        if (controller)
            controller->updateSearchQuery(value);
    };
    options.onClear = [controller] {
        if (controller)
            controller->clearSearchQuery();
    };
    options.autofocus = false;
    auto *field = new DesktopSidebarSearchField(std::move(options),
                                                DesktopSearchFieldStyle::fromTokens(tokens(), false));
    field->controller()->setAccessibleName(kSearchHint);
    {
        const QSignalBlocker block(field->controller());
        field->controller()->setText(text);
    }
    if (_search) {
        _column->replaceWidget(_search, field);
        _search->deleteLater();
    } else {
        _column->insertWidget(0, field);
        _column->insertSpacing(1, Space::xs);
    }
    _search = field;
    if (hadFocus)
        field->controller()->setFocus();
}

SettingsCategoryRow *SettingsSidebar::row(const QString &category) const
{
    for (SettingsCategoryRow *row : _rows) {
        if (row->category() == category)
            return row;
    }
    return nullptr;
}

void SettingsSidebar::refresh()
{
    const bool update = AppVersionService::instance().hasUpdate();
    for (SettingsCategoryRow *row : _rows) {
        row->setVisible(_controller->matchesSearch(row->category()));
        row->setSelected(row->category() == _controller->selectedCategory());
        row->setDot(update && row->category() == QStringLiteral("关于"));
    }
}

void SettingsSidebar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &t = tokens();
    // The window's bottom-left corner is round; the column follows it.
    QPainterPath shape;
    const double r = DesktopLayoutTokens::Radius::xl;
    shape.moveTo(0, 0);
    shape.lineTo(width(), 0);
    shape.lineTo(width(), height());
    shape.lineTo(r, height());
    shape.arcTo(QRectF(0, height() - 2 * r, 2 * r, 2 * r), 270, -90);
    shape.closeSubpath();
    p.fillPath(shape, t.neutralSurfaceSoftColor());
    p.fillRect(QRect(width() - 1, 0, 1, height()), t.neutralLineColor(0.08));
}

} // namespace tavrio
