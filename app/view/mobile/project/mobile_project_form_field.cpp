/*
 * Builds and styles the inputs that the project forms share. line() and area() create a field,
 * name it projectField and pass it to styleInput(), which takes colours and shape from the current
 * MobileKitStyle. restyle() later finds the fields by that name and runs styleInput() again, so
 * whatever depends on the theme has to be set there and not in the creating functions.
 */
#include "app/view/mobile/project/mobile_project_form_field.h"

#include "app/view/mobile/project/mobile_project_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>

namespace tavrio::mobile_project_form_field {

namespace {

QString rgba(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

QIcon glyph(const QString &name, const QColor &colour)
{
    // 40 pixels at a ratio of 2 give a drawing area of 20 by 20 units, which keeps the glyph sharp
    // on dense screens.
    QPixmap pixmap(40, 40);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    MobileKitStyle::drawIcon(p, QRectF(0, 0, 20, 20), name, 18, colour);
    return QIcon(pixmap);
}

void styleInput(QWidget *field)
{
    const MobileKitStyle k = MobileKitStyle::current();
    // The type name becomes the selector of the sheet, which keeps the border and padding off
    // child widgets of other types. Anything that is no QLineEdit is taken for a QPlainTextEdit.
    const char *type = qobject_cast<QLineEdit *>(field) ? "QLineEdit" : "QPlainTextEdit";
    const int padding = qobject_cast<QLineEdit *>(field) ? 10 : 6;
    // The first arg() call fills %1 to %4 and each later one the lowest marker left, so the
    // padding must come before the focus colour.
    field->setStyleSheet(QStringLiteral("%1{background:%2;color:%3;border:1px solid %4;border-radius:10px;"
                                        "padding:%5px;font-size:15px;} %1:focus{border:1.4px solid %6;}")
                             .arg(QString::fromLatin1(type), rgba(MobileKitStyle::withOpacity(k.surface, 0.7)),
                                  rgba(k.onSurface), rgba(k.outlineVariant))
                             .arg(padding)
                             .arg(rgba(k.primary)));
    QPalette palette = field->palette();
    palette.setColor(QPalette::PlaceholderText, MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.68));
    palette.setColor(QPalette::Text, k.onSurface);
    field->setPalette(palette);
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        const QString icon = edit->property("projectFieldIcon").toString();
        // Only the action tagged by line() gets a new icon; the icon's name is read back from the
        // field's own property.
        for (QAction *action : edit->actions())
            if (action->property("projectFieldIcon").toBool())
                action->setIcon(glyph(icon, k.onSurfaceVariant));
    }
}

} // namespace

QLineEdit *line(const QString &label, const QString &hint, const QString &icon, bool clearButton)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("projectField"));
    edit->setAccessibleName(label);
    edit->setPlaceholderText(hint);
    edit->setMinimumHeight(46);
    edit->setClearButtonEnabled(clearButton);
    if (!icon.isEmpty()) {
        edit->setProperty("projectFieldIcon", icon);
        QAction *action = edit->addAction(QIcon(), QLineEdit::LeadingPosition);
        action->setProperty("projectFieldIcon", true);
        // The icon's button is read out with the field's visible label, not as a nameless button.
        action->setText(label);
    }
    // Comes after the tagging, because the action still has an empty icon that styleInput() fills
    // in.
    styleInput(edit);
    return edit;
}

QPlainTextEdit *area(const QString &label, const QString &hint, int lines, int maxLines)
{
    auto *edit = new QPlainTextEdit;
    edit->setObjectName(QStringLiteral("projectField"));
    edit->setAccessibleName(label);
    edit->setPlaceholderText(hint);
    edit->setTabChangesFocus(true);
    // With a line spacing of 20, 3 lines and at most 6, the height stays between 82 and 142.
    const int line = QFontMetrics(MobileKitStyle::font(15)).lineSpacing();
    edit->setMinimumHeight(lines * line + 22);
    edit->setMaximumHeight(maxLines * line + 22);
    styleInput(edit);
    return edit;
}

QWidget *labelRow(const QString &icon, const QString &label, bool required)
{
    const MobileKitStyle k = MobileKitStyle::current();
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto *glyphLabel = new QLabel(icon);
    glyphLabel->setFont(MobileKitStyle::iconFont(16));
    QPalette palette = glyphLabel->palette();
    palette.setColor(QPalette::WindowText, k.primary);
    glyphLabel->setPalette(palette);
    line->addWidget(glyphLabel);
    auto *text = new QLabel;
    text->setFont(MobileKitStyle::font(13, QFont::DemiBold));
    // Rich text lets one label hold two colours, so the text has to be escaped: a label with < or
    // & would otherwise be read as markup.
    text->setTextFormat(Qt::RichText);
    text->setText(QStringLiteral("<span style=\"color:%1\">%2</span>").arg(k.onSurface.name(), label.toHtmlEscaped())
                  + (required ? QStringLiteral("<span style=\"color:%1\">%2</span>")
                                    .arg(k.error.name(), mobile_project_texts::kRequiredMark)
                              : QString()));
    text->setAccessibleName(label);
    line->addWidget(text, 1);
    return row;
}

// Can be called repeatedly: the spinner is a child of the button, made at the first busy call and
// found again later, so a button that was never busy has none.
void setBusy(QAbstractButton *button, bool busy, const QString &label)
{
    auto *spinner = button->findChild<MobileSpinner *>();
    if (!spinner && busy)
        spinner = new MobileSpinner(16, button);
    button->setEnabled(!busy);
    button->setText(busy ? QString() : label);
    button->setAccessibleName(label);
    if (spinner) {
        spinner->move((button->width() - spinner->width()) / 2, (button->height() - spinner->height()) / 2);
        spinner->setVisible(busy);
    }
}

void restyle(QWidget *root)
{
    // The search covers descendants at any depth but not root itself.
    for (QWidget *w : root->findChildren<QWidget *>(QStringLiteral("projectField")))
        styleInput(w);
}

} // namespace tavrio::mobile_project_form_field
