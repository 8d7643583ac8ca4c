#include "app/service/archive/space_archive_reader.h"

#include "base/error.h"

#include <QStringDecoder>

#include <zip.h>

#include <sys/stat.h>

namespace tavrio {

namespace {

bool isJsonName(const QString &name)
{
    return name.endsWith(QStringLiteral(".json"));
}

std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decode(bytes);
    if (decode.hasError())
        return std::nullopt;
    return text;
}

struct ZipFileCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

} // namespace

bool isPlainEntryName(const QByteArray &raw)
{
    if (raw.isEmpty() || raw.startsWith('/') || raw.contains('\\') || raw.contains('\0'))
        return false;
    if (raw.size() >= 2 && raw[1] == ':')
        return false;
    QByteArray body = raw;
    if (body.endsWith('/'))
        body.chop(1);
    for (const QByteArray &part : body.split('/'))
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    return true;
}

std::unique_ptr<SpaceArchiveReader> SpaceArchiveReader::open(const QString &path, const ArchiveLimits &limits)
{
    int error = 0;
    zip *archive = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        if (error == ZIP_ER_INCONS)
            throw ArchiveRefused("inconsistent archive: " + why.toStdString());
        throw base::Error(why);
    }
    std::unique_ptr<SpaceArchiveReader> reader(new SpaceArchiveReader(archive));
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count > limits.maxEntries)
        throw ArchiveRefused("too many entries");
    qint64 total = 0;
    reader->_entries.reserve(size_t(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *rawName = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!rawName)
            throw ArchiveRefused("unnamed entry");
        const QByteArray raw(rawName);
        const auto name = strictUtf8(raw);
        if (!name || !isPlainEntryName(raw))
            throw ArchiveRefused("unsafe entry name");
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0)
            throw ArchiveRefused("unreadable entry");
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &opsys, &attributes);
        if (opsys == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16))
            throw ArchiveRefused("link entry");
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw ArchiveRefused("encrypted entry");
        if (raw.endsWith('/'))
            continue;
        if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)
            throw ArchiveRefused("unsupported compression");
        const qint64 size = qint64(st.size);
        const qint64 stored = qint64(st.comp_size);
        if (size < 0 || stored < 0)
            throw ArchiveRefused("bad size");
        if (isJsonName(*name) && size > limits.maxJsonEntry)
            throw ArchiveRefused("JSON entry too large");
        if (*name == QStringLiteral("manifest.json") && size > limits.maxManifest)
            throw ArchiveRefused("manifest too large");
        if (size > limits.ratioFloor && size / std::max<qint64>(stored, 1) > limits.maxRatio)
            throw ArchiveRefused("compression ratio too high");
        total += size;
        if (total > limits.maxTotal)
            throw ArchiveRefused("archive too large when inflated");
        // The first of two entries with one name is the one looked up.
        reader->_byName.insert(*name, reader->_byName.value(*name, reader->_entries.size()));
        reader->_entries.push_back({quint64(i), *name, size, stored});
    }
    return reader;
}

SpaceArchiveReader::SpaceArchiveReader(zip *archive)
    : _zip(archive)
{}

SpaceArchiveReader::~SpaceArchiveReader()
{
    zip_discard(_zip);
}

const ArchiveEntry *SpaceArchiveReader::find(const QString &name) const
{
    const auto it = _byName.constFind(name);
    return it == _byName.cend() ? nullptr : &_entries[*it];
}

std::vector<const ArchiveEntry *> SpaceArchiveReader::withPrefix(const QString &prefix, const QString &suffix) const
{
    std::vector<const ArchiveEntry *> out;
    for (const auto &entry : _entries)
        if (entry.name.startsWith(prefix) && entry.name.endsWith(suffix))
            out.push_back(&entry);
    return out;
}

QByteArray SpaceArchiveReader::read(const ArchiveEntry &entry) const
{
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(_zip, entry.index, 0));
    if (!file)
        throw base::Error(QString::fromUtf8(zip_strerror(_zip)));
    QByteArray bytes;
    bytes.resize(entry.size);
    qint64 done = 0;
    while (done < entry.size) {
        const zip_int64_t n = zip_fread(file.get(), bytes.data() + done, zip_uint64_t(entry.size - done));
        if (n < 0)
            throw base::Error(QString::fromUtf8(zip_file_strerror(file.get())));
        if (n == 0)
            break;
        done += n;
    }
    char extra = 0;
    if (done != entry.size || zip_fread(file.get(), &extra, 1) != 0)
        throw base::Error(QStringLiteral("条目大小与声明不符: ") + entry.name);
    return bytes;
}

QString SpaceArchiveReader::readText(const ArchiveEntry &entry) const
{
    const auto text = strictUtf8(read(entry));
    if (!text)
        throw base::Error(QStringLiteral("不是有效的UTF-8文本"));
    return *text;
}

} // namespace tavrio
