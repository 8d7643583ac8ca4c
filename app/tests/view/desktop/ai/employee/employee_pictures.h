/*
 * Saves pictures of test widgets as PNG files in one temporary folder for each process, which
 * stays on disk after the run.
 */
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

namespace tavrio::test {

// The folder the employee tabs' pictures of this run go to, kept for looking at.
inline QString employeePictureFolder()
{
    static const QString path = [] {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavrio-employee-pictures-XXXXXX"));
        // Without this the folder would be deleted when dir goes out of scope, at the end of this
        // lambda.
        dir.setAutoRemove(false);
        std::printf("[ pictures ] PNGs in %s\n", qPrintable(dir.path()));
        std::fflush(stdout);
        return dir.path();
    }();
    return path;
}

inline void saveEmployeePicture(QWidget &widget, const QString &name)
{
    widget.show();
    // Laying out a parent can post new layout requests for its children, so several passes run
    // before the grab.
    for (int i = 0; i < 6; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    widget.grab().save(employeePictureFolder() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace tavrio::test
