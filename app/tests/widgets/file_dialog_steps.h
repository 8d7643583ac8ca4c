#pragma once

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {

// The shown file dialog among `root`'s children; none when it closed.
inline QFileDialog *shownFileDialog(QWidget *root)
{
    for (QFileDialog *d : root->findChildren<QFileDialog *>())
        if (d->isVisible())
            return d;
    return nullptr;
}

// A file dialog over a phone's window lies inside it with every button in
// reach. Writes a picture of the window with the dialog drawn on it.
inline void expectInsideWindow(QFileDialog *dialog, QWidget *window, const QString &picturePath)
{
    const QRect screen = window->geometry();
    EXPECT_TRUE(screen.contains(dialog->frameGeometry()))
        << dialog->frameGeometry().width() << " wide on a window " << screen.width() << " wide";
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    ASSERT_TRUE(buttons);
    int shown = 0;
    for (QAbstractButton *b : buttons->buttons()) {
        if (!b->isVisible())
            continue;
        ++shown;
        EXPECT_TRUE(screen.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()))) << b->text().toStdString();
    }
    EXPECT_EQ(shown, 2);
    QPixmap shot = window->grab();
    {
        QPainter painter(&shot);
        painter.drawPixmap(dialog->geometry().topLeft() - screen.topLeft(), dialog->grab());
    }
    EXPECT_TRUE(shot.save(picturePath));
}

// Goes to the file's folder, types its name into the name field and presses
// 打开, as a person does.
inline void chooseFile(QFileDialog *dialog, const QString &path)
{
    dialog->setDirectory(QFileInfo(path).absolutePath());
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    name->setFocus();
    name->clear();
    QTest::keyClicks(name, QFileInfo(path).fileName());
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    ASSERT_TRUE(buttons && buttons->button(QDialogButtonBox::Open));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
}

} // namespace tavrio::test
