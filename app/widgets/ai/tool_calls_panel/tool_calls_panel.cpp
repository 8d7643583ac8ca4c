/*
 * Shows tool calls in one of four forms: nothing when there are no entries, a single tappable line
 * on mobile, a bare errors block when there are only errors, or a card whose header folds a
 * timeline open. The constructor and setEntries both end in rebuild, which discards the children
 * and picks the form anew. The fold is driven by one animation: toggleExpanded sets its direction,
 * and each value change runs applyExpansion, which sizes the content and turns the chevron. The
 * expanded flag and the animation outlive a rebuild, so new entries keep the card open.
 */
#include "app/widgets/ai/tool_calls_panel/tool_calls_panel.h"

#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_errors_panel.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_state.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_timeline_item.h"
#include "app/widgets/ai/tool_calls_panel/tool_calls_mobile_sheet.h"
#include "app/widgets/ai/tool_calls_panel/tool_calls_panel_texts.h"
#include "app/widgets/ai/typing_indicator/animated_status_text.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace tavrio {

namespace {

// A glyph turned about its centre: the header's chevron.
class TurningGlyph : public QWidget
{
public:
    TurningGlyph(QString glyph, int px, QColor color, QWidget *parent)
        : QWidget(parent), _glyph(materialGlyph(glyph)), _px(px), _color(std::move(color))
    {
        setFixedSize(px, px);
    }
    void setTurn(double turn)
    {
        _turn = turn;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Transforms apply to points in reverse order of these calls: the centre moves to the
        // origin, the glyph turns, and it moves back. _turn counts full turns, so 0.5 gives 180
        // degrees.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(_turn * 360.0);
        p.translate(-width() / 2.0, -height() / 2.0);
        p.setFont(materialIconFont(_px));
        p.setPen(_color);
        p.drawText(rect(), Qt::AlignCenter, _glyph);
    }

private:
    QString _glyph;
    int _px;
    QColor _color;
    double _turn = 0;
};

QLabel *glyphLabel(const QString &glyph, int px, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(materialGlyph(glyph), parent);
    label->setFont(materialIconFont(px));
    label->setFixedSize(px, px);
    label->setAlignment(Qt::AlignCenter);
    // Both text roles, because these labels sit inside buttons, where Qt resolves the foreground
    // to ButtonText.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    label->setPalette(palette);
    return label;
}

QFont sized(QFont font, int px, QFont::Weight weight = QFont::Normal)
{
    font.setPixelSize(px);
    font.setWeight(weight);
    return font;
}

// A pressable whose look is its children; it paints only its focus ring.
class PlainPressable : public DesktopPressable
{
public:
    PlainPressable(const QString &text, QWidget *parent) : DesktopPressable(text, parent) {}
    // Sizes come from the inner layout, so the button grows with its children; before a layout is
    // set the height is -1 and the hints are invalid sizes.
    bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return layout() ? layout()->totalHeightForWidth(width) : -1; }
    QSize sizeHint() const override { return layout() ? layout()->totalSizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->totalMinimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!hasKeyboardFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ToolCallColors::current().primary, 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// The compact entry's box.
class MobileEntry : public PlainPressable
{
public:
    using PlainPressable::PlainPressable;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const ToolCallColors c = ToolCallColors::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.fillPath(path, controlState().hovered ? c.surfaceHover : c.surfaceSoft);
        p.setPen(QPen(c.line(c.dark ? 0.16 : 0.1), 1));
        p.drawPath(path);
        // Qt allows one active painter per widget, and the base call opens its own for the focus
        // ring, so this one must end first.
        p.end();
        PlainPressable::paintEvent(event);
    }
};

} // namespace

ToolCallsPanel::ToolCallsPanel(QList<ToolCallEntry> toolCalls, QList<ChatMessage> errors, bool isMobile,
                               bool isStreaming, QWidget *parent)
    : QWidget(parent), _toolCalls(std::move(toolCalls)), _errors(std::move(errors)), _isMobile(isMobile),
      _isStreaming(isStreaming), _animationController(new QVariantAnimation(this)), _column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("toolCallsPanel"));
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    // The range is set before rebuild because building a card reads the animation's current value
    // through applyExpansion.
    _animationController->setStartValue(0.0);
    _animationController->setEndValue(1.0);
    _animationController->setDuration(kExpandMs);
    connect(_animationController, &QVariantAnimation::valueChanged, this, [this] { applyExpansion(); });
    rebuild();
}

