/*
 * Builds a dialog's frame as one column of title row, content and actions, and paints the popup
 * surface behind it. Callers fill the two inner layouts through content() and actions(), put the
 * frame in a view and hand that view to openOver, which sets the host's margins and the view's
 * width.
 */
#include "app/view/mobile/ai/chat/popup/chat_popup_dialog.h"

#include "app/view/mobile/ai/chat/popup/chat_popup_style.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

namespace {
constexpr int kPad = 20;
// The dialog keeps this much of the window free on each side.
constexpr int kInsetX = 20;
} // namespace

ChatPopupDialog::ChatPopupDialog(const QString &icon, MobileRole tint, const QString &title, QWidget *parent)
    : QWidget(parent), _content(new QVBoxLayout), _actions(new QHBoxLayout)
{
    setAccessibleName(title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPad, kPad, kPad, 16);
    column->setSpacing(0);

    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    MobileIconBox::Options box;
    box.icon = icon;
    box.color = tint;
    box.size = 34;
    box.iconSize = 18;
    head->addWidget(new MobileIconBox(box));
    head->addWidget(new MobileText(title, MobileKitStyle::font(17, QFont::DemiBold), &MobileKitStyle::onSurface, 1), 1);
    column->addLayout(head);
    column->addSpacing(16);

    _content->setContentsMargins(0, 0, 0, 0);
    _content->setSpacing(8);
    column->addLayout(_content);
    column->addSpacing(18);

    _actions->setSpacing(8);
    // The leading stretch takes the spare width, so buttons added after it sit at the right end.
    _actions->addStretch(1);
    column->addLayout(_actions);
}

// The view's width is the content plus the frame's side padding: a contentWidth of 320 makes the
// view 360 wide.
DesktopDialogHost *ChatPopupDialog::openOver(QWidget *context, QWidget *view, int contentWidth)
{
    auto *host = new DesktopDialogHost(context, view);
    host->layout()->setContentsMargins(kInsetX, 24, kInsetX, 24);
    // Narrowed by the host to what the window leaves within these margins.
    view->setFixedWidth(contentWidth + 2 * kPad);
    return host;
}

void ChatPopupDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    ChatPopupStyle::paintDialogShape(p, QRectF(rect()));
}

} // namespace tavrio
