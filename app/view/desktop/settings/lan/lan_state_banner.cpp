#include "app/view/desktop/settings/lan/lan_state_banner.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace tavrio {

LanStateBanner::LanStateBanner(const QString &action, QWidget *parent)
    : QWidget(parent)
    , _label(new QLabel)
    , _action(new QPushButton(action))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kDot + 10, 0, 0, 0);
    row->addWidget(_label, 1);
    _action->setAccessibleName(action);
    _action->setProperty("tavrioVariant", "danger");
    row->addWidget(_action);
    connect(_action, &QPushButton::clicked, this, &LanStateBanner::triggered);
}

void LanStateBanner::setText(const QString &text)
{
    _label->setText(text);
    _label->setAccessibleName(text);
}

void LanStateBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(settings_paint::tokens().primaryColor());
    p.drawEllipse(QRectF(0, height() / 2.0 - kDot / 2.0, kDot, kDot));
}

} // namespace tavrio
