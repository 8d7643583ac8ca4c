#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QObject;
class QWidget;

namespace tavrio {

class SettingsPaneController;
class SettingsPaneView;

// What the window needs to know of a category's pane: how to make its
// controller (once per window) and its view (once per visit), whether the
// pane fills the content area and scrolls itself, and the pane's own create
// action behind the floating "创建配置" button (none: no button).
struct SettingsPaneKind
{
    std::function<SettingsPaneController *(QObject *owner, const QString &category)> makeController;
    std::function<SettingsPaneView *(SettingsPaneController *controller, QWidget *parent)> makeView;
    bool fillsArea = false;
    std::function<QCoro::Task<void>(SettingsPaneController *controller, QWidget *context)> create;
};

// The pane of a category; an unknown name has no pane.
SettingsPaneKind settingsPaneKind(const QString &category);

} // namespace tavrio
