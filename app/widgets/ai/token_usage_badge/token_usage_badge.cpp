/*
 * Draws a small clickable badge with a token total and opens a popup with the breakdown. The
 * constructor takes the usage record, and size, painting and popup all read from it. sizeHint()
 * and paintEvent() lay out the same icon, number and word, so their fonts and gaps must be changed
 * together. A click leads to showDetailPopup(), which lets the popup build its content through
 * buildDetail().
 */
#include "app/widgets/ai/token_usage_badge/token_usage_badge.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "ui_kit/popup/drop_menu_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

namespace {

const QString kGlyph = QStringLiteral("data_usage_outlined");

QColor at(QColor colour, double alpha)
{
    colour.setAlphaF(float(colour.alphaF() * alpha));
    return colour;
}

// Qt 6.4 sets no OpenType features; the text fonts' digits are tabular already.
QFont tabular(QFont font)
{
    return font;
}

// The label belongs to parent; the colour goes into its palette, so no style sheet is involved.
QLabel *label(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    return l;
}

} // namespace

TokenUsageBadge::TokenUsageBadge(agent::TokenUsageRecord usage, QWidget *parent)
    : QAbstractButton(parent), _usage(usage)
{
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab; a click leaves the keys in the message being written.
    setFocusPolicy(Qt::TabFocus);
    // The painting does not use this text; it gives the button its text and screen readers a name.
    const QString text = formatNumber(_usage.totalTokens) + QLatin1Char(' ') + kTokens;
    setText(text);
    setAccessibleName(text);
    // An empty record hides the badge. The size and paint methods test for it as well, so a badge
    // that gets shown anyway asks for no room and draws nothing.
    setVisible(!_usage.isEmpty());
    connect(this, &QAbstractButton::clicked, this, &TokenUsageBadge::showDetailPopup);
}

// Groups the digits by thousands with commas, whatever the locale. The sign is set aside first so
// that it is not counted as a digit: -1234567 becomes "1234567", then "1,234,567", then
// "-1,234,567".
QString TokenUsageBadge::formatNumber(qint64 value)
{
    QString digits = QString::number(value < 0 ? -value : value);
    // Works from the right, so an inserted comma does not shift the positions still to come. For
    // seven digits i is 4, then 1; for three digits it starts at 0 and nothing is inserted.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

QSize TokenUsageBadge::sizeHint() const
{
    if (_usage.isEmpty())
        return {0, 0};
    const auto &tokens = DesktopLayoutTokens::current();
    const int number =
        QFontMetrics(tabular(tokens.font(11, QFont::Medium))).horizontalAdvance(formatNumber(_usage.totalTokens));
    const int word = QFontMetrics(tokens.font(10)).horizontalAdvance(kTokens);
    // Icon 13, gap 4, number, gap 3, word, and 4 spare at the end. A number 30 wide and a word 28
    // wide give 82.
    return {13 + 4 + number + 3 + word + 4, 20};
}

void TokenUsageBadge::paintEvent(QPaintEvent *)
{
    if (_usage.isEmpty())
        return;
    const auto &tokens = DesktopLayoutTokens::current();
    const QColor muted = toQColor(AppTheme::current().scheme.onSurfaceVariant);
    QPainter p(this);
    QFont icon = materialIconFont(13);
    p.setFont(icon);
    p.setPen(at(muted, 0.7));
    QRect r = rect();
    p.drawText(QRect(0, 0, 13, r.height()), Qt::AlignCenter, materialGlyph(kGlyph));
    // The icon's 13 plus the gap of 4 counted in sizeHint().
    int x = 17;
    const QFont numberFont = tabular(tokens.font(11, QFont::Medium));
    const QString number = formatNumber(_usage.totalTokens);
    p.setFont(numberFont);
    p.setPen(muted);
    p.drawText(QRect(x, 0, r.width() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, number);
    // Measured with the same font that drew the number, so the word follows it at the gap of 3.
    x += QFontMetrics(numberFont).horizontalAdvance(number) + 3;
    p.setFont(tokens.font(10));
    p.setPen(at(muted, 0.6));
    p.drawText(QRect(x, 0, r.width() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, kTokens);
    if (hasFocus()) {
        p.setPen(QPen(at(tokens.primaryColor(), 0.5), 1));
        // The half-pixel inset keeps the one-pixel focus outline within the widget's bounds.
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}

// Returns a panel without a parent, so whoever calls this takes ownership. The figures are copied
// into labels at build time.
QWidget *TokenUsageBadge::buildDetail() const
{
    const auto &tokens = DesktopLayoutTokens::current();
    const QColor text = tokens.neutralTextColor();
    const QColor muted = tokens.neutralMutedColor();
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("tokenUsageDetail"));
    panel->setAccessibleName(kTitle);
    panel->setMinimumWidth(180);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);
    auto *header = new QHBoxLayout;
    header->setSpacing(4);
    header->addWidget(label(materialGlyph(kGlyph), materialIconFont(13), muted, panel));
    header->addWidget(label(kTitle, tokens.font(11, QFont::DemiBold), text, panel));
    header->addStretch(1);
    column->addLayout(header);
    // Adds one line to the panel. Its name column has a fixed width so that the numbers start at
    // the same x in each row.
    auto row = [&](const QString &name, qint64 value, QFont::Weight weight) {
        auto *line = new QHBoxLayout;
        line->setSpacing(0);
        auto *title = label(name, tokens.font(10), muted, panel);
        title->setFixedWidth(32);
        line->addWidget(title);
        auto *number = label(formatNumber(value), tabular(tokens.font(11, weight)), text, panel);
        // Lets a row's number be found by the name it was built with.
        number->setObjectName(QStringLiteral("tokenRow_") + name);
        line->addWidget(number);
        line->addStretch(1);
        column->addLayout(line);
    };
    row(kInput, _usage.promptTokens, QFont::Medium);
    row(kOutput, _usage.completionTokens, QFont::Medium);
    // Left out at zero, so the row appears only when there was reasoning to report.
    if (_usage.reasoningTokens > 0)
        row(kReasoning, _usage.reasoningTokens, QFont::Medium);
    auto *divider = new QWidget(panel);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, tokens.line(0.38 * 0.5));
    divider->setPalette(palette);
    column->addWidget(divider);
    row(kTotal, _usage.totalTokens, QFont::DemiBold);
    return panel;
}

void TokenUsageBadge::showDetailPopup()
{
    QWidget *overlay = window();
    if (!overlay)
        return;
    ui_kit::DropMenu entry;
    entry.enabled = false;
    const QPointer<const TokenUsageBadge> self(this);
    // The popup calls this when it needs the content, by which time the badge may be gone; it then
    // gets an empty widget instead of a read through a dead pointer.
    entry.child = [self]() -> QWidget * { return self ? self->buildDetail() : new QWidget; };
    std::vector<ui_kit::DropMenu> entries;
    entries.push_back(std::move(entry));
    // A point 4 pixels below the badge's lower left corner, converted to the window's coordinates.
    // For a badge 20 high it lies at y 24 in the badge's own coordinates.
    const QPointF at = overlay->mapFromGlobal(mapToGlobal(QPointF(0, height() + 4)));
    // The zero-size rectangle makes the anchor a point, not an area.
    ui_kit::showMouseDropMenu(this, QRectF(at, QSizeF(0, 0)), std::move(entries));
}

} // namespace tavrio
