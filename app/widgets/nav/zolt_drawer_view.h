#pragma once

#include "app/widgets/nav/zolt_drawer_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <functional>

class QLabel;

namespace ui_kit {
class DelayScheduler;
}

namespace tavrio {

class NetworkAvatar;

// The slide-in drawer of the page frame: logo, four entries, the user card.
class ZoltDrawerView final : public ui_kit::MvcView<ZoltDrawerController>
{
    Q_OBJECT

public:
    static constexpr int kWidth = 260;
    static constexpr int kCloseDelayMs = 200;

    explicit ZoltDrawerView(ZoltDrawerController *controller, QWidget *parent = nullptr);

    // Tests run the 200 ms wait on their own clock.
    static void setSchedulerForTesting(ui_kit::DelayScheduler *scheduler);

    // Closes the drawer, waits for its closing and then runs the action.
    void closeThen(std::function<void()> action);
    void tapEntry(int index);
    void tapUserCard();

    QLabel *nameLabel() const { return _name; }
    QLabel *subtitleLabel() const { return _subtitle; }
    NetworkAvatar *avatar() const { return _avatar; }

    static inline const QString kSignedOut = QStringLiteral("未登录");
    static inline const QString kSignInHint = QStringLiteral("请先登录");

protected:
    void build() override;
    void rebuild() override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *_name = nullptr;
    QLabel *_subtitle = nullptr;
    NetworkAvatar *_avatar = nullptr;
};

} // namespace tavrio
