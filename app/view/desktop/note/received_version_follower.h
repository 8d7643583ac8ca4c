#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrio {

struct DataKindChange;
class NoteItemProvider;

// Takes a version of an open note or document that another writer stored (another
// device, or another writer here: the MCP server, the AI tools, another page) into
// its editor: at once, caret or selection kept, while the editor holds nothing
// unsaved; otherwise the item's next save keeps that version in its history and
// says so. The stored version is compared under the item's lock, so a save of the
// editor's own is over and has recorded what it wrote before its change is looked
// at: the editor never takes its own save for another writer's. One follow runs at
// a time (a row can come twice, by message and in a downloaded file), and one that
// comes while the editor loads runs once the load is over, so the load's older read
// does not stay on screen.
class ReceivedVersionFollower final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceivedVersionFollower)

public:
    struct Editor
    {
        // The item as the editor holds it now; none while there is none.
        std::function<NoteItemProvider *()> provider;
        // Anything the person typed that is not stored, cached or still waiting for the cache.
        std::function<bool()> hasUnsavedChange;
        // The editor is loading the item.
        std::function<bool()> isLoading;
        // Shows the stored version; answers true when keys typed meanwhile went over it.
        std::function<QCoro::Task<bool>()> showStored;
    };

    ReceivedVersionFollower(Editor editor, QObject *parent);
    ~ReceivedVersionFollower() override;

    // Follows from now on, until stop() or the follower goes.
    void listen();
    void stop();
    bool isListening() const { return _listening; }
    // The editor's load is over: a follow that came meanwhile runs now.
    void loadFinished();
    QCoro::Task<void> follow();
    // True from a follow's start to its end.
    bool isFollowing() const { return _following; }

Q_SIGNALS:
    // A follow ended, whatever it did.
    void followed();

private:
    void onChange(const DataKindChange &change);
    QCoro::Task<void> followOnce();

    Editor _editor;
    bool _listening = false;
    bool _following = false;
    bool _again = false;
    bool _afterLoad = false;
    // A change to follow came from another device.
    bool _received = false;
};

} // namespace tavrio
