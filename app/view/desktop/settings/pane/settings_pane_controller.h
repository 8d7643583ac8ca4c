#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QPointer>

#include <vector>

namespace tavrio {

// The controller of one settings pane. The settings window keeps it from
// opening to closing; its pane view runs `onInit` each time the pane is shown
// and `onDispose` each time it is left. Subscriptions made with `subscribe`
// last only while the pane is shown, and leave nothing behind, so any number
// of visits holds at most one connection per subscription.
class SettingsPaneController : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    explicit SettingsPaneController(QObject *owner);

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    // The object that keeps the controller between visits.
    QObject *owner() const { return _owner.data(); }
    int subscriptionCount() const { return int(_subscriptions.size()); }
    int initCount() const { return _inits; }
    int disposeCount() const { return _disposes; }

protected:
    template <typename Sender, typename Signal, typename Callback>
    void subscribe(Sender *sender, Signal signal, Callback callback)
    {
        _subscriptions.push_back(QObject::connect(sender, signal, this, std::move(callback)));
    }

private:
    QPointer<QObject> _owner;
    std::vector<QMetaObject::Connection> _subscriptions;
    int _inits = 0;
    int _disposes = 0;
};

} // namespace tavrio
