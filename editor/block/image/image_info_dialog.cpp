#include "editor/block/image/image_info_dialog.h"

#include "ui_kit/popup/custom_alert_dialog.h"
#include "ui_kit/popup/dialog_controls.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>

namespace editor {

ImageInfoDialog ImageInfoDialog::build(const QString &text)
{
    ImageInfoDialog out;
    auto *titleLabel = new QLabel(title);
    ui_kit::styleDialogTitle(titleLabel);
    out.text = new QLabel(text);
    out.text->setObjectName(QStringLiteral("imageInfoText"));
    // The path is there to be copied.
    out.text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    out.text->setFocusPolicy(Qt::StrongFocus);
    out.text->setWordWrap(true);
    out.text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    out.text->setAccessibleName(title);
    out.text->setAccessibleDescription(text);
    out.okButton = new QPushButton(ok);
    out.okButton->setDefault(true);
    ui_kit::styleDialogButton(out.okButton, ui_kit::DialogButtonRole::primary);
    ui_kit::CustomAlertDialogStyle style = ui_kit::CustomAlertDialogStyle::fromTheme();
    style.radius = 8;
    out.dialog = new ui_kit::CustomAlertDialog(titleLabel, out.text, {out.okButton}, style);
    // The card is laid out around its content: the text takes what is left
    // of the card's size after the title, the button and the insets.
    QWidget *card = out.dialog->card();
    card->layout()->activate();
    const QSize around = card->sizeHint() - out.text->sizeHint();
    out.text->setFixedSize(QSize(width, height) - around);
    card->setAccessibleName(title);
    return out;
}

ui_kit::PopupWindowWidget *ImageInfoDialog::show(QWidget *context, const QString &text)
{
    const ImageInfoDialog built = build(text);
    QPointer<ui_kit::PopupWindowWidget> popup = ui_kit::showCustomAlertDialog(context, built.dialog);
    if (!popup)
        return nullptr;
    QObject::connect(built.okButton, &QPushButton::clicked, popup, [popup] {
        if (popup)
            popup->close();
    });
    // On the text, which a person may want to copy; on 确定 a Space would close it.
    built.text->setFocus();
    return popup;
}

} // namespace editor
