#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

#include <functional>

namespace tavrio {

class DesktopThemePreviewCard;

// The grid of every desktop preset as a full card. It never closes on a
// choice: it hands the id to `onSelect`, and the caller closes it.
class DesktopThemePicker final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("桌面配色主题");

    DesktopThemePicker(const QString &currentId, std::function<void(const QString &)> onSelect,
                       QWidget *parent = nullptr);

    // Opens the picker over the context's window; `onSelect` gets the host to close it.
    static QCoro::Task<void> show(QWidget *context, const QString &currentId,
                                  std::function<QCoro::Task<void>(QString id)> onSelect);
    static int columnsFor(int gridWidth) { return gridWidth >= 560 ? 3 : 2; }

    const std::vector<DesktopThemePreviewCard *> &cards() const { return _cards; }

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();

    QWidget *_grid = nullptr;
    std::vector<DesktopThemePreviewCard *> _cards;
    int _columns = 0;
};

} // namespace tavrio
