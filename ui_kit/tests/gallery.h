#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

namespace ui_kit::test {

// Where test pictures go: $TAVRIO_SCREENS_DIR, else a folder under the system's
// temporary directory. Made on first use, so no test writes into the source or
// build tree, nor into a folder it never created.
inline QString galleryDir()
{
    QString dir = qEnvironmentVariable("TAVRIO_SCREENS_DIR");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("tavrio-screens"));
    QDir().mkpath(dir);
    return dir;
}

inline QString galleryPath(const QString &name)
{
    return QDir(galleryDir()).filePath(name + QStringLiteral(".png"));
}

// Writes the widget's offscreen picture into the gallery folder.
inline bool saveGallery(QWidget *widget, const QString &name)
{
    return widget->grab().save(galleryPath(name));
}

} // namespace ui_kit::test
