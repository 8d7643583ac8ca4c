#include "app/widgets/nav/global_nav_buttons.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/nav/titlebar_nav_icon.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tavrio {

namespace {
class DividerLine final : public QWidget
{
public:
    explicit DividerLine(QColor colour, QWidget *parent) : QWidget(parent), _colour(colour)
    {
        setFixedSize(DesktopLayoutTokens::Space::hairline, DesktopLayoutTokens::Control::glyph);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), _colour); }

private:
    QColor _colour;
};

ChromeIconButton *navButton(TitlebarNavIconType type, const QString &tip, const QString &name, QWidget *parent)
{
    ButtonStyle style = DesktopLayoutTokens::current().titlebarIconButtonStyle();
    auto *button = new ChromeIconButton(
        [type](QPainter &p, const QRectF &box, const QColor &c) { paintTitlebarNavIcon(p, box, type, c); }, 20, style,
        parent);
    button->setToolTip(tip);
    button->setAccessibleLabel(name);
    return button;
}
} // namespace

GlobalNavButtons::GlobalNavButtons(GlobalRouteHistoryService &history, QWidget *parent)
    : QWidget(parent), _history(history), _back(navButton(TitlebarNavIconType::back, kBackTip, kBackName, this)),
      _forward(navButton(TitlebarNavIconType::forward, kForwardTip, kForwardName, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_back);
    row->addSpacing(4);
    row->addWidget(_forward);
    row->addSpacing(12);
    row->addWidget(new DividerLine(DesktopLayoutTokens::current().neutralLineColor(), this));
    row->addSpacing(12);
    connect(_back, &QAbstractButton::clicked, this, [this] {
        if (_history.canBack())
            _history.goBack(this);
    });
    connect(_forward, &QAbstractButton::clicked, this, [this] {
        if (_history.canForward())
            _history.goForward(this);
    });
    connect(&_history, &GlobalRouteHistoryService::changed, this, &GlobalNavButtons::sync);
    sync();
}

void GlobalNavButtons::sync()
{
    _back->setEnabled(_history.canBack());
    _forward->setEnabled(_history.canForward());
}

} // namespace tavrio
