#pragma once

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace tavrio {

class DesktopDialogHost;

// The frame of a chat dialog: the popup surface in the dialog shape, a title
// with an icon in a tinted box, the content and a row of actions at the end.
class ChatPopupDialog final : public QWidget
{
    Q_OBJECT

public:
    // `tint` colours the title's icon and its box.
    ChatPopupDialog(const QString &icon, MobileRole tint, const QString &title, QWidget *parent = nullptr);

    QVBoxLayout *content() const { return _content; }
    QHBoxLayout *actions() const { return _actions; }

    // Modal over `context`; `view` holds this frame, its content `contentWidth`
    // wide where the window leaves room.
    static DesktopDialogHost *openOver(QWidget *context, QWidget *view, int contentWidth);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *_content;
    QHBoxLayout *_actions;
};

} // namespace tavrio
