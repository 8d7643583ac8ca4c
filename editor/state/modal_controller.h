#pragma once

#include <QObject>

namespace editor {

// Tells the editor's modal container to rebuild. Receivers disconnect when
// they are destroyed, so a notify after a view is gone reaches nobody.
class ModalController final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void notifyListeners() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
};

} // namespace editor
