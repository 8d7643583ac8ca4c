#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace base {
class DbExecutor;
}

namespace tavrio {

// The entries of a space's merge store, kept on disk and read on demand: a
// space holds a state and a history of every row it ever merged, far more
// than should stay in memory. The file and its format are those of the
// key-value box "zoltbak" (values JSON-encoded texts), so existing stores
// open as they are. Writes are gathered for a tenth of a second, or until a
// few hundred are waiting, and go to disk in one transaction; reads see them
// at once.
class ZoltbakMergeStore final
{
public:
    // The open store of that file, shared while anyone holds it: one
    // connection and one set of waiting writes per file.
    static QCoro::Task<std::shared_ptr<ZoltbakMergeStore>> open(QString folder, QString name);
    ~ZoltbakMergeStore();
    ZoltbakMergeStore(const ZoltbakMergeStore &) = delete;
    ZoltbakMergeStore &operator=(const ZoltbakMergeStore &) = delete;

    // The texts of those keys that exist.
    QCoro::Task<QHash<QString, QString>> read(QStringList keys);
    QCoro::Task<std::optional<QString>> read(QString key);
    void write(const QString &key, const QString &text);
    // Counts the entries under a key prefix that the test accepts. The test
    // runs on the store's own thread and must touch nothing but its arguments.
    QCoro::Task<int> count(QString prefix, std::function<bool(const QString &key, const QString &text)> accept);
    // Completes once every write made before it is on disk.
    QCoro::Task<void> flush();

private:
    struct Pending;
    ZoltbakMergeStore(std::unique_ptr<base::DbExecutor> executor, bool empty);
    static QCoro::Task<void> persist(QCoro::Task<void> write, std::weak_ptr<Pending> pending);
    void schedule();
    // Queued: the write joins the store's queue. Now: it is on disk on return,
    // without the event loop, as the store goes or no application stands.
    enum class Submit { queued, now };
    void submitPending(Submit how = Submit::queued);

    std::unique_ptr<base::DbExecutor> _executor;
    std::shared_ptr<Pending> _pending;
};

} // namespace tavrio
