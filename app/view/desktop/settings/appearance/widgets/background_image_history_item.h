#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <QImage>

namespace tavrio {

class ChromeIconButton;

// One wallpaper of the history: the picture scaled to cover the tile, or a
// broken-image mark when its file is gone; selected, a check badge. While
// hovered, a tile whose file exists shows a remove mark in its corner.
class BackgroundImageHistoryItem final : public DesktopPressable
{
    Q_OBJECT

public:
    static inline const QString kRemove = QStringLiteral("移除");

    BackgroundImageHistoryItem(QString path, bool selected, QWidget *parent = nullptr);

    const QString &path() const { return _path; }
    bool exists() const;
    bool selected() const { return _selected; }
    QWidget *removeMark() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return {140, 140}; }

Q_SIGNALS:
    void tapped(const QString &path);
    void removeRequested(const QString &path);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showRemoveMark(bool shown);

    QString _path;
    bool _selected;
    QImage _image;
    ChromeIconButton *_remove;
};

} // namespace tavrio
