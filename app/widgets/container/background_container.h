#pragma once

#include "app/widgets/container/pattern_cache.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace tavrio {

// The page background under a page's content: the user's wallpaper (with
// its opacity and tint) when one is set, else the chosen pattern, else the
// plain canvas.
class BackgroundContainer final : public QWidget
{
    Q_OBJECT

public:
    explicit BackgroundContainer(QWidget *content = nullptr, QWidget *parent = nullptr);

    static constexpr double kCellSize = 20;

    enum class Showing { canvas, image, pattern };
    Showing showing() const;
    const PatternCache &patternCache() const { return _cache; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool isDark() const;
    void paintImage(QPainter &painter, const QString &path);

    QVBoxLayout *_layout;
    PatternCache _cache;
    QString _imagePath;
    QImage _image;
};

} // namespace tavrio
