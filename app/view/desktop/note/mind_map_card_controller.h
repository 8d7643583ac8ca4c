#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace mindmap {
class MindMapController;
struct MindDocument;
} // namespace mindmap

namespace tavrio {

// The map behind a card's read-only preview: the stored document laid out
// with its first level collapsed, measured and scrolled so the root and its
// first level sit in the middle of the card.
class MindMapCardController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    static inline const QString kDefaultTitle = QStringLiteral("思维导图");
    static constexpr double kDefaultWidth = 320;
    static constexpr double kMinHeight = 96;
    static constexpr double kMaxHeight = 150;

    MindMapCardController(QString content, QString title, std::optional<QDateTime> updateTime,
                          QObject *parent = nullptr);
    ~MindMapCardController() override;

    const QString &content() const { return _content; }
    const QString &title() const { return _title; }
    const std::optional<QDateTime> &updateTime() const { return _updateTime; }
    // Null until built and after a failed build.
    mindmap::MindMapController *mindMapController() const { return _map.get(); }
    double cardHeight() const { return _cardHeight; }
    const std::optional<QSizeF> &viewSize() const { return _viewSize; }
    // The scroll offset that centres the preview, once measured; a canvas bound later jumps there.
    const std::optional<QPointF> &previewOffset() const { return _previewOffset; }

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    // The controller of a rebuilt view takes over the old one's map, then applies its own values.
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;
    void initMindMap();
    void updateContent(const QString &content, const QString &title, const std::optional<QDateTime> &updateTime);
    void updateViewSize(QSizeF size);

    // The preview's height for a laid-out subtree of that height.
    static double heightFor(double subtreeHeight);

Q_SIGNALS:
    // The map is about to be replaced or dropped: a canvas showing it lets go.
    void mapAboutToChange();

private:
    mindmap::MindDocument createMindDocument() const;
    void scheduleMeasure(double width);
    void measure();
    void replaceMap(std::unique_ptr<mindmap::MindMapController> map);
    // Reads the pictures of the shown image nodes off the UI thread, then
    // builds the preview again with them.
    QCoro::Task<void> readPictures(QStringList assetIds);

    QString _content;
    QString _title;
    std::optional<QDateTime> _updateTime;
    std::unique_ptr<mindmap::MindMapController> _map;
    double _cardHeight = 0;
    std::optional<QSizeF> _viewSize;
    std::optional<QPointF> _previewOffset;
    // Tells a measure step of a replaced map from the current one's.
    int _generation = 0;
    std::optional<double> _pendingMeasure;
    // Pictures by asset id, kept across rebuilds; an id read once is not read
    // again, found or not.
    QHash<QString, QImage> _pictures;
    QSet<QString> _picturesRead;
};

} // namespace tavrio
