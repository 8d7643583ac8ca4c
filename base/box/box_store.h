#pragma once

#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace base {

class Box;

// Named boxes opened in a chosen folder, one file per box. A box opened twice
// is the same object.
class BoxStore final
{
public:
    static BoxStore &instance();
    static void resetForTesting();
    // Closes every box; each finishes its pending writes first. Used at exit.
    void closeAll();

    QCoro::Task<Box *> openBox(const QString &folder, const QString &name);
    // Already opened, or nullptr.
    Box *box(const QString &folder, const QString &name) const;

private:
    BoxStore() = default;
    QHash<QString, std::shared_ptr<Box>> _boxes;
};

} // namespace base
