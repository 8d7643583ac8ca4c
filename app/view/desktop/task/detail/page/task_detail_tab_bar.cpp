/*
 * Paints the tab strip itself instead of leaving it to the platform style. The constructor fills
 * the tabs once from the label list, tabSizeHint gives each tab its width, and paintEvent draws
 * text, underline and focus tint inside the rectangles that QTabBar lays out from those widths.
 */
#include "app/view/desktop/task/detail/page/task_detail_tab_bar.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrio {

namespace {
constexpr int kPadding = 16;
constexpr int kIndicator = 2;
} // namespace

TaskDetailTabBar::TaskDetailTabBar(QWidget *parent) : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
    setDocumentMode(true);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("任务项标签页"));
    setFixedHeight(kHeight);
    for (const QString &label : kLabels) {
        const int index = addTab(label);
        setTabToolTip(index, label);
    }
}

QSize TaskDetailTabBar::tabSizeHint(int index) const
{
    // Measured in bold for each tab, because the selected one is drawn bold; a tab therefore keeps
    // its width when the selection moves.
    const QFontMetrics metrics(DesktopLayoutTokens::current().font(14, QFont::Bold));
    return {metrics.horizontalAdvance(tabText(index)) + 2 * kPadding, kHeight};
}

void TaskDetailTabBar::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count(); ++i) {
        const QRect box = tabRect(i);
        const bool selected = i == currentIndex();
        p.setFont(t.font(14, selected ? QFont::Bold : QFont::Medium));
        p.setPen(selected ? t.primaryStrongColor() : t.neutralMutedColor());
        p.drawText(box, Qt::AlignCenter, tabText(i));
        if (selected) {
            const QFontMetrics metrics(p.font());
            const int width = metrics.horizontalAdvance(tabText(i));
            p.setPen(Qt::NoPen);
            p.setBrush(t.primaryColor());
            // In a tab 44 high that starts at 0, bottom() is 43, so the underline covers 38 to 40;
            // it is as wide as the text, not the tab.
            p.drawRoundedRect(QRectF(box.center().x() - width / 2.0, box.bottom() - kIndicator - 3, width, kIndicator),
                              1, 1);
        }
        // The base paintEvent is not called, so keyboard focus has to be made visible here.
        if (selected && hasFocus())
            p.fillRect(box.adjusted(4, 8, -4, -8), desktop_kit::withAlpha(t.primaryColor(), 0.08));
    }
}

} // namespace tavrio
