#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <QImage>

namespace tavrio::mobile {

// One wallpaper of the history as a square tile: the picture with a delete
// badge, or a broken-picture mark (inert) when its file is gone; the current
// wallpaper's tile is ringed and checked.
class BackgroundImageHistoryItem final : public DesktopPressable
{
    Q_OBJECT

public:
    static inline const QString kDelete = QStringLiteral("删除");

    BackgroundImageHistoryItem(const QString &path, bool current, QWidget *parent = nullptr);

    const QString &path() const { return _path; }
    bool isCurrent() const { return _current; }
    bool fileExists() const { return _exists; }
    // None when the file is gone.
    QAbstractButton *deleteBadge() const { return _delete; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return {110, 110}; }

Q_SIGNALS:
    void selectRequested(const QString &path);
    void deleteRequested(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString _path;
    bool _current;
    bool _exists;
    QImage _image;
    QAbstractButton *_delete = nullptr;
};

} // namespace tavrio::mobile
