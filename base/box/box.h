#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <memory>

namespace base {

class DbExecutor;

// One named box of the key-value store: all entries in memory, keys in
// ascending order, reads immediate. Each change persists only its own key on
// the box file's executor; nothing waits for it. Changes made within
// a tenth of a second go to disk together, in one transaction; flush() and
// closing the box write at once.
class Box final
{
public:
    ~Box();
    Box(const Box &) = delete;
    Box &operator=(const Box &) = delete;

    const QString &name() const { return _name; }
    bool contains(const QString &key) const { return _entries.contains(key); }
    QVariant get(const QString &key, const QVariant &fallback = {}) const;
    QStringList keys() const { return _entries.keys(); }
    int size() const { return int(_entries.size()); }
    const QMap<QString, QVariant> &entries() const { return _entries; }

    void put(const QString &key, const QVariant &value);
    void remove(const QString &key);
    void clear();

    // Completes once every change made before it is on disk.
    QCoro::Task<void> flush();
    // Number of writes that failed on disk since the box was opened.
    int failedWrites() const { return *_failedWrites; }

    static QCoro::Task<std::unique_ptr<Box>> open(const QString &folder, const QString &name);

private:
    struct PendingWrites;

    Box(QString name, std::unique_ptr<DbExecutor> executor);
    void schedule();
    void submitPending();

    QString _name;
    std::unique_ptr<DbExecutor> _executor;
    QMap<QString, QVariant> _entries;
    std::shared_ptr<int> _failedWrites = std::make_shared<int>(0);
    std::shared_ptr<PendingWrites> _pending;
};

} // namespace base
