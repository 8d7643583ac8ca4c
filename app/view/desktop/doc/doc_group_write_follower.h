#pragma once

#include "base/json_util.h"
#include "cloud_client/src/protocol/doc_records.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <coroutine>
#include <functional>
#include <optional>

namespace tavrio {

struct DataChangeEvent;

// Keeps a page's list of one repository's groups up with every writer of groups: the page
// itself, another page, the AI tools, the MCP server, another device. A write whose row the
// list already shows as written costs nothing; any other is read by the page's reload, run
// one round at a time, a round reading every write published before it started. So the
// reload a page makes after a write of its own and that write's change notice share one
// round, whichever comes first.
class DocGroupWriteFollower final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocGroupWriteFollower)

public:
    struct Page
    {
        // The open repository; while none is known every group write counts.
        std::function<std::optional<QString>()> repoId;
        std::function<QList<cloud_client::DuvuZirGroup>()> groups;
        // Reads the group list again, and what the page derives from it.
        std::function<QCoro::Task<void>()> reload;
    };

    DocGroupWriteFollower(Page page, QObject *parent);
    ~DocGroupWriteFollower() override;

    // After a write of the page's own: resumes once a round that read it has ended, at once
    // when the list shows it already.
    QCoro::Task<void> reloadAfterOwnWrite();
    // Something the list derives from changed elsewhere (a node moved between groups): a
    // round on the next turn reads it, shared with whatever else that turn brings.
    void markUnread();
    bool isFollowing() const { return _following || _startQueued; }
    // Whether the list shows the published group row as written, or it is of no concern to
    // the list (another repository's group it does not hold).
    static bool showsAsWritten(const base::Json &row, const QList<cloud_client::DuvuZirGroup> &groups,
                               const std::optional<QString> &repoId);

signals:
    // The rounds have ended, every write published before read.
    void caughtUp();

private:
    void onRowsPublished(const DataChangeEvent &event);
    void startSoon();
    void start();
    QCoro::Task<void> follow();

    Page _page;
    // Group writes published that the list may not show, and how many of them a round
    // that has started reads.
    quint64 _written = 0;
    quint64 _read = 0;
    bool _following = false;
    bool _startQueued = false;
    QList<std::coroutine_handle<>> _waiters;
};

} // namespace tavrio
