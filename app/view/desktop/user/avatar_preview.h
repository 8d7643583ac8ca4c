#pragma once

#include <QImage>
#include <QWidget>

namespace tavrio {

// The avatar dialog's round preview: the new picture, else the current
// avatar from the network, else a person outline; "新" marks a new picture.
class AvatarPreview final : public QWidget
{
    Q_OBJECT

public:
    explicit AvatarPreview(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    void setUrl(const QString &url);
    bool showsNewPicture() const { return !_picture.isNull(); }
    bool showsNetworkImage() const;
    QSize sizeHint() const override { return {kDiameter + 16, kDiameter + 8}; }

    static constexpr int kDiameter = 126;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage _picture;
    QString _url;
};

} // namespace tavrio
