#include "app/view/desktop/settings/ai/widgets/ai_result_box.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/ai/widgets/glyph.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

AIResultBox::AIResultBox(bool bordered, QWidget *parent) : QWidget(parent), _bordered(bordered)
{
    using Space = DesktopLayoutTokens::Space;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Space::lg, Space::ml, Space::lg, Space::ml);
    row->setSpacing(Space::md);
    _icon = ai_glyph::label(QString(), 18, QColor(), this);
    _text = new QLabel(this);
    _text->setWordWrap(true);
    _text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(_icon, 0, Qt::AlignTop);
    row->addWidget(_text, 1);
    setAccessibleName(QString());
}

void AIResultBox::setResult(const QString &message, bool success)
{
    const auto &t = DesktopLayoutTokens::current();
    _success = success;
    const QColor colour = success ? t.primaryColor() : t.errorColor();
    _icon->setText(success ? QStringLiteral("check_circle") : QStringLiteral("error_outline"));
    for (QLabel *l : {_icon, _text}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, colour);
        l->setPalette(pal);
    }
    _text->setFont(t.font(13));
    _text->setText(message);
    _text->setAccessibleName(message);
    update();
}

QString AIResultBox::message() const
{
    return _text->text();
}

void AIResultBox::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QColor colour = _success ? t.primaryColor() : t.errorColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QColor fill = colour;
    fill.setAlphaF(0.10);
    p.fillPath(shape, fill);
    if (_bordered) {
        QColor border = colour;
        border.setAlphaF(0.38);
        p.strokePath(shape, QPen(border, 1));
    }
}

} // namespace tavrio
