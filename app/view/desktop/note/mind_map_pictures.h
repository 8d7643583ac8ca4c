#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrio {

struct DataKindChange;

// An image node's picture, read off the UI thread: the local copy in its asset folder,
// else found as a note's image is (its file row looked up, the file downloaded when this
// device has no copy yet). An empty image when the space has no such file (or its row
// has not arrived yet).
QCoro::Task<QImage> fetchMindMapPicture(QString spaceId, QString assetId);

// The pictures of one map's image nodes. A paint gets a picture at once from its local
// file; one not here yet is fetched, and `pictureArrived` asks the map to paint it. One
// whose file row has not come yet is fetched again when rows of files arrive.
class MindMapPictures final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MindMapPictures)

public:
    MindMapPictures(QString spaceId, QString rootDir, QObject *parent = nullptr);
    ~MindMapPictures() override;

    const QString &rootDir() const { return _rootDir; }
    // For the map's image reader: never waits on the network.
    QImage read(const QString &assetId);

Q_SIGNALS:
    // The map holds an empty picture for the id: it reads it again.
    void pictureArrived(const QString &assetId);

private:
    void startFetch(const QString &assetId);
    QCoro::Task<void> fetch(QString assetId);
    void onChange(const DataKindChange &change);

    QString _spaceId;
    QString _rootDir;
    QSet<QString> _fetching;
    // Asked for, with no file row yet.
    QSet<QString> _missing;
    // Fetched, until the map reads them.
    QHash<QString, QImage> _arrived;
};

} // namespace tavrio
