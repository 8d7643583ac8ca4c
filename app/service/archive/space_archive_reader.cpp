#include "app/service/archive/space_archive_reader.h"

#include "base/console.h"
#include "base/error.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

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

// The signature a ZIP file's first entry starts with.
bool startsAsZip(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("PK\x03\x04", 4);
}

struct ZipFileCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// The length of the well-formed UTF-8 sequence at `at`, 0 when there is none.
int utf8Length(const QByteArray &bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0u; };
    const uchar lead = byte(at);
    if (lead < 0x80)
        return 1;
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // No overlong forms, no surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (int k = 2; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// A name as the person can read it: what is UTF-8 as it is, every other
// byte and control character as \xHH.
QString escapedName(const QByteArray &raw)
{
    QString out;
    for (qsizetype i = 0; i < raw.size();) {
        const int length = utf8Length(raw, i);
        const uchar lead = uchar(raw[i]);
        if (length > 0 && lead >= 0x20 && lead != 0x7F) {
            out += QString::fromUtf8(raw.constData() + i, length);
            i += length;
            continue;
        }
        out += QStringLiteral("\\x") + QString::number(lead, 16).rightJustified(2, u'0').toUpper();
        ++i;
    }
    return out;
}

quint16 le16(const char *at)
{
    return quint16(uchar(at[0]) | uchar(at[1]) << 8);
}

quint32 le32(const char *at)
{
    return quint32(le16(at)) | quint32(le16(at + 2)) << 16;
}

quint64 le64(const char *at)
{
    return quint64(le32(at)) | quint64(le32(at + 4)) << 32;
}

// libzip refuses an entry that says its name or comment is UTF-8 and is
// not as inconsistent, before any entry can be asked for: its central
// directory is read here to say which. Nothing when none is, or the
// directory lies past the file's end or is too large to read here.
std::optional<QString> misdeclaredUtf8(const QString &path)
{
    constexpr qsizetype kEndRecord = 22;
    constexpr qsizetype kZip64Locator = 20;
    constexpr qsizetype kZip64EndRecord = 56;
    constexpr qint64 kMaxDirectory = 64LL << 20;
    constexpr quint16 kUtf8Flag = 0x0800;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    const qint64 tail = std::min<qint64>(size, kEndRecord + 0xFFFF);
    if (!file.seek(size - tail))
        return std::nullopt;
    const QByteArray end = file.read(tail);
    const qsizetype at = end.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (at < 0 || at + kEndRecord > end.size())
        return std::nullopt;
    quint64 length = le32(end.constData() + at + 12);
    quint64 offset = le32(end.constData() + at + 16);
    // A ZIP64 archive keeps its directory's place in the record its locator,
    // just before the end record, points at.
    const qint64 locatorAt = size - tail + at - kZip64Locator;
    if (locatorAt >= 0 && file.seek(locatorAt)) {
        const QByteArray locator = file.read(kZip64Locator);
        if (locator.size() == kZip64Locator && le32(locator.constData()) == 0x07064b50) {
            const quint64 recordAt = le64(locator.constData() + 8);
            if (recordAt > quint64(size) || !file.seek(qint64(recordAt)))
                return std::nullopt;
            const QByteArray record = file.read(kZip64EndRecord);
            if (record.size() != kZip64EndRecord || le32(record.constData()) != 0x06064b50)
                return std::nullopt;
            length = le64(record.constData() + 40);
            offset = le64(record.constData() + 48);
        }
    }
    if (length > quint64(kMaxDirectory) || offset > quint64(size) || offset + length > quint64(size)
        || !file.seek(qint64(offset)))
        return std::nullopt;
    const QByteArray directory = file.read(qint64(length));
    for (qsizetype p = 0, index = 0; p + 46 <= directory.size(); ++index) {
        const char *header = directory.constData() + p;
        if (le32(header) != 0x02014b50)
            break;
        const quint16 nameLength = le16(header + 28);
        const quint16 extraLength = le16(header + 30);
        const quint16 commentLength = le16(header + 32);
        if (p + 46 + nameLength + extraLength + commentLength > directory.size())
            break;
        if (le16(header + 8) & kUtf8Flag) {
            const QByteArray name(header + 46, nameLength);
            const QByteArray comment(header + 46 + nameLength + extraLength, commentLength);
            if (!strictUtf8(name))
                return QStringLiteral("条目名不是有效的UTF-8文本: ") + escapedName(name);
            if (!strictUtf8(comment))
                return QStringLiteral("条目注释不是有效的UTF-8文本: ") + escapedName(name);
        }
        p += 46 + nameLength + extraLength + commentLength;
    }
    return std::nullopt;
}

} // namespace

