#pragma once

#include "app/widgets/dialog/desktop_dialog_frame.h"

#include <qcoro/qcorotask.h>

namespace tavrio {

class UserInfoContent;
class UserInfoController;

// "用户信息": the account with its cloud profile, 700 by 600.
class UserInfoDialog final : public DesktopDialogFrame
{
    Q_OBJECT

public:
    explicit UserInfoDialog(QWidget *parent = nullptr);

    UserInfoController *controller() const { return _controller; }
    UserInfoContent *content() const { return _content; }

    // Modal; a click outside closes it.
    static QCoro::Task<void> open(QWidget *context);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Parts;
    UserInfoDialog(Parts parts, QWidget *parent);

    UserInfoController *_controller;
    UserInfoContent *_content;
    bool _fetched = false;
};

} // namespace tavrio
