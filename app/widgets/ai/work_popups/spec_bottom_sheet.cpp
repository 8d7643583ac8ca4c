/*
 * Shows a list of specs under three tabs with counts, and paints itself as a sheet with a grab
 * handle. The header and tabs are built once, while rebuild() replaces the body below them
 * whenever the specs or the tab change. Data flows in through the constructor and setSpecs(). Taps
 * flow out as signals that carry a copy of the spec, and the sheet never edits its list by itself.
 */
#include "app/widgets/ai/work_popups/spec_bottom_sheet.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/work_popups/count_tab_button.h"
#include "app/widgets/ai/work_popups/spec_item_tile.h"
#include "app/widgets/ai/work_popups/work_popup_labels.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrio {

using namespace work_popups;

namespace {
constexpr int kRadius = 18;
// Both arrays are indexed by tab number, like inTab() and the counts in rebuild(), so their order
// has to stay the same.
const char *const kTabLabels[] = {"全部", "进行中", "已完成"};
const char *const kEmptyTexts[] = {"暂无规格说明", "暂无进行中的规格", "暂无已完成的规格"};

// Paused specs count as in progress. A status outside the three named here, such as "draft", shows
// up only in tab 0, which takes everything.
bool inTab(const SpecItemData &s, int tab)
{
    if (tab == 1)
        return s.status == QLatin1String("in_progress") || s.status == QLatin1String("paused");
    if (tab == 2)
        return s.status == QLatin1String("completed");
    return true;
}
} // namespace

SpecBottomSheet::SpecBottomSheet(QList<SpecItemData> specs, QWidget *parent) : QWidget(parent), _specs(std::move(specs))
{
    setObjectName(QStringLiteral("specSheet"));
    setAccessibleName(kTitle);
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 22, 0, 0);
    _column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 0, 16, 10);
    header->setSpacing(8);
    header->addWidget(makeGlyph(QStringLiteral("description"), 20, t.primaryColor(), this));
    header->addWidget(makeLabel(kTitle, 16, QFont::Bold, t.textColor(), this));
    header->addStretch(1);
    auto *refresh = new ChromeIconButton(materialGlyph(QStringLiteral("refresh")), 16, t.iconButtonStyle(), this);
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->setToolTip(QStringLiteral("刷新"));
    refresh->setAccessibleLabel(QStringLiteral("刷新"));
    connect(refresh, &QAbstractButton::clicked, this, &SpecBottomSheet::refreshRequested);
    header->addWidget(refresh);
    _column->addLayout(header);
    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(20, 0, 20, 8);
    tabs->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        auto *tab = new CountTabButton(QString::fromUtf8(kTabLabels[i]), this);
        tab->setChecked(i == 0);
        connect(tab, &QAbstractButton::clicked, this, [this, i] { selectTab(i); });
        tabs->addWidget(tab, 1);
        _tabs << tab;
    }
    _column->addLayout(tabs);
    // Comes last, because rebuild() uses _column and all three entries of _tabs.
    rebuild();
}

void SpecBottomSheet::setSpecs(QList<SpecItemData> specs)
{
    _specs = std::move(specs);
    rebuild();
}

QList<SpecItemData> SpecBottomSheet::filteredSpecs() const
{
    QList<SpecItemData> kept;
    for (const SpecItemData &s : _specs)
        if (inTab(s, _tab))
            kept << s;
    return kept;
}

int SpecBottomSheet::countByStatus(const QString &status) const
{
    return int(std::count_if(_specs.begin(), _specs.end(), [&](const SpecItemData &s) { return s.status == status; }));
}

void SpecBottomSheet::selectTab(int index)
{
    // Clamped because _tab indexes kEmptyTexts: an index of 7 selects tab 2.
    _tab = std::clamp(index, 0, 2);
    for (int i = 0; i < _tabs.size(); ++i)
        _tabs[i]->setChecked(i == _tab);
    rebuild();
}

void SpecBottomSheet::rebuild()
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    _tabs[0]->setCount(int(_specs.size()));
    // These sums must follow the same rules as inTab(), or a tab's number would not match its
    // rows. With two specs in progress, one paused, one completed and one "draft", the tabs show
    // 5, 3 and 1.
    _tabs[1]->setCount(countByStatus(QStringLiteral("in_progress")) + countByStatus(QStringLiteral("paused")));
    _tabs[2]->setCount(countByStatus(QStringLiteral("completed")));
    // The old body is hidden now and deleted later, because a tile's signal may lead to setSpecs()
    // while that tile is still handling its tap. The new body has a new scroll area, so the list
    // starts at the top again.
    if (_body) {
        _column->removeWidget(_body);
        _body->hide();
        _body->deleteLater();
    }
    _body = new QWidget(this);
    auto *body = new QVBoxLayout(_body);
    body->setContentsMargins(0, 0, 0, 12);
    const QList<SpecItemData> shown = filteredSpecs();
    if (shown.isEmpty()) {
        body->addStretch(1);
        body->addWidget(makeGlyph(QStringLiteral("description"), 36, t.faintColor(), _body), 0, Qt::AlignHCenter);
        body->addSpacing(12);
        auto *text = makeLabel(QString::fromUtf8(kEmptyTexts[_tab]), 13, QFont::Normal, t.mutedColor(), _body);
        text->setObjectName(QStringLiteral("emptyText"));
        body->addWidget(text, 0, Qt::AlignHCenter);
        body->addStretch(1);
    } else {
        auto *list = new QWidget;
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(16, 0, 16, 0);
        rows->setSpacing(4);
        for (const SpecItemData &spec : shown) {
            // Each callback holds its own copy of the spec, so it stays valid after _specs is
            // replaced.
            rows->addWidget(new SpecItemTile(
                spec, [this, spec] { Q_EMIT viewRequested(spec); }, [this, spec] { Q_EMIT statusTapped(spec); },
                [this, spec] { Q_EMIT deleteRequested(spec); }, [this, spec] { Q_EMIT editRequested(spec); }, list));
        }
        // Takes up the spare height, so that a few rows stay at the top instead of spreading out.
        rows->addStretch(1);
        auto *scroll = new QScrollArea(_body);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(list);
        scroll->viewport()->setAutoFillBackground(false);
        // Has to follow setWidget(), which turns the list's background filling on and would hide
        // the painted sheet.
        list->setAutoFillBackground(false);
        body->addWidget(scroll, 1);
    }
    _column->addWidget(_body, 1);
}

void SpecBottomSheet::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The shape reaches 18 pixels below the widget, so its lower rounded corners are cut off: at a
    // height of 500 it ends at 518, and the visible bottom edge is square.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kRadius), kRadius, kRadius);
    p.fillPath(path, t.surfaceRaisedColor());
    QRectF handle(0, 0, 36, 4);
    // Centred on y = 12, the handle covers y from 10 to 14, inside the column's top margin of 22,
    // so no child widget lies over it.
    handle.moveCenter(QPointF(width() / 2.0, 12));
    QPainterPath bar;
    bar.addRoundedRect(handle, 2, 2);
    p.fillPath(bar, t.line(0.25));
}

} // namespace tavrio
