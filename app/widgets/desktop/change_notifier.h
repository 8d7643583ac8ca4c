#pragma once

#include <QObject>

namespace tavrio {

// A source of "something changed" that views listen to.
class ChangeNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void notifyListeners() { Q_EMIT changed(); }
    int listenerCount() const { return receivers(SIGNAL(changed())); }

Q_SIGNALS:
    void changed();
};

} // namespace tavrio
