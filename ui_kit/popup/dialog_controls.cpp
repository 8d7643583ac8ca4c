/*
 * Gives dialog buttons, fields and titles their sizes, cursor and font, and sets the property by
 * which the application's style recognises buttons and fields.
 */
#include "ui_kit/popup/dialog_controls.h"

#include <QFont>
#include <QPushButton>
#include <QVariant>

namespace ui_kit {

void styleDialogButton(QPushButton *button, DialogButtonRole role)
{
    button->setProperty("tavrioVariant", role == DialogButtonRole::primary ? "filled" : "outlined");
    button->setFlat(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumSize(72, 32);
    // Taken from the text as it is now, so set the button's text before this call.
    button->setAccessibleName(button->text());
}

void styleDialogField(QWidget *field)
{
    field->setProperty("tavrioVariant", "field");
    field->setMinimumHeight(34);
    field->setAttribute(Qt::WA_Hover);
}

void styleDialogTitle(QWidget *label)
{
    QFont font = label->font();
    font.setPixelSize(16);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
}

} // namespace ui_kit
