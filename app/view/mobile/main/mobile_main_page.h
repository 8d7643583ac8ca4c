#pragma once

#include "app/view/mobile/main/mobile_main_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QStackedWidget;

namespace tavrio {

class MobileBottomNav;
class MobileDrawer;
class MobileEdgeDrawer;

// The mobile main screen on the application background: the four tab pages,
// all built and kept, the one of the current tab shown; the bottom
// navigation; the drawer over them.
class MobileMainPage final : public ui_kit::MvcView<MobileMainController>
{
    Q_OBJECT

public:
    explicit MobileMainPage(MobileMainController *controller, QWidget *parent = nullptr);

    QStackedWidget *tabs() const { return _tabs; }
    QWidget *tabPage(int index) const;
    MobileBottomNav *bottomNav() const { return _nav; }
    MobileEdgeDrawer *edgeDrawer() const { return _edge; }
    MobileDrawer *drawer() const { return _drawer; }

protected:
    void build() override;
    void rebuild() override;

private:
    QStackedWidget *_tabs = nullptr;
    MobileBottomNav *_nav = nullptr;
    MobileEdgeDrawer *_edge = nullptr;
    MobileDrawer *_drawer = nullptr;
};

} // namespace tavrio
