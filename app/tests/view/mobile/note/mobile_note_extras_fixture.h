#pragma once

#include "app/tests/view/mobile/note/mobile_note_tab_fixture.h"
#include "ui_kit/tests/gallery.h"

#include <QKeyEvent>
#include <QPainter>

namespace tavrio::test {

// The notes fixture with pictures of the window together with a sheet or
// dialog open over it, which are windows of their own.
class MobileNoteExtrasTest : public MobileNoteTabTest
{
protected:
    // Typing as a keyboard does, Chinese included (QTest's key clicks take ASCII only).
    static void typeText(QWidget *widget, const QString &text)
    {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(widget, &release);
        }
    }

    QWidget *page() const { return Routes::webRouter().view()->currentWidget(); }

    // The window with `overlay` (a dialog host over it) painted on top.
    QString shot(const QString &name, bool dark, QWidget *overlay = nullptr)
    {
        settleUi();
        QImage image = window->grab().toImage();
        if (overlay) {
            QPainter p(&image);
            // A host covers the whole window.
            p.drawPixmap(0, 0, overlay->grab());
        }
        const QString path = ui_kit::test::galleryPath(name
                                                       + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        return path;
    }
};

} // namespace tavrio::test
