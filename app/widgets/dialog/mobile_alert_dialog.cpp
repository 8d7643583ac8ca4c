#include "app/widgets/dialog/mobile_alert_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/follow_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

namespace {

constexpr int kInset = DesktopLayoutTokens::Space::xxxl;
constexpr int kMinWidth = 280;
constexpr int kMaxWidth = 560;

} // namespace

MobileAlertDialog::Style MobileAlertDialog::Style::fromTokens(const DesktopLayoutTokens &tokens)
{
    Style s;
    s.surface = tokens.neutralSurfaceRaisedColor();
    s.outline = tokens.neutralLineColor(0.1);
    s.title = tokens.dialogTitleStyle();
    s.title.font.setPixelSize(tokens.fontPx(20));
    s.body = tokens.dialogBodyStyle();
    s.body.font.setPixelSize(tokens.fontPx(14));
    s.rederive = tokens.rederive<Style>(&fromTokens);
    return s;
}

MobileAlertDialog::MobileAlertDialog(const QString &title, QWidget *content, std::vector<QPushButton *> actions,
                                     Style style, QWidget *parent)
    : QWidget(parent), _style(std::move(style)), _title(new QLabel(title, this)), _content(content),
      _actions(std::move(actions))
{
    setMinimumWidth(kMinWidth);
    setMaximumWidth(kMaxWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kInset, kInset, kInset, kInset);
    column->setSpacing(Space::xl);
    restyleTitle();
    _title->setWordWrap(true);
    column->addWidget(_title);
    content->setParent(this);
    column->addWidget(content);
    auto *row = new QHBoxLayout;
    row->setSpacing(Space::md);
    row->addStretch(1);
    for (QPushButton *action : _actions) {
        action->setParent(this);
        row->addWidget(action);
    }
    column->addLayout(row);
    followTokens(this, _style, [this] { restyleTitle(); });
}

void MobileAlertDialog::restyleTitle()
{
    _title->setFont(_style.title.font);
    QPalette palette = _title->palette();
    palette.setColor(QPalette::WindowText, _style.title.color);
    _title->setPalette(palette);
}

void MobileAlertDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _style.radius, _style.radius);
    p.fillPath(shape, _style.surface);
    p.strokePath(shape, QPen(_style.outline, 1));
}

} // namespace tavrio
