/*
 * Builds the input fields of the edit pages and the line drawn through a done title. titleField()
 * and textArea() return a styled field without a parent, so the caller has to place it in a layout
 * or delete it. Small subclasses let Qt paint the text first and then draw the focus line on top,
 * with theme colours read at each paint. The strike-through is a child widget laid over the text,
 * which follows its size through an event filter.
 */
#include "app/view/mobile/ai/todo_detail/work_edit_fields.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>

namespace tavrio::work_fields {

namespace {

// The palette is filled once from the current theme; unlike the focus lines, these colours do not
// follow a later theme change by themselves.
void colour(QWidget *field, const QColor &base)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, k.onSurface);
    palette.setColor(QPalette::PlaceholderText, MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.7));
    palette.setColor(QPalette::Highlight, MobileKitStyle::withOpacity(k.primary, 0.3));
    field->setPalette(palette);
}

// The underline is the primary colour while the field has the focus.
class UnderlinedLine final : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLineEdit::paintEvent(event);
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        const bool focused = hasFocus();
        p.setPen(QPen(focused ? k.primary : k.outlineVariant, focused ? 2 : 1));
        p.drawLine(QPointF(0, height() - 1), QPointF(width(), height() - 1));
    }
};

class FilledArea final : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPlainTextEdit::paintEvent(event);
        if (!hasFocus())
            return;
        // A scroll area's content is painted on its viewport, so the painter must open on that and
        // not on the widget itself.
        QPainter p(viewport());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(MobileKitStyle::current().primary, 2));
        p.drawLine(QPointF(0, viewport()->height() - 1), QPointF(viewport()->width(), viewport()->height() - 1));
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QPlainTextEdit::focusInEvent(event);
        // The focus line spans the whole width, so the entire viewport is repainted when the focus
        // comes or goes.
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QPlainTextEdit::focusOutEvent(event);
        viewport()->update();
    }
};

class StrikeOverlay final : public QWidget
{
public:
    explicit StrikeOverlay(MobileText *text) : QWidget(text), _text(text)
    {
        setObjectName(QStringLiteral("strikeThrough"));
        // The overlay covers the whole text; without this it would take the clicks meant for what
        // lies below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The text is both parent and watched object: it deletes the overlay with itself, and its
        // resizes reach eventFilter().
        text->installEventFilter(this);
        setGeometry(text->rect());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _text && event->type() == QEvent::Resize)
            setGeometry(_text->rect());
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(_text->colour(), 1));
        const QFontMetrics metrics(_text->font());
        const QStringList lines = _text->shownLines();
        // No lines means nothing to strike, and the division below would be by zero.
        if (lines.isEmpty())
            return;
        // The text draws its lines from the top, each one line step high.
        const double step = double(_text->heightForWidth(width())) / lines.size();
        for (int i = 0; i < lines.size(); ++i) {
            // The middle of the line, moved to the centre of a pixel row: two lines in 40 pixels
            // give a step of 20 and lines at 10.5 and 30.5.
            const double y = std::round(step * i + step / 2) + 0.5;
            // Ends where the words end, or at the widget's edge if they measure wider.
            p.drawLine(QPointF(0, y), QPointF(std::min(width(), metrics.horizontalAdvance(lines[i])), y));
        }
    }

private:
    MobileText *_text;
};

} // namespace

void strikeThrough(MobileText *text)
{
    // Owned by the text, so the pointer is not kept. Each call adds another overlay; call it once
    // per text.
    if (text)
        new StrikeOverlay(text);
}

QLineEdit *titleField(const QString &text, const QString &hint, double pixels)
{
    auto *field = new UnderlinedLine(text);
    field->setFrame(false);
    field->setPlaceholderText(hint);
    field->setAccessibleName(hint);
    field->setFont(MobileKitStyle::font(pixels, QFont::DemiBold));
    field->setTextMargins(0, 6, 0, 6);
    // A transparent base lets the page background show through.
    colour(field, Qt::transparent);
    return field;
}

QPlainTextEdit *textArea(const QString &text, const QString &hint, int maxLines, double pixels)
{
    const MobileKitStyle k = MobileKitStyle::current();
    auto *field = new FilledArea(text);
    field->setFrameShape(QFrame::NoFrame);
    field->setPlaceholderText(hint);
    field->setAccessibleName(hint);
    // Tab moves on to the next field instead of typing a tab character.
    field->setTabChangesFocus(true);
    field->setFont(MobileKitStyle::font(pixels));
    field->document()->setDocumentMargin(10);
    colour(field, MobileKitStyle::withOpacity(k.surfaceContainerHighest, k.dark ? 0.6 : 0.8));
    if (maxLines > 0)
        field->setFixedHeight(QFontMetrics(field->font()).lineSpacing() * maxLines + 24);
    return field;
}

} // namespace tavrio::work_fields
