#pragma once

#include <QWidget>

namespace tavrio {

// An employee's square avatar: the picture at its address, cropped to cover,
// on the name's gradient; the initial while there is none or it fails.
class MobileEmployeeAvatar final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        int size = 38;
        int radius = 10;
        int initialPixels = 16;
        // The green dot over the lower right corner, ringed in `ring`.
        bool online = false;
        QColor ring;
    };

    MobileEmployeeAvatar(QString name, QString avatarUrl, Options options, QWidget *parent = nullptr);

    // What shows without a picture: the initial, "?" for an empty name.
    QString initial() const;
    bool showsPicture() const;
    bool showsOnlineDot() const { return _options.online; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _name;
    QString _url;
    Options _options;
};

} // namespace tavrio
