#include "app/widgets/note/pdf/pdf_fonts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>

#include <stdexcept>

namespace tavrio {

namespace {

QString loadFace(const QString &assetName, const QString &systemFile)
{
    const QStringList candidates{
        QString(QCoreApplication::applicationDirPath() + QStringLiteral("/assets/fonts/") + assetName),
        QString(QStringLiteral("/usr/share/fonts/opentype/noto/") + systemFile),
        QString(QStringLiteral("/usr/share/fonts/noto-cjk/") + systemFile),
    };
    for (const QString &path : candidates) {
        if (!QFile::exists(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // A CJK collection holds one face per region; the Chinese one is "SC".
        for (const QString &family : families)
            if (family.contains(QLatin1String("SC")) && !family.contains(QLatin1String("Mono")))
                return family;
        if (!families.isEmpty())
            return families.front();
    }
    throw std::runtime_error(QString(QStringLiteral("缺少字体文件: ") + assetName).toStdString());
}

} // namespace

PdfFonts PdfFonts::load()
{
    static const PdfFonts fonts{loadFace(QStringLiteral("noto-sans-sc-regular.ttf"), QStringLiteral("NotoSansCJK-Regular.ttc")),
                                loadFace(QStringLiteral("noto-sans-sc-bold.ttf"), QStringLiteral("NotoSansCJK-Bold.ttc"))};
    return fonts;
}

} // namespace tavrio
