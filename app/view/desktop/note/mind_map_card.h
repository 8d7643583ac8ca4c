#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace mindmap {
class MindMap;
}

namespace tavrio {

class MindMapCardController;

// A card's read-only preview of a stored mind map: the map's canvas with the
// root and its first level, on a rounded surface, ignoring the pointer.
// Content that is empty or no mind map shows one node named by the title, or
// "思维导图" without one.
class MindMapCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kEmptyHeight = 96;
    static constexpr int kDefaultWidth = 280;

    // Over a controller kept by someone else (the note card's), which outlives the view or says so.
    explicit MindMapCard(MindMapCardController *controller, QWidget *parent = nullptr);
    // Over a controller of its own, made from the three values.
    MindMapCard(const QString &content, const QString &title, std::optional<QDateTime> updateTime,
                QWidget *parent = nullptr);
    ~MindMapCard() override;

    MindMapCardController *controller() const;
    // Rebinds the view to another controller object, which takes over the old
    // one's map through onDidUpdateWidget; the same controller changes nothing.
    void setController(MindMapCardController *controller);
    mindmap::MindMap *canvas() const;
    // The root's text and the first level's texts as the preview shows them.
    QString rootTitle() const;
    QStringList childTitles() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void bind();
    void listen();
    void rebuild();
    void releaseMap();
    void styleCanvas();
    void reportSize();

    QPointer<MindMapCardController> _controller;
    QPointer<mindmap::MindMap> _canvas;
    bool _reportQueued = false;
};

} // namespace tavrio
