#pragma once

#include "app/widgets/ai/file_message/file_card_view_data.h"

#include <QWidget>

namespace tavrio {

// An audio or video file that is not local yet: its name, the download state
// and the button that fetches it.
class MediaPlaceholderView final : public QWidget
{
    Q_OBJECT

public:
    explicit MediaPlaceholderView(const FileCardViewData &data, QWidget *parent = nullptr);

    QString labelText() const { return _label; }
    QString iconGlyph() const { return _glyph; }

Q_SIGNALS:
    void downloadRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    FileCardViewData _data;
    QString _label;
    QString _glyph;
};

} // namespace tavrio
