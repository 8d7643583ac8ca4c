#include "app/service/archive/space_archive_writer.h"

#include "base/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace tavrio {

namespace {

QString zipError(zip *archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

} // namespace

SpaceArchiveWriter::SpaceArchiveWriter(QString targetPath)
    : _target(std::move(targetPath))
{
    const QFileInfo info(_target);
    if (!QDir().mkpath(info.absolutePath()))
        throw base::Error(QStringLiteral("无法创建文件夹: ") + info.absolutePath());
    _temp = info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.'
        + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
    int error = 0;
    _zip = zip_open(QFile::encodeName(_temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!_zip) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        throw base::Error(why);
    }
}

SpaceArchiveWriter::~SpaceArchiveWriter()
{
    if (_zip)
        zip_discard(_zip);
    QFile::remove(_temp);
}

void SpaceArchiveWriter::addSource(const QString &name, zip_source *source)
{
    if (!source)
        throw base::Error(zipError(_zip));
    const QByteArray utf8 = name.toUtf8();
    const zip_int64_t index = zip_file_add(_zip, utf8.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        throw base::Error(zipError(_zip));
    }
    const auto i = zip_uint64_t(index);
    if (zip_set_file_compression(_zip, i, ZIP_CM_DEFLATE, 6) != 0
        || zip_file_set_external_attributes(_zip, i, 0, ZIP_OPSYS_UNIX, zip_uint32_t(0100644) << 16) != 0
        || zip_file_set_mtime(_zip, i, std::time(nullptr), 0) != 0)
        throw base::Error(zipError(_zip));
}

void SpaceArchiveWriter::addBytes(const QString &name, const QByteArray &bytes)
{
    // libzip frees the copy once the archive is written.
    void *copy = std::malloc(size_t(std::max<qsizetype>(bytes.size(), 1)));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
    zip_source *source = zip_source_buffer(_zip, copy, zip_uint64_t(bytes.size()), 1);
    if (!source)
        std::free(copy);
    addSource(name, source);
}

void SpaceArchiveWriter::addFile(const QString &name, const QString &path)
{
    addSource(name, zip_source_file(_zip, QFile::encodeName(path).constData(), 0, 0));
    _files.insert(name, path);
}

QStringList SpaceArchiveWriter::dropUnreadableFiles()
{
    QStringList dropped;
    for (auto it = _files.cbegin(); it != _files.cend(); ++it) {
        QFile file(it.value());
        if (!file.open(QIODevice::ReadOnly))
            dropped.append(it.key());
    }
    dropped.sort();
    for (const QString &name : dropped)
        remove(name);
    return dropped;
}

void SpaceArchiveWriter::remove(const QString &name)
{
    _files.remove(name);
    const zip_int64_t index = zip_name_locate(_zip, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
    if (index >= 0 && zip_delete(_zip, zip_uint64_t(index)) != 0)
        throw base::Error(zipError(_zip));
}

void SpaceArchiveWriter::commit()
{
    if (zip_close(_zip) != 0)
        throw base::Error(zipError(_zip));
    _zip = nullptr;
    // rename(2) replaces the target in one step.
    if (std::rename(QFile::encodeName(_temp).constData(), QFile::encodeName(_target).constData()) != 0)
        throw base::Error(QStringLiteral("无法写入文件: ") + QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace tavrio
