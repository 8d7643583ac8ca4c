/*
 * Builds the question asked before a space is deleted, and the host that shows it. The dialog
 * itself deletes nothing: createHost() ties its buttons to the host, and the host's result tells
 * the caller whether to go on. A dialog constructed directly has buttons that are not connected to
 * anything.
 */
#include "app/view/mobile/space/list/mobile_space_delete_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

QString MobileSpaceDeleteDialog::textFor(const QString &name)
{
    // The name goes in as it stands, so "Demo" reads 确定要删除工作空间“Demo”吗？此操作不可恢复。
    return QStringLiteral("确定要删除工作空间“") + name + QStringLiteral("”吗？此操作不可恢复。");
}

MobileSpaceDeleteDialog::MobileSpaceDeleteDialog(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mobileSpaceDeleteDialog"));
    setAccessibleName(kTitle);
    // With side margins of 24 each, the content gets 320 - 48 = 272 pixels.
    setFixedWidth(320);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new MobileIconBox({QStringLiteral("warning_amber"), MobileRole(&MobileKitStyle::error),
                                       MobileRole(&MobileKitStyle::error, 0.12), 40, 22}));
    head->addWidget(new MobileText(kTitle, MobileKitStyle::font(18, QFont::DemiBold), &MobileKitStyle::onSurface), 1);
    column->addLayout(head);
    column->addSpacing(16);
    auto *text = new MobileText(textFor(name), MobileKitStyle::font(14), MobileRole(&MobileKitStyle::onSurface, 0.8),
                                0);
    // Read back from the widget, so that assistive tools get the full question with the name in
    // it.
    text->setAccessibleName(text->text());
    column->addWidget(text);
    column->addSpacing(24);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(12);
    // Takes up the spare width and so keeps both buttons at the right edge.
    actions->addStretch(1);
    _cancel = new StyledPushButton(kCancel, DialogStyles::secondaryButtonStyle(DesktopLayoutTokens::current()));
    _cancel->setAccessibleName(kCancel);
    _delete = new MobileFilledButton(kDelete, &MobileKitStyle::error, &MobileKitStyle::onError);
    _delete->setAccessibleName(kDelete);
    actions->addWidget(_cancel);
    actions->addWidget(_delete);
    column->addLayout(actions);
}

DesktopDialogHost *MobileSpaceDeleteDialog::createHost(QWidget *context, const QString &name)
{
    auto *dialog = new MobileSpaceDeleteDialog(name);
    auto *host = new DesktopDialogHost(context, dialog, true);
    // The host is the receiver of both connections, so Qt drops them when it is destroyed. Cancel
    // dismisses it without a result, and only the delete button closes it with true.
    connect(dialog->_cancel, &QAbstractButton::clicked, host, &DesktopDialogHost::dismiss);
    connect(dialog->_delete, &QAbstractButton::clicked, host, [host] { host->closeWith(true); });
    return host;
}

void MobileSpaceDeleteDialog::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The path runs from 0.5 to 319.5 across the fixed width, which keeps the 1 pixel outline
    // within the widget.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(box, k.surface);
    p.setPen(QPen(k.outlineVariant, 1));
    p.drawPath(box);
}

} // namespace tavrio
