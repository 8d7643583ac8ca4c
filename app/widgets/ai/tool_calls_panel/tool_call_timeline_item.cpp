/*
 * Builds one timeline row: a rail with the state circle and connecting line beside a clickable
 * card with title, arguments, result and footer. The row and the card each derive the state from
 * the entry and pass it through the same lookup, so circle and badge agree. Wording comes from
 * ToolCallTimelineTexts, and the card's labels are laid out once in its constructor. The card
 * paints its own background and border, which needs the footer's geometry, and a click opens the
 * detail sheet with a copy of the entry.
 */
#include "app/widgets/ai/tool_calls_panel/tool_call_timeline_item.h"

#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_detail_sheet.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_function_icon.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_state.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_timeline_texts.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace {

constexpr int kCircle = 24;
constexpr int kCircleIcon = 16;
constexpr int kLineHeight = 32;
constexpr int kCardRadius = 8;

QLabel *glyph(const QString &name, int px, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(materialGlyph(name), parent);
    label->setFont(materialIconFont(px));
    label->setFixedSize(px, px);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    // Qt labels inside a button inherit the ButtonText role, others draw with WindowText; setting
    // both keeps the glyph's colour the same in either place.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    label->setPalette(palette);
    return label;
}

// Icon and circle feed the rail, the badge fields feed the card; lookOf fills them by position, so
// field order must match its braces.
struct StateLook
{
    QString icon;
    QColor iconColor;
    QColor circle;
    QString badge;
    QColor badgeText;
    QColor badgeFill;
};

StateLook lookOf(ToolCallState state, const ToolCallColors &c)
{
    switch (state) {
    case ToolCallState::running:
        return {QStringLiteral("pending"), c.blue, c.surfaceSoft, QStringLiteral("执行中"), c.blue, c.surfaceHover};
    case ToolCallState::succeeded:
        return {QStringLiteral("check_circle"), c.success(), ToolCallColors::withOpacity(c.success(), 0.1),
                QStringLiteral("成功"),         c.success(), ToolCallColors::withOpacity(c.success(), 0.1)};
    // Leaves the switch so that the return below serves failed and also any value outside the
    // enum.
    case ToolCallState::failed: break;
    }
    return {QStringLiteral("error"), c.error, ToolCallColors::withOpacity(c.error, 0.1),
            QStringLiteral("失败"),  c.error, c.errorContainer.isValid() ? c.errorContainer : c.error};
}

// The state circle and, below it unless last, the line to the next row.
class TimelineRail : public QWidget
{
public:
    TimelineRail(const StateLook &look, bool isLast, QColor line, QWidget *parent)
        : QWidget(parent), _look(look), _isLast(isLast), _line(std::move(line))
    {
        setFixedWidth(kCircle);
        // A row with a successor is at least 24 + 32 = 56 px high, a last row 24; the expanding
        // policy below stretches the rail when the card is taller.
        setMinimumHeight(kCircle + (isLast ? 0 : kLineHeight));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_look.circle);
        p.drawEllipse(QRectF(0, 0, kCircle, kCircle));
        p.setFont(materialIconFont(kCircleIcon));
        p.setPen(_look.iconColor);
        p.drawText(QRect(0, 0, kCircle, kCircle), Qt::AlignCenter, materialGlyph(_look.icon));
        // The 2 px line starts at x = 24 / 2 - 1 = 11, centred under the circle, and runs to the
        // widget's bottom edge, where the next row's circle begins when rows are stacked without
        // spacing.
        if (!_isLast)
            p.fillRect(QRectF(kCircle / 2.0 - 1, kCircle, 2, height() - kCircle), _line);
    }

private:
    StateLook _look;
    bool _isLast;
    QColor _line;
};

} // namespace

