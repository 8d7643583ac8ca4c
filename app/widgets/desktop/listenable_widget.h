#pragma once

#include "app/widgets/desktop/change_notifier.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tavrio {

// Rebuilds its content from the builder whenever the notifier fires.
class ListenableWidget : public QWidget
{
    Q_OBJECT

public:
    using Builder = std::function<QWidget *(QWidget *parent)>;

    ListenableWidget(Builder builder, ChangeNotifier *listenable, QWidget *parent = nullptr);
    ~ListenableWidget() override;

    // Moves the listening to another notifier; the same one changes nothing.
    void setListenable(ChangeNotifier *listenable);
    ChangeNotifier *listener() const { return _listener; }
    QWidget *content() const { return _content; }
    int buildCount() const { return _builds; }

private:
    void listen(ChangeNotifier *listenable);
    void unlisten();
    void onChanged();
    void rebuild();

    Builder _builder;
    QPointer<ChangeNotifier> _listener;
    QMetaObject::Connection _connection;
    QWidget *_content = nullptr;
    bool _scheduled = false;
    int _builds = 0;
};

} // namespace tavrio
