#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace base::test {

// Points TAVRIO_HOME at a fresh folder for the life of the object and resets
// the base singletons, so a test starts from nothing and touches no real home.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    QString path() const { return _dir.path(); }
    QString file(const QString &relative) const { return _dir.filePath(relative); }

private:
    QTemporaryDir _dir;
    QByteArray _previous;
    bool _hadPrevious;
};

} // namespace base::test