// Builds the children top to bottom. The arguments and result labels are optional: their pointers
// stay null for short or Bash arguments and for a running call, so users of argumentsLabel() and
// resultLabel() must test them.
ToolCallTimelineCard::ToolCallTimelineCard(const ToolCallEntry &entry, QWidget *parent)
    : DesktopPressable(ToolCallTimelineTexts::displayTitle(entry), parent)
{
    const ToolCallColors c = ToolCallColors::current();
    const ToolCallState state = toolCallState(entry);
    const StateLook look = lookOf(state, c);
    const QString functionName = toolCallFunctionName(entry);
    const QString arguments = entry.toolCall.functionArguments.value_or(QString());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *outer = new QVBoxLayout(this);
    // Zero outer margins let the footer strip span the full card width; the text keeps its inset
    // through body.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 10);
    body->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(glyph(toolCallFunctionIcon(functionName), 16, c.muted, this), 0, Qt::AlignTop);
    _title = new ElidedTextLabel(ToolCallTimelineTexts::displayTitle(entry), this);
    _title->setObjectName(QStringLiteral("timelineTitle"));
    QFont titleFont = font();
    titleFont.setPixelSize(13);
    titleFont.setWeight(QFont::Medium);
    _title->setTextFont(titleFont);
    _title->setColor(c.text);
    _title->setMaxLines(2);
    row->addWidget(_title, 1);
    auto *badge = new ToolCallBadge(look.badge, look.badgeText, look.badgeFill, 10, 500, 4, this);
    badge->setObjectName(QStringLiteral("timelineBadge"));
    row->addWidget(badge, 0, Qt::AlignTop);
    body->addLayout(row);

    if (!arguments.isEmpty() && ToolCallTimelineTexts::shouldShowDetailedArgs(functionName, arguments)) {
        auto *argsRow = new QHBoxLayout;
        argsRow->setSpacing(0);
        auto *label = new QLabel(QStringLiteral("参数: "), this);
        QFont small = font();
        small.setPixelSize(11);
        label->setFont(small);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, c.muted);
        palette.setColor(QPalette::ButtonText, c.muted);
        label->setPalette(palette);
        argsRow->addWidget(label, 0, Qt::AlignTop);
        _arguments = new ElidedTextLabel(ToolCallTimelineTexts::argumentsSummary(arguments), this);
        _arguments->setObjectName(QStringLiteral("timelineArguments"));
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(11);
        _arguments->setTextFont(mono);
        _arguments->setColor(c.muted);
        _arguments->setMaxLines(2);
        argsRow->addWidget(_arguments, 1);
        body->addLayout(argsRow);
    }

    // resultSummary expects a finished call, so a running one gets no result row.
    if (state != ToolCallState::running) {
        const QColor colour = state == ToolCallState::succeeded ? c.success() : c.error;
        auto *resultRow = new QHBoxLayout;
        resultRow->setSpacing(6);
        resultRow->addWidget(
            glyph(state == ToolCallState::succeeded ? QStringLiteral("check_circle") : QStringLiteral("error"), 14,
                  colour, this),
            0, Qt::AlignTop);
        _result = new ElidedTextLabel(ToolCallTimelineTexts::resultSummary(entry), this);
        _result->setObjectName(QStringLiteral("timelineResult"));
        QFont small = font();
        small.setPixelSize(12);
        _result->setTextFont(small);
        _result->setColor(colour);
        _result->setMaxLines(3);
        resultRow->addWidget(_result, 1);
        body->addLayout(resultRow);
    }
    outer->addLayout(body);

    _footer = new QWidget(this);
    _footer->setObjectName(QStringLiteral("timelineFooter"));
    auto *footer = new QHBoxLayout(_footer);
    footer->setContentsMargins(8, 5, 8, 5);
    footer->setSpacing(4);
    footer->addStretch(1);
    footer->addWidget(glyph(QStringLiteral("touch_app_outlined"), 12, c.muted, _footer));
    auto *hint = new QLabel(QStringLiteral("点击查看完整参数"), _footer);
    QFont hintFont = font();
    hintFont.setPixelSize(11);
    hint->setFont(hintFont);
    QPalette hintPalette = hint->palette();
    hintPalette.setColor(QPalette::WindowText, c.muted);
    hintPalette.setColor(QPalette::ButtonText, c.muted);
    hint->setPalette(hintPalette);
    footer->addWidget(hint);
    footer->addStretch(1);
    outer->addWidget(_footer);

    // The lambda runs long after the constructor, when the entry reference may be gone, so it
    // captures a copy by value.
    const ToolCallEntry copy = entry;
    connect(this, &QAbstractButton::clicked, this, [this, copy] { ToolCallDetailSheet::show(this, copy); });
}

// These three overrides ask the inner layout, so the row grows when title, arguments or result
// wrap at a narrow width. Without a layout the height is -1, Qt's answer for no preference.
bool ToolCallTimelineCard::hasHeightForWidth() const
{
    return layout() && layout()->hasHeightForWidth();
}

int ToolCallTimelineCard::heightForWidth(int width) const
{
    return layout() ? layout()->totalHeightForWidth(width) : -1;
}

QSize ToolCallTimelineCard::sizeHint() const
{
    return layout() ? layout()->totalSizeHint() : QSize();
}

// Paints in layers: card fill, footer strip, then border last so that neither fill covers it. The
// base class's painting is not called.
void ToolCallTimelineCard::paintEvent(QPaintEvent *)
{
    const ToolCallColors c = ToolCallColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, a 1 px pen covers whole pixels: a 200 x 80 card gets a box from 0.5 to
    // 199.5 and 0.5 to 79.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, kCardRadius, kCardRadius);
    const ControlState st = controlState();
    p.fillPath(path, st.hovered || st.pressed ? c.surfaceHover : c.surfaceSoft);
    // The footer strip takes the card's lower corners.
    p.save();
    p.setClipPath(path);
    p.fillRect(QRectF(_footer->geometry()), c.surface);
    // Drops the clip before the border; with it, the outer half of the stroke would be cut away.
    p.restore();
    p.setPen(QPen(hasKeyboardFocus() ? c.primary : c.line(0.12), 1));
    p.drawPath(path);
}

// The entry parameter is moved into _entry first, so the body must read _entry; the parameter no
// longer holds a usable value.
ToolCallTimelineItem::ToolCallTimelineItem(ToolCallEntry entry, bool isLast, QWidget *parent)
    : QWidget(parent), _entry(std::move(entry)), _isLast(isLast)
{
    const ToolCallColors c = ToolCallColors::current();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *rail = new TimelineRail(lookOf(toolCallState(_entry), c), _isLast, c.line(0.16), this);
    row->addWidget(rail);
    auto *column = new QVBoxLayout;
    // The 8 px gap to the next card lies inside the row, so the rail spans it and its line stays
    // unbroken.
    column->setContentsMargins(0, 0, 0, 8);
    _card = new ToolCallTimelineCard(_entry, this);
    _card->setObjectName(QStringLiteral("timelineCard"));
    column->addWidget(_card);
    row->addLayout(column, 1);
}

} // namespace tavrio
