#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tavrio {

// The title of one document tab: icon, title and close button in the colour of
// its state. The tab strip makes titles transparent to the mouse, so it
// watches its slot for the close click and the right click.
class DocTabTitle final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kUntitled = QStringLiteral("未命名");
    static constexpr int kHeight = 36;

    DocTabTitle(QString title, bool selected, QWidget *slot);

    bool selected() const { return _selected; }
    const QString &shownTitle() const { return _title; }
    // Where the close glyph sits, in the slot's coordinates.
    QRect closeRect() const;

    std::function<void()> onClose;
    std::function<void()> onContextMenu;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString _title;
    bool _selected;
    QWidget *_closeTarget = nullptr;
};

} // namespace tavrio
