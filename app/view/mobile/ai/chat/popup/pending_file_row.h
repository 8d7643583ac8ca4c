#pragma once

#include <QVariantMap>
#include <QWidget>

namespace tavrio {
class MobileIconButton;
}

namespace tavrio::mobile {

// One waiting file: its icon, name and size, and a cross that asks to remove it.
class PendingFileRow final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kUnknown = QStringLiteral("未知文件");
    static inline const QString kRemove = QStringLiteral("移除");

    explicit PendingFileRow(const QVariantMap &file, QWidget *parent = nullptr);

    const QString &fileId() const { return _fileId; }
    QString name() const { return _name; }
    QString sizeText() const { return _size; }
    MobileIconButton *removeButton() const { return _remove; }

    // Below 1 KiB in bytes, below 1 MiB in KB, else in MB, one decimal.
    static QString _formatBytes(qint64 bytes);

Q_SIGNALS:
    void removeRequested(const QString &fileId);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _fileId;
    QString _name;
    QString _size;
    MobileIconButton *_remove;
};

} // namespace tavrio::mobile
