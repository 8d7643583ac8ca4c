/*
 * Makes, recognises and finishes temporary file names. Naming and recognition find the start of
 * the file name the same way, so a name made here is also recognised here.
 */
#include "agent/src/device/impl/partial_file.h"

#include <QFileInfo>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace agent::partial_file {

namespace {

qsizetype nameStart(const QString &path)
{
    // Without a separator both searches give -1, so the name starts at 0.
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
}

} // namespace

QString pathFor(const QString &target)
{
    const qsizetype cut = nameStart(target);
    const QString token = QUuid::createUuid().toString(QUuid::Id128).left(12);
    return target.left(cut) + u'.' + target.mid(cut) + u'.' + token + kSuffix;
}

bool isPartial(const QString &path)
{
    const qsizetype cut = nameStart(path);
    // The length test wants at least one character between dot and suffix: "..tavrio-part" is
    // refused, ".a.tavrio-part" passes.
    return path.endsWith(kSuffix) && path.mid(cut).startsWith(u'.') && path.size() - cut > kSuffix.size() + 1;
}

bool commit(const QString &partial, const QString &target, QString *error)
{
    std::error_code ec;
    // One step that replaces what is there: the target is whole before and after it.
    std::filesystem::rename(std::filesystem::path(partial.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), ec);
    if (ec && error)
        *error = QString::fromStdString(ec.message());
    return !ec;
}

} // namespace agent::partial_file
