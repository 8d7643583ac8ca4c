#pragma once

#include "app/widgets/ai/file_message/file_card_view_data.h"

#include <QWidget>

namespace tavrio {

// A Markdown or other file as one row of stable height: icon, name, size and
// the state line. Pressing it fetches the file, or opens the menu once local.
class FileRowView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinHeight = 72;
    static constexpr int kMaxHeight = 88;

    explicit FileRowView(const FileCardViewData &data, QWidget *parent = nullptr);

    // The texts of the lines under the name, top to bottom.
    QStringList detailTexts() const { return _details; }

Q_SIGNALS:
    void downloadRequested();
    void menuRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void activate();

    FileCardViewData _data;
    QStringList _details;
};

} // namespace tavrio
