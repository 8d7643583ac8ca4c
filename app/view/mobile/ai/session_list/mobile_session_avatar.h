#pragma once

#include <QImage>
#include <QWidget>

namespace tavrio {

// A session card's avatar: a 38 × 38 rounded square in the employee's
// gradient with the picture over it, or the name's initial when there is no
// picture or it does not load; a green dot in a surface ring while online.
class MobileSessionAvatar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSize = 38;
    static constexpr int kRadius = 10;
    static constexpr int kDot = 12;
    static constexpr int kDotOverlap = 2;
    static inline const QColor kOnlineGreen{34, 197, 94};

    MobileSessionAvatar(const QString &displayName, const QString &imageUrl, bool online, QWidget *parent = nullptr);

    const QString &initial() const { return _initial; }
    bool showsOnlineDot() const { return _online; }
    bool showsImage() const { return !image().isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage image() const;

    QString _name;
    QString _initial;
    QString _url;
    QImage _local;
    bool _online;
};

} // namespace tavrio
