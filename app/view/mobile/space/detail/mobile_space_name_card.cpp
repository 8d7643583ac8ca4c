#include "app/view/mobile/space/detail/mobile_space_name_card.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/space/wizard/wizard_text_field.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_info_tile.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

MobileSpaceNameCard::MobileSpaceNameCard(const QString &name, bool editing, Actions actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mobileSpaceNameCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (!editing) {
        auto *tile = new MobileInfoTile(
            {QStringLiteral("drive_file_rename_outline"), kLabel, name, actions.startEditing, QStringLiteral("edit")});
        tile->setAccessibleName(kLabel);
        _tile = tile;
        outer->addWidget(tile);
        return;
    }
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(
        new MobileIconBox({QStringLiteral("drive_file_rename_outline"), std::nullopt, std::nullopt, 28, 16}));
    head->addWidget(new MobileText(kLabel, MobileKitStyle::font(14, QFont::DemiBold), &MobileKitStyle::onSurface), 1);
    column->addLayout(head);
    auto *field = new WizardTextField({QString(), kHint, QStringLiteral("drive_file_rename_outline")}, name);
    field->caption()->hide();
    _field = field->edit();
    _field->setAccessibleName(kLabel);
    connect(field, &WizardTextField::textEdited, this, [f = actions.edited](const QString &text) {
        if (f)
            f(text);
    });
    connect(_field, &QLineEdit::returnPressed, this, [f = actions.save] {
        if (f)
            f();
    });
    column->addWidget(field);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto *cancel = new StyledPushButton(kCancel, DialogStyles::secondaryButtonStyle(DesktopLayoutTokens::current()));
    cancel->setAccessibleName(kCancel);
    connect(cancel, &QAbstractButton::clicked, this, [f = actions.cancel] {
        if (f)
            f();
    });
    auto *save = new MobileFilledButton(kSave);
    save->setAccessibleName(kSave);
    connect(save, &QAbstractButton::clicked, this, [f = actions.save] {
        if (f)
            f();
    });
    _cancel = cancel;
    _save = save;
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addLayout(buttons);
    MobileSurfaceCard::Options options;
    options.margin = QMargins(0, 0, 0, 8);
    options.accessibleName = kLabel;
    outer->addWidget(new MobileSurfaceCard(body, options));
    QTimer::singleShot(0, _field, [edit = _field] { edit->setFocus(Qt::OtherFocusReason); });
}

} // namespace tavrio
