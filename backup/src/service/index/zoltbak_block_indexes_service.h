#pragma once

#include "backup/src/config/zoltbak_config.h"
#include "base/async_mutex.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QString>

#include <memory>

namespace backup {

// This device's index of its stored block objects: remote path -> checksum.
// One instance per upload key (local root and key id), shared by upload and
// compaction of the same space.
class ZoltbakBlockIndexesService
{
public:
    virtual ~ZoltbakBlockIndexesService();

    virtual QCoro::Task<void> readIndexes() = 0;
    virtual QCoro::Task<QHash<QString, QString>> getIndexes() = 0;
    virtual QString getIndexesString() const = 0;
    virtual QCoro::Task<void> writeIndexes() = 0;
    virtual QCoro::Task<void> addIndex(QString path, QString checksum) = 0;
    virtual QCoro::Task<void> removeIndex(QString path) = 0;
    virtual QCoro::Task<void> uploadIndexes() = 0;
    // The index went up once, so the storage holds it unless it lost it.
    virtual bool wasUploaded() const = 0;
    // Uploads begun, and whether one runs: a listing taken meanwhile may lack it.
    virtual int uploadsBegun() const = 0;
    virtual bool uploading() const = 0;

    static std::shared_ptr<ZoltbakBlockIndexesService> getInstance(const ZoltbakConfig &config);
    static void resetForTesting();
};

class ZoltbakBlockIndexesServiceImpl final : public ZoltbakBlockIndexesService
{
public:
    explicit ZoltbakBlockIndexesServiceImpl(ZoltbakConfig config);

    QCoro::Task<void> readIndexes() override;
    QCoro::Task<QHash<QString, QString>> getIndexes() override;
    QString getIndexesString() const override;
    QCoro::Task<void> writeIndexes() override;
    QCoro::Task<void> addIndex(QString path, QString checksum) override;
    QCoro::Task<void> removeIndex(QString path) override;
    QCoro::Task<void> uploadIndexes() override;
    bool wasUploaded() const override;
    int uploadsBegun() const override { return _uploadsBegun; }
    bool uploading() const override { return _uploadsRunning > 0; }

private:
    QString uploadedMarker() const;

    ZoltbakConfig _config;
    int _uploadsBegun = 0;
    int _uploadsRunning = 0;
    bool _loaded = false;
    QHash<QString, QString> _indexes;
    base::AsyncMutex _lock;
};

} // namespace backup
