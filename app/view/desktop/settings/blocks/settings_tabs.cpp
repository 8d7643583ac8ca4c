#include "app/view/desktop/settings/blocks/settings_tabs.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrio {

using namespace settings_paint;

namespace {
constexpr int kTabIcon = 16;
constexpr int kTabGap = 6;
constexpr int kTabPadding = 14;
constexpr int kTabHeight = 40;
constexpr int kTabIndicator = 2;
} // namespace

SettingsTabs::SettingsTabs(const std::vector<Tab> &tabs, QWidget *parent) : QTabBar(parent), _tabs(tabs)
{
    setDrawBase(false);
    setExpanding(false);
    setDocumentMode(true);
    setFocusPolicy(Qt::StrongFocus);
    for (const Tab &tab : _tabs) {
        const int index = addTab(tab.label);
        setTabToolTip(index, tab.label);
    }
}

QSize SettingsTabs::tabSizeHint(int index) const
{
    const QFontMetrics metrics(tokens().font(13, QFont::DemiBold));
    const int text = metrics.horizontalAdvance(tabText(index));
    return {kTabPadding * 2 + kTabIcon + kTabGap + text, kTabHeight};
}

void SettingsTabs::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &t = tokens();
    p.fillRect(QRect(0, height() - 1, width(), 1), t.neutralLineColor(0.08));
    for (int i = 0; i < count(); ++i) {
        const QRect box = tabRect(i);
        const bool selected = i == currentIndex();
        const QColor colour = selected ? t.primaryStrongColor() : t.neutralMutedColor();
        const QString icon = i < int(_tabs.size()) ? _tabs[std::size_t(i)].icon : QString();
        const QRect iconBox(box.left() + kTabPadding, box.center().y() - kTabIcon / 2, kTabIcon, kTabIcon);
        desktop_kit::drawGlyph(p, iconBox, icon, kTabIcon, colour);
        p.setFont(t.font(13, selected ? QFont::DemiBold : QFont::Medium));
        p.setPen(colour);
        p.drawText(box.adjusted(kTabPadding + kTabIcon + kTabGap, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   tabText(i));
        if (selected)
            p.fillRect(QRect(box.left() + kTabPadding / 2, box.bottom() - kTabIndicator + 1, box.width() - kTabPadding,
                             kTabIndicator),
                       t.primaryStrongColor());
        if (selected && hasFocus())
            roundedBox(p, box.adjusted(2, 4, -2, -4), 6, Qt::transparent, alpha(t.primaryColor(), 0.5));
    }
}

} // namespace tavrio
