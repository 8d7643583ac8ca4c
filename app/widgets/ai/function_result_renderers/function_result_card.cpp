/*
 * Builds the widgets of one result card from a render model and lets the whole card act as a
 * button when the model allows it. The message constructor has the factory make the model and
 * delegates to the other constructor, which builds the children once. Mouse and key handlers share
 * isTappable() as their gate and meet in activate(), which hands the open action to the
 * navigation. The frame is painted by hand with colours read at each paint, while the children
 * keep the colours read in build().
 */
#include "app/widgets/ai/function_result_renderers/function_result_card.h"

#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/function_result_navigation.h"
#include "app/widgets/ai/function_result_renderers/function_result_renderer_factory.h"
#include "app/widgets/ai/function_result_renderers/glyph_chip_button.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/function_result_renderers/result_body_item_view.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace {
constexpr int kPadding = 12;
constexpr int kBelowHeader = 8;
constexpr int kAboveOpenButton = 12;
} // namespace

FunctionResultCard::FunctionResultCard(const ChatMessage &message, QWidget *parent)
    : FunctionResultCard(FunctionResultRendererFactory::buildModel(message), message.id, parent)
{
}

FunctionResultCard::FunctionResultCard(FunctionResultRenderModel model, QString messageId, QWidget *parent)
    : QWidget(parent), _model(std::move(model)), _messageId(std::move(messageId))
{
    // Reads the member, since the messageId parameter has been moved from by now.
    setObjectName(QStringLiteral("functionResultCard_") + _messageId);
    setAccessibleName(_model.title);
    build();
}

void FunctionResultCard::build()
{
    const ToolCallColors colors = ToolCallColors::current();
    QColor accent = colors.primary;
    if (_model.headerTone == FunctionResultRenderModel::HeaderTone::Error)
        accent = colors.error;
    else if (_model.headerTone == FunctionResultRenderModel::HeaderTone::Muted)
        accent = ToolCallColors::withOpacity(colors.onSurface, 0.6);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    auto *icon = new QLabel(materialGlyph(_model.icon), this);
    icon->setObjectName(QStringLiteral("resultHeaderIcon"));
    icon->setFont(materialIconFont(18));
    icon->setFixedSize(18, 18);
    QPalette iconPalette = icon->palette();
    iconPalette.setColor(QPalette::WindowText, accent);
    icon->setPalette(iconPalette);
    header->addWidget(icon, 0, Qt::AlignVCenter);
    auto *title = new ElidedTextLabel(_model.title, this);
    title->setObjectName(QStringLiteral("resultHeaderTitle"));
    QFont titleFont = font();
    titleFont.setPixelSize(14);
    titleFont.setBold(true);
    title->setTextFont(titleFont);
    title->setColor(accent);
    title->setMaxLines(1);
    header->addWidget(title, 1);
    column->addLayout(header);

    // The column's own spacing is 0, so gaps come from explicit spacers: 8 above the first body
    // item, unless that item sets gapAbove, and 12 above the open button.
    addResultBodyItems(column, _model.body, kBelowHeader, colors, this);

    // The factory leaves openAction in place on a failed model with ownHeader, so the flag is
    // tested again here. Without a button _openButton stays null, and openButton() returns null.
    if (_model.openAction && !_model.failed) {
        column->addSpacing(kAboveOpenButton);
        _openButton = buildResultOpenButton(*_model.openAction, colors, this);
        column->addWidget(_openButton, 0, Qt::AlignLeft);
    }
    // Tab focus is what lets keyPressEvent() receive keys. A card that is not tappable keeps
    // QWidget's default of no focus, so Tab passes on to the buttons inside it.
    if (isTappable()) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
}

// All three parts are needed; activate() dereferences openAction on the strength of this test
// alone.
bool FunctionResultCard::isTappable() const
{
    return _model.tappable && _model.openAction && !_model.failed;
}

void FunctionResultCard::activate()
{
    // The returned task is not awaited, so this can return while the page is still opening.
    if (isTappable())
        FunctionResultNavigation::open(this, *_model.openAction);
}

void FunctionResultCard::mousePressEvent(QMouseEvent *event)
{
    // Taken, so that the release comes back here.
    if (isTappable() && event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    // The base handler ignores the press, which then goes on to the parent widget.
    QWidget::mousePressEvent(event);
}

void FunctionResultCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the card cancels the tap, as on a push button.
    if (isTappable() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        activate();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void FunctionResultCard::keyPressEvent(QKeyEvent *event)
{
    if (isTappable()
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        activate();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FunctionResultCard::paintEvent(QPaintEvent *)
{
    const ToolCallColors colors = ToolCallColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the 1-pixel pen on pixel centres, so the outline is sharp and
    // not cut at the edge: a card 100 wide gets a path from 0.5 to 99.5.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const QColor fill = _model.failed ? ToolCallColors::withOpacity(colors.errorContainer, 0.15)
                                      : ToolCallColors::withOpacity(colors.surfaceHighest, 0.5);
    const QColor outline = _model.failed ? ToolCallColors::withOpacity(colors.error, 0.3)
                                         : ToolCallColors::withOpacity(colors.outlineVariant, 0.3);
    p.fillPath(path, fill);
    p.setPen(QPen(hasFocus() ? colors.primary : outline, 1));
    p.drawPath(path);
}

} // namespace tavrio
