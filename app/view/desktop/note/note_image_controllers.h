#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace editor {
struct ZoltAssetsFile;
}

namespace tavrio {

// Image paths stored in their printed folder form: "Directory: '<path>'".
class NoteImagePaths final
{
public:
    static QString normalizePath(const QString &path);
    static std::optional<QString> normalizePath(const std::optional<QString> &path);
    // Every UUID in the text, in order.
    static QStringList getImageUuid(const QString &text);
};

// One image asset of the space resolved to a local file or a web address.
class ImageController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageController)

public:
    using Lookup = std::function<QCoro::Task<std::optional<editor::ZoltAssetsFile>>(QString uuid)>;

    explicit ImageController(QString uuid, QString spaceId = {}, QObject *parent = nullptr);
    ~ImageController() override;

    QString uuid;
    bool isRemote = false;
    bool notFound = false;
    QString path;
    bool initialized = false;
    bool isLoading() const { return _loading; }
    // The picture decoded from `path` (off the UI thread), kept here so the
    // cards rebuilt over this controller do not decode it again.
    QImage picture;
    QString picturePath;

    void setLookupForTesting(Lookup lookup) { _lookup = std::move(lookup); }
    void onInit();
    void onReplace(const ImageController &old);
    QCoro::Task<void> refresh();

Q_SIGNALS:
    void updateView();

private:
    Lookup _lookup;
    bool _loading = false;
};

// Whether an 80 × 80 note thumbnail has an image to show.
class NoteImageController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteImageController)

public:
    explicit NoteImageController(QString path, QObject *parent = nullptr);

    QString path;
    bool hasImage = false;
    bool isLoading() const { return _loading; }

    void onInitState() { loadImage(); }
    void onDidUpdateWidget(const NoteImageController &old);
    void loadImage();

Q_SIGNALS:
    void updateView();

private:
    bool _loading = false;
};

} // namespace tavrio
