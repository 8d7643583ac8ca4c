#pragma once

#include "agent/src/agent/entity/device_file_results.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QTimer>

class QAbstractButton;

namespace tavrio {

// One entry of the shown folder: a tap opens a folder, a long press or "更多"
// opens a file's menu; a file cannot be opened by a tap.
class MobileFileItem final : public DesktopPressable
{
    Q_OBJECT

public:
    static constexpr int kLongPressMs = 500;
    static inline const QString kMore = QStringLiteral("更多");

    explicit MobileFileItem(agent::DirectoryItem item, QWidget *parent = nullptr);

    const agent::DirectoryItem &item() const { return _item; }
    QAbstractButton *moreButton() const { return _more; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void openRequested();
    void menuRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    agent::DirectoryItem _item;
    QString _subtitle;
    QAbstractButton *_more = nullptr;
    QTimer _hold;
    bool _held = false;
};

} // namespace tavrio
