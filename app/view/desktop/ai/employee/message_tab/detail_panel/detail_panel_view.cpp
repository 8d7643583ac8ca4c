#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/team_style/desktop_ai_team_style.h"

#include <QPainter>

namespace tavrio {

DetailPanelView::DetailPanelView(DetailPanelController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    setAccessibleName(kName);
    followTheme(this, [this] { update(); });
}

void DetailPanelView::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.fillRect(rect(), t.neutralSurfaceColor());
    p.fillRect(QRect(0, 0, 1, height()), DesktopAiTeamStyle::line(t));
}

} // namespace tavrio
