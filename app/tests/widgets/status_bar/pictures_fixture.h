#pragma once

#include "app/tests/widgets/status_bar/storage_answers.h"
#include "cloud_client/src/protocol/doc_records.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace editor {
class ImageBlock;
class ZoltEditController;
} // namespace editor

namespace tavrio {
class SyncTaskItem;
}

namespace tavrio::test {

// The pages that show a picture of a note, a document or a map.
enum class Surface { note, document, map, phone };
const char *surfaceName(Surface surface);

// A picture of one colour, so a page that paints it can be told from one that does not.
QByteArray picturePng();
bool asksForAsset(const backup::test::ScriptedHttpServer::Request &request);

// Two homes through the fault proxy in front of the rclone WebDAV server; B
// shows A's picture on a page beside its real status bar.
class PicturesOnTheirWayTest : public ProxiedWebDavHomesTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A pastes the picture; with `held` its upload has not started (it runs
    // when the test says, as it would once the ones before it were done).
    QString pictureOnA(bool held);
    // What shows the picture on A, made there; its id.
    QString contentOnA(Surface surface, const QString &asset);
    // Whether B holds what A wrote: the content and the picture's record.
    bool arrivedOnB(Surface surface, const QString &id, const QString &asset);
    // B's page of the content, above B's status bar.
    void showOnB(Surface surface, const QString &id);
    // The page of `space`, above its status bar (the space is current after).
    void showOn(const QString &space, Surface surface, const QString &id);
    // Both homes quit as the app does and start again on what they stored,
    // their clients not built yet; the pictures painted before are forgotten.
    void restartHomes();
    // What a start runs for the space it opens: its full sync, to the end.
    void startHome(const QString &space);
    // Where the storage keeps the picture of `space`'s record.
    QString remoteOf(const QString &space, const QString &asset);
    // The storage loses the picture and its checksum, as an administrator
    // removes them past the proxy.
    void loseFromStorage(const QString &remote);
    bool showsPicture(Surface surface, const QString &asset);
    // B's page has looked for the picture and shows what it found.
    bool lookedFor(Surface surface, const QString &asset);
    int assetGets() const;
    // The failed row of B's sync list that offers 重试, once the list is open; null before.
    SyncTaskItem *failedListRow();
    QString failureOnB() const;

    std::unique_ptr<StatusBarWindow> shown;
    QWidget *page = nullptr;
    std::function<editor::ZoltEditController *()> editorOfPage = [] { return nullptr; };
    cloud_client::DuvuZirNode node;
};

} // namespace tavrio::test
