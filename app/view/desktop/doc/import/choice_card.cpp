#include "app/view/desktop/doc/import/choice_card.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QPainter>
#include <QPainterPath>

namespace doc_import {

using tavrio::DesktopLayoutTokens;

ChoiceCard::ChoiceCard(const QString &title, const QString &description, bool selected, QWidget *parent)
    : QAbstractButton(parent), _description(description), _selected(selected)
{
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(description);
    setCheckable(false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize ChoiceCard::sizeHint() const
{
    return {300, _description.isEmpty() ? 48 : 62};
}

void ChoiceCard::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double border = _selected ? 2.0 : 1.0;
    const QRectF card = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QColor outline = _selected ? tokens.primaryColor() : tokens.neutralLineColor(0.2);
    if (hasFocus() && !_selected)
        outline = tokens.primaryColor();
    p.setPen(QPen(outline, border));
    p.setBrush(_selected ? tokens.primarySoft(0.12) : (underMouse() ? tokens.neutralSurfaceHoverColor()
                                                                    : tokens.neutralSurfaceColor()));
    p.drawRoundedRect(card, DesktopLayoutTokens::Radius::md, DesktopLayoutTokens::Radius::md);

    const QPointF centre(24, height() / 2.0);
    p.setPen(QPen(_selected ? tokens.primaryColor() : tokens.neutralMutedColor(), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 8, 8);
    if (_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(tokens.primaryColor());
        p.drawEllipse(centre, 4, 4);
    }
    const int left = 44;
    const QRect textRect(left, 0, width() - left - 12, height());
    p.setPen(tokens.neutralTextColor());
    p.setFont(tokens.font(14, QFont::Medium));
    if (_description.isEmpty()) {
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, p.fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
        return;
    }
    const QRect titleRect(left, 10, textRect.width(), 22);
    p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft, p.fontMetrics().elidedText(text(), Qt::ElideRight, titleRect.width()));
    p.setPen(tokens.neutralMutedColor());
    p.setFont(tokens.font(12));
    const QRect descriptionRect(left, 32, textRect.width(), 20);
    p.drawText(descriptionRect, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(_description, Qt::ElideRight, descriptionRect.width()));
}

} // namespace doc_import
