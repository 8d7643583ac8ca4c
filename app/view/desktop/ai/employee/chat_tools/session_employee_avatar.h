#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace tavrio {

// The new-session row's 36-pixel avatar: a circle of the accent at alpha 0.13
// with the employee's picture cropped into it, or the name's first character
// as it is written ("?" for none) when there is no picture or it fails.
class SessionEmployeeAvatar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSize = 36;

    SessionEmployeeAvatar(const QString &name, const QString &avatar, const QColor &accent, QWidget *parent = nullptr);

    static QString initialOf(const QString &name);
    const QString &initial() const { return _initial; }
    bool showsPicture() const { return !_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void takePicture(const QString &address);

    QString _initial;
    QString _address;
    QColor _accent;
    QImage _picture;
};

} // namespace tavrio
