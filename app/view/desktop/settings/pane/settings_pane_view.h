#pragma once

#include "ui_kit/utils/mvc/mvc_view.h"

namespace tavrio {

class SettingsPaneController;

// The widget of one settings pane over a controller the window keeps: the
// view runs the controller's lifecycle but never deletes it. Subclasses make
// their children in `build` and bring them up to date in `refresh`, which runs
// whenever the controller calls `updateView`.
class SettingsPaneView : public ui_kit::MvcViewBase
{
    Q_OBJECT

public:
    SettingsPaneController *paneController() const;

protected:
    SettingsPaneView(SettingsPaneController *controller, QWidget *parent);

    void rebuild() final;
    virtual void refresh() {}
};

} // namespace tavrio
