#pragma once

#include <QAbstractButton>

namespace tavrio {

// One entry of a remote folder: the kind's icon on a tile, the name above its
// size and time, a chevron for a folder.
class RemoteFileRow final : public QAbstractButton
{
    Q_OBJECT

public:
    RemoteFileRow(QString name, QString subtitle, QString icon, bool folder, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {400, 48}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    QString _subtitle;
    QString _icon;
    bool _folder;
};

} // namespace tavrio
