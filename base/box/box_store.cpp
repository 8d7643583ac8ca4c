/*
 * Keeps one shared Box for each folder and name, so callers get plain pointers while the map holds
 * ownership. Those pointers dangle after closeAll() or resetForTesting().
 */
#include "base/box/box_store.h"
#include "base/app_context.h"

#include "base/box/box.h"
#include "base/reset_registry.h"

#include <QDir>

namespace base {

namespace {
std::unique_ptr<BoxStore> &storage()
{
    static std::unique_ptr<BoxStore> store;
    return store;
}

QString boxKey(const QString &folder, const QString &name)
{
    // The cleaned path makes "a//b/" and "a/b" share one box.
    return QDir::cleanPath(folder) + u'\n' + name;
}
} // namespace

BoxStore &BoxStore::instance()
{
    base::AppContext::checkLookup("BoxStore");
    auto &s = storage();
    if (!s)
        s.reset(new BoxStore());
    // The static runs its initializer once, so a store rebuilt after a reset does not register the
    // hook again.
    [[maybe_unused]] static const bool registered = base::registerReset(&BoxStore::resetForTesting);
    return *s;
}

void BoxStore::resetForTesting()
{
    storage().reset();
}

void BoxStore::closeAll()
{
    _boxes.clear();
}

QCoro::Task<Box *> BoxStore::openBox(const QString &folder, const QString &name)
{
    const QString key = boxKey(folder, name);
    if (auto it = _boxes.constFind(key); it != _boxes.constEnd())
        co_return it.value().get();
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create the box folder: " + folder.toStdString());
    // The map can change during this wait, so it is searched again; a losing caller's own box
    // closes as its last pointer goes.
    std::shared_ptr<Box> box = co_await Box::open(QDir::cleanPath(folder), name);
    // Another caller may have opened it while we waited.
    if (auto it = _boxes.constFind(key); it != _boxes.constEnd())
        co_return it.value().get();
    _boxes.insert(key, box);
    co_return box.get();
}

Box *BoxStore::box(const QString &folder, const QString &name) const
{
    auto it = _boxes.constFind(boxKey(folder, name));
    return it == _boxes.constEnd() ? nullptr : it.value().get();
}

} // namespace base