QString zipErrorText(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP: return QStringLiteral("不是ZIP文件");
    case ZIP_ER_INCONS: return QStringLiteral("ZIP文件结构不一致（文件可能已截断、损坏或含有重名条目）");
    case ZIP_ER_EOF: return QStringLiteral("文件意外结束（可能已截断）");
    case ZIP_ER_CRC: return QStringLiteral("数据校验失败（条目已损坏）");
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_ZLIB: return QStringLiteral("压缩数据已损坏");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL: return QStringLiteral("读取文件失败");
    case ZIP_ER_OPEN: return QStringLiteral("无法打开文件");
    case ZIP_ER_NOENT: return QStringLiteral("文件不存在");
    case ZIP_ER_MEMORY: return QStringLiteral("内存不足");
    case ZIP_ER_MULTIDISK: return QStringLiteral("不支持分卷ZIP文件");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("不支持的压缩方式");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("不支持加密的ZIP文件");
    default: return QStringLiteral("ZIP文件读取错误（代码 %1）").arg(code);
    }
}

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
        base::printLine(QStringLiteral("打开ZIP文件失败: ") + why);
        if (error == ZIP_ER_INCONS)
            throw ArchiveRefused(misdeclaredUtf8(path).value_or(zipErrorText(error)));
        // A ZIP file cut short keeps its first entries but loses the directory at its end.
        if (error == ZIP_ER_NOZIP && startsAsZip(path))
            throw base::Error(QStringLiteral("ZIP文件不完整（文件末尾的目录缺失，可能未复制或下载完整）"));
        throw base::Error(zipErrorText(error));
    }
    std::unique_ptr<SpaceArchiveReader> reader(new SpaceArchiveReader(archive));
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count > limits.maxEntries)
        throw ArchiveRefused(QStringLiteral("条目过多（超过 %1 个）").arg(limits.maxEntries));
    qint64 total = 0;
    reader->_entries.reserve(size_t(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *rawName = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!rawName)
            throw ArchiveRefused(QStringLiteral("有条目没有名称"));
        const QByteArray raw(rawName);
        const auto name = strictUtf8(raw);
        if (!name)
            throw ArchiveRefused(QStringLiteral("条目名不是有效的UTF-8文本: ") + escapedName(raw));
        if (!isPlainEntryName(raw))
            throw ArchiveRefused(QStringLiteral("条目名可能指向导入目录之外: ") + *name);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0)
            throw ArchiveRefused(QStringLiteral("条目无法读取: ") + *name);
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &opsys, &attributes);
        if (opsys == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16))
            throw ArchiveRefused(QStringLiteral("包含链接条目: ") + *name);
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw ArchiveRefused(QStringLiteral("包含加密条目: ") + *name);
        if (raw.endsWith('/'))
            continue;
        if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)
            throw ArchiveRefused(QStringLiteral("不支持的压缩方式: ") + *name);
        const qint64 size = qint64(st.size);
        const qint64 stored = qint64(st.comp_size);
        if (size < 0 || stored < 0)
            throw ArchiveRefused(QStringLiteral("条目大小无效: ") + *name);
        if (isJsonName(*name) && size > limits.maxJsonEntry)
            throw ArchiveRefused(QStringLiteral("JSON条目过大: ") + *name);
        if (*name == QStringLiteral("manifest.json") && size > limits.maxManifest)
            throw ArchiveRefused(QStringLiteral("清单文件过大: ") + *name);
        if (size > limits.ratioFloor && size / std::max<qint64>(stored, 1) > limits.maxRatio)
            throw ArchiveRefused(QStringLiteral("压缩比异常（疑似压缩炸弹）: ") + *name);
        total += size;
        if (total > limits.maxTotal)
            throw ArchiveRefused(QStringLiteral("解压后总大小超出上限（%1 MB）: ").arg(limits.maxTotal >> 20) + *name);
        // The first of two entries with one name is the one looked up.
        reader->_byName.insert(*name, reader->_byName.value(*name, reader->_entries.size()));
        reader->_entries.push_back({quint64(i), *name, size, stored});
    }
    return reader;
}

SpaceArchiveReader::SpaceArchiveReader(zip *archive) : _zip(archive) {}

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
    if (!file) {
        base::printLine(QStringLiteral("打开条目失败: ") + entry.name + QStringLiteral(" - ")
                        + QString::fromUtf8(zip_strerror(_zip)));
        throw base::Error(zipErrorText(zip_error_code_zip(zip_get_error(_zip))));
    }
    QByteArray bytes;
    bytes.resize(entry.size);
    qint64 done = 0;
    while (done < entry.size) {
        const zip_int64_t n = zip_fread(file.get(), bytes.data() + done, zip_uint64_t(entry.size - done));
        if (n < 0) {
            base::printLine(QStringLiteral("读取条目失败: ") + entry.name + QStringLiteral(" - ")
                            + QString::fromUtf8(zip_file_strerror(file.get())));
            throw base::Error(zipErrorText(zip_error_code_zip(zip_file_get_error(file.get()))));
        }
        if (n == 0)
            break;
        done += n;
    }
    // The check sum is compared when the entry's end is reached, so the read past it can fail too.
    char extra = 0;
    const zip_int64_t tail = done == entry.size ? zip_fread(file.get(), &extra, 1) : 0;
    if (tail < 0) {
        base::printLine(QStringLiteral("读取条目失败: ") + entry.name + QStringLiteral(" - ")
                        + QString::fromUtf8(zip_file_strerror(file.get())));
        throw base::Error(zipErrorText(zip_error_code_zip(zip_file_get_error(file.get()))));
    }
    if (done != entry.size || tail != 0)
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
