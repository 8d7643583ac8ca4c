/*
 * Declares a page that keeps its frame and rebuilds its content from the controller; the accessors
 * expose its parts, and both tasks can be started from outside as well as by its buttons.
 */
#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>

class QScrollArea;

namespace tavrio {

class UserInfoController;

// "/user/info": the signed-in account, the password change and the logout;
// wide above 1200 pixels.
class UserInfoPage final : public QWidget
{
    Q_OBJECT

public:
    explicit UserInfoPage(QWidget *parent = nullptr);

    static constexpr int kWideAbove = 1200;
    UserInfoController *controller() const { return _controller; }
    bool isWide() const { return _wide; }
    QScrollArea *body() const { return _scroll; }

    QCoro::Task<void> changePassword();
    QCoro::Task<void> confirmLogout();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    UserInfoController *_controller;
    QScrollArea *_scroll;
    bool _wide = false;
    // Set at the first show and not cleared, so later shows do not fetch again.
    bool _fetched = false;
};

} // namespace tavrio
