#include "app/view/mobile/ai/todo_detail/work_edit_fields.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>

namespace tavrio::work_fields {

namespace {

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
        QPainter p(viewport());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(MobileKitStyle::current().primary, 2));
        p.drawLine(QPointF(0, viewport()->height() - 1), QPointF(viewport()->width(), viewport()->height() - 1));
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QPlainTextEdit::focusInEvent(event);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QPlainTextEdit::focusOutEvent(event);
        viewport()->update();
    }
};

} // namespace

QLineEdit *titleField(const QString &text, const QString &hint, double pixels)
{
    auto *field = new UnderlinedLine(text);
    field->setFrame(false);
    field->setPlaceholderText(hint);
    field->setAccessibleName(hint);
    field->setFont(MobileKitStyle::font(pixels, QFont::DemiBold));
    field->setTextMargins(0, 6, 0, 6);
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
    field->setTabChangesFocus(true);
    field->setFont(MobileKitStyle::font(pixels));
    field->document()->setDocumentMargin(10);
    colour(field, MobileKitStyle::withOpacity(k.surfaceContainerHighest, k.dark ? 0.6 : 0.8));
    if (maxLines > 0)
        field->setFixedHeight(QFontMetrics(field->font()).lineSpacing() * maxLines + 24);
    return field;
}

} // namespace tavrio::work_fields