ToolCallsPanel::~ToolCallsPanel() = default;

// Replaces all entries at once; mobile mode is fixed at construction. Every widget is rebuilt, so
// pointers to earlier children must not be kept across this call.
void ToolCallsPanel::setEntries(QList<ToolCallEntry> toolCalls, QList<ChatMessage> errors, bool isStreaming)
{
    _toolCalls = std::move(toolCalls);
    _errors = std::move(errors);
    _isStreaming = isStreaming;
    rebuild();
}

// Eases the linear progress: 0.25 becomes 4 x 0.25^3 = 0.0625, and 0.5 stays 0.5. An animation
// without a value yet counts as collapsed.
double ToolCallsPanel::expansion() const
{
    const QVariant value = _animationController->currentValue();
    const double t = value.isValid() ? value.toDouble() : 0.0;
    return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(t);
}

// The preview and the expanded content take turns, the preview switching at once while the content
// animates.
void ToolCallsPanel::toggleExpanded()
{
    _isExpanded = !_isExpanded;
    if (_preview)
        _preview->setVisible(!_isExpanded);
    // Turning a running animation around continues from its current point, so a second click
    // midway folds back without a jump. A stopped one must be started, and runs backward from its
    // end.
    _animationController->setDirection(_isExpanded ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    if (_animationController->state() != QAbstractAnimation::Running)
        _animationController->start();
}

// Brings chevron and content in line with the current progress; the null checks cover the forms
// without a card.
void ToolCallsPanel::applyExpansion()
{
    const double t = expansion();
    // buildHeader is the sole place that sets _chevron, and it stores a TurningGlyph, which makes
    // the cast valid.
    if (_chevron)
        static_cast<TurningGlyph *>(_chevron)->setTurn(t * 0.5);
    if (_expanded) {
        _expanded->setVisible(t > 0);
        // Rounds up so that the slightest progress already shows a pixel of the content: at 0.5 a
        // 301 px hint gives 151.
        _expanded->setMaximumHeight(int(std::ceil(t * _expanded->sizeHint().height())));
        // Lifts the cap once open, so content that later wraps to more height than its hint is not
        // cut off.
        if (t >= 1)
            _expanded->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    updateGeometry();
}

void ToolCallsPanel::rebuild()
{
    // takeAt hands over each item, so the item is deleted here, while its widget goes through
    // deleteLater.
    while (QLayoutItem *item = _column->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Out of the tree now, deleted once the event that got here is done.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // These point into widgets now due for deletion; cleared, they keep applyExpansion and
    // toggleExpanded from touching them, also in the forms that do not set them again.
    _trigger = nullptr;
    _chevron = nullptr;
    _preview = nullptr;
    _expanded = nullptr;
    _card = false;
    if (_toolCalls.isEmpty() && _errors.isEmpty()) {
        // Sets minimum and maximum height to 0, which is why both are released below when entries
        // return.
        setFixedHeight(0);
        update();
        return;
    }
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    if (_isMobile)
        buildMobileEntry();
    else if (_toolCalls.isEmpty())
        _column->addWidget(new ToolCallErrorsPanel(_errors, this));
    else
        buildCard();
    update();
}

void ToolCallsPanel::buildCard()
{
    _card = true;
    // Leaves 1 px free on each side for the border that paintEvent draws.
    _column->setContentsMargins(1, 1, 1, 1);
    _column->addWidget(buildHeader());
    _expanded = buildExpandedContent();
    _column->addWidget(_expanded);
    // Needed on each rebuild: new content starts uncapped and not hidden, and the new chevron
    // unturned, whatever the fold state.
    applyExpansion();
}

QWidget *ToolCallsPanel::buildHeader()
{
    const ToolCallColors c = ToolCallColors::current();
    const auto counts = ToolCallsPanelTexts::count(_toolCalls);
    const QString headerText = ToolCallsPanelTexts::headerText(_toolCalls);
    auto *header = new PlainPressable(headerText, this);
    header->setObjectName(QStringLiteral("panelHeader"));
    _trigger = header;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(glyphLabel(QStringLiteral("build"), 16, c.primary, header));
    auto *text = new QLabel(headerText, header);
    text->setObjectName(QStringLiteral("panelHeaderText"));
    text->setFont(sized(font(), 13, QFont::Medium));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, c.text);
    palette.setColor(QPalette::ButtonText, c.text);
    text->setPalette(palette);
    row->addWidget(text);
    row->addStretch(1);
    // Zero counts add nothing: 3 succeeded, 0 failed and 1 running give "✓ 3" and a spinner.
    if (counts.succeeded > 0) {
        auto *badge = new ToolCallBadge(QStringLiteral("✓ %1").arg(counts.succeeded), c.success(),
                                        ToolCallColors::withOpacity(c.success(), 0.1), 11, 500, 4, header);
        badge->setObjectName(QStringLiteral("succeededBadge"));
        row->addWidget(badge);
    }
    if (counts.failed > 0) {
        auto *badge = new ToolCallBadge(QStringLiteral("✗ %1").arg(counts.failed), c.error,
                                        c.errorContainer.isValid() ? c.errorContainer : c.error, 11, 500, 4, header);
        badge->setObjectName(QStringLiteral("failedBadge"));
        row->addWidget(badge);
    }
    if (counts.running > 0) {
        auto *spinner = new ToolCallSpinner(12, c.primary, header);
        spinner->setObjectName(QStringLiteral("runningBadge"));
        row->addWidget(spinner);
    }
    auto *chevron = new TurningGlyph(QStringLiteral("expand_more"), 18, c.muted, header);
    _chevron = chevron;
    row->addWidget(chevron);
    column->addLayout(row);
    _preview = buildResultPreview();
    if (_preview) {
        // setParent comes before setVisible: it hides the widget, and showing it without a parent
        // would open a separate window.
        _preview->setParent(header);
        _preview->setVisible(!_isExpanded);
        column->addWidget(_preview);
    }
    connect(header, &QAbstractButton::clicked, this, &ToolCallsPanel::toggleExpanded);
    return header;
}

// Returns null when there is neither a previewed entry nor a running text; otherwise a widget
// without a parent, which buildHeader adopts.
QWidget *ToolCallsPanel::buildResultPreview()
{
    const QList<ToolCallEntry> previewed = ToolCallsPanelTexts::previewedEntries(_toolCalls);
    const QString running = ToolCallsPanelTexts::runningText(_toolCalls);
    if (previewed.isEmpty() && running.isEmpty())
        return nullptr;
    const ToolCallColors c = ToolCallColors::current();
    auto *preview = new QWidget;
    preview->setObjectName(QStringLiteral("panelPreview"));
    auto *column = new QVBoxLayout(preview);
    column->setContentsMargins(24, 0, 0, 0);
    column->setSpacing(3);
    const QFont small = sized(font(), 12);
    // Starts near the tail so the last kPreviewRows entries show. Were that limit 3, five entries
    // would start at index 2; two would give -1, which the clamp raises to 0.
    for (qsizetype i = std::max<qsizetype>(0, previewed.size() - ToolCallsPanelTexts::kPreviewRows);
         i < previewed.size(); ++i) {
        const bool ok = previewed[i].isSuccess();
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(glyphLabel(ok ? QStringLiteral("check_circle_outline") : QStringLiteral("error_outline"), 13,
                                  ToolCallColors::withOpacity(ok ? c.success() : c.error, 0.7), preview));
        auto *summary = new ElidedTextLabel(previewed[i].resultSummary(), preview);
        summary->setObjectName(QStringLiteral("previewResult"));
        summary->setTextFont(small);
        summary->setColor(c.muted);
        summary->setMaxLines(1);
        row->addWidget(summary, 1);
        column->addLayout(row);
    }
    // The helper gets the full count, not the number of rows shown, and an empty answer means no
    // extra line.
    if (const QString more = ToolCallsPanelTexts::previewMoreText(int(previewed.size())); !more.isEmpty()) {
        auto *line = new QLabel(more, preview);
        line->setObjectName(QStringLiteral("previewMore"));
        line->setFont(small);
        QPalette palette = line->palette();
        palette.setColor(QPalette::WindowText, c.faint);
        palette.setColor(QPalette::ButtonText, c.faint);
        line->setPalette(palette);
        column->addWidget(line);
    }
    if (!running.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(new ToolCallSpinner(12, c.primary, preview));
        auto *status = new AnimatedStatusText(running, preview);
        status->setObjectName(QStringLiteral("previewRunning"));
        status->setTextFont(small);
        status->setBaseColor(ToolCallColors::withOpacity(c.primary, 0.7));
        status->setHighlightColor(c.primary);
        row->addWidget(status, 1);
        column->addLayout(row);
    }
    return preview;
}

// Builds the rows even while the card is folded; applyExpansion, not this method, decides whether
// they show.
QWidget *ToolCallsPanel::buildExpandedContent()
{
    const ToolCallColors c = ToolCallColors::current();
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("panelExpanded"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 0, 12, 4);
    column->setSpacing(0);
    auto *divider = new QWidget(content);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, c.line(0.12));
    divider->setPalette(palette);
    column->addWidget(divider);
    column->addSpacing(10);
    for (int i = 0; i < _toolCalls.size(); ++i)
        column->addWidget(new ToolCallTimelineItem(_toolCalls[i], i == _toolCalls.size() - 1, content));
    if (!_errors.isEmpty()) {
        column->addSpacing(8);
        column->addWidget(new ToolCallErrorsPanel(_errors, content));
        column->addSpacing(8);
    }
    return content;
}

// Builds the one-line form. It leaves _chevron, _preview and _expanded null, as its click opens a
// sheet instead of unfolding the panel.
void ToolCallsPanel::buildMobileEntry()
{
    const ToolCallColors c = ToolCallColors::current();
    const QString text = ToolCallsPanelTexts::mobileEntryText(_toolCalls, _errors);
    auto *entry = new MobileEntry(text, this);
    entry->setObjectName(QStringLiteral("panelMobileEntry"));
    _trigger = entry;
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(4);
    const QFont font = sized(this->font(), 12, QFont::Bold);
    const bool pending = ToolCallsPanelTexts::count(_toolCalls).running > 0;
    // Either condition is enough: streaming animates the text even when no call runs.
    if (pending || _isStreaming) {
        auto *status = new AnimatedStatusText(text, entry);
        status->setObjectName(QStringLiteral("mobileEntryText"));
        status->setTextFont(font);
        status->setBaseColor(c.muted);
        row->addWidget(status, 1);
    } else {
        auto *label = new ElidedTextLabel(text, entry);
        label->setObjectName(QStringLiteral("mobileEntryText"));
        label->setTextFont(font);
        label->setColor(c.muted);
        label->setMaxLines(1);
        row->addWidget(label, 1);
    }
    row->addWidget(glyphLabel(QStringLiteral("chevron_right_rounded"), 16, c.muted, entry));
    connect(entry, &QAbstractButton::clicked, this, &ToolCallsPanel::showMobileBottomSheet);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->addWidget(entry);
}

// The sheet copies both lists, so a later setEntries does not change one that is already open.
void ToolCallsPanel::showMobileBottomSheet()
{
    // Not awaited: the sheet closes on its own.
    showDesktopDialog(ToolCallsMobileSheet::createHost(this, _toolCalls, _errors));
}

// Only the card form has a frame here; the mobile entry paints its own box, and the other forms
// leave the panel bare.
void ToolCallsPanel::paintEvent(QPaintEvent *)
{
    if (!_card)
        return;
    const ToolCallColors c = ToolCallColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(path, c.surfaceSoft);
    p.setPen(QPen(c.line(0.12), 1));
    p.drawPath(path);
}

} // namespace tavrio
