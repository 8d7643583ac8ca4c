#include "app/widgets/ai/function_result_renderers/function_result_card.h"

#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/function_result_navigation.h"
#include "app/widgets/ai/function_result_renderers/function_result_renderer_factory.h"
#include "app/widgets/ai/function_result_renderers/glyph_chip_button.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/function_result_renderers/result_body_item_view.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace {
constexpr int kPadding = 12;
constexpr int kBelowHeader = 8;
constexpr int kBelowTitle = 4;
constexpr int kBetweenItems = 6;
constexpr int kAboveOpenButton = 12;
} // namespace

FunctionResultCard::FunctionResultCard(const ChatMessage &message, QWidget *parent)
    : FunctionResultCard(FunctionResultRendererFactory::buildModel(message), message.id, parent)
{
}

FunctionResultCard::FunctionResultCard(FunctionResultRenderModel model, QString messageId, QWidget *parent)
    : QWidget(parent), _model(std::move(model)), _messageId(std::move(messageId))
{
    setObjectName(QStringLiteral("functionResultCard_") + _messageId);
    setAccessibleName(_model.title);
    build();
}

void FunctionResultCard::build()
{
    const ToolCallColors colors = ToolCallColors::current();
    const QColor accent = _model.failed ? colors.error : colors.primary;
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
    iconPalette.setColor(QPalette::ButtonText, accent);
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

    for (int i = 0; i < _model.body.size(); ++i) {
        const ResultBodyItem &item = _model.body[i];
        if (i == 0)
            column->addSpacing(kBelowHeader);
        else
            column->addSpacing(_model.body[i - 1].kind == ResultBodyItem::Kind::Title ? kBelowTitle : kBetweenItems);
        column->addWidget(buildResultBodyItemView(item, colors, this));
    }

    if (_model.openAction && !_model.failed) {
        column->addSpacing(kAboveOpenButton);
        GlyphChipButton::Style style;
        style.glyphSize = 14;
        style.fontPx = 12;
        style.foreground = colors.primary;
        style.background = colors.primaryContainer;
        style.hoverBackground = colors.primaryContainer.darker(108);
        style.padding = QMargins(10, 5, 10, 5);
        _openButton = new GlyphChipButton(QStringLiteral("open_in_new"), _model.openAction->label, style, this);
        _openButton->setObjectName(QStringLiteral("resultOpenButton"));
        const ResultOpenAction action = *_model.openAction;
        connect(_openButton, &QAbstractButton::clicked, this, [this, action] {
            // Not awaited: the button stays usable while the page opens.
            FunctionResultNavigation::open(this, action);
        });
        column->addWidget(_openButton, 0, Qt::AlignLeft);
    }
}

void FunctionResultCard::paintEvent(QPaintEvent *)
{
    const ToolCallColors colors = ToolCallColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const QColor fill = _model.failed ? ToolCallColors::withOpacity(colors.errorContainer, 0.15)
                                      : ToolCallColors::withOpacity(colors.surfaceHighest, 0.5);
    const QColor outline = _model.failed ? ToolCallColors::withOpacity(colors.error, 0.3)
                                         : ToolCallColors::withOpacity(colors.outlineVariant, 0.3);
    p.fillPath(path, fill);
    p.setPen(QPen(outline, 1));
    p.drawPath(path);
}

} // namespace tavrio
