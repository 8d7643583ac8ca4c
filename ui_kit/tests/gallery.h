#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

namespace ui_kit::test {

// Writes the widget's offscreen picture under screens/ in the working directory.
inline bool saveGallery(QWidget *widget, const QString &name)
{
    QDir().mkpath(QStringLiteral("screens"));
    return widget->grab().save(QStringLiteral("screens/%1.png").arg(name));
}

} // namespace ui_kit::test
