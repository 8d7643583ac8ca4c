#pragma once

#include <QList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

namespace tavrio {

// The files waiting to go with the next message: a header with the count,
// one row per file with its size and a remove button, and a footer to add
// more or clear them all.
class PendingFilesPanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kListMaxHeight = 240;
    static constexpr int kMinWidth = 280;
    static constexpr int kMaxWidth = 400;

    struct Fields
    {
        QList<QVariantMap> files;
        std::function<void(const QString &fileId)> onRemove;
        std::function<void()> onClearAll, onAddFiles, onClose;
    };

    explicit PendingFilesPanel(Fields fields, QWidget *parent = nullptr);

    // 1.5 KB, 0 B, 3.2 MB ...
    static QString sizeText(qint64 bytes);
    // The panel's width for a chip whose left edge is at x on a screen `screenWidth` wide.
    static int popupWidth(int x, int screenWidth);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Fields _fields;
};

} // namespace tavrio
