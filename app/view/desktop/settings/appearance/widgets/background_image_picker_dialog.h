#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>
#include <vector>

class QGridLayout;
class QScrollArea;
class QPushButton;

namespace tavrio {

class AppearanceSettingsController;
class BackgroundImageHistoryItem;
class SettingsTextPair;

// The wallpaper dialog's content: a preview of the current picture, the
// history as a grid of thumbnails, and the buttons to choose a new picture or
// clear the current one. It follows the controller, so a removal takes the
// thumbnail away while the dialog stays open.
class BackgroundImagePickerDialog final : public QWidget
{
    Q_OBJECT

public:
    struct Texts
    {
        static inline const QString title = QStringLiteral("背景图");
        static inline const QString none = QStringLiteral("暂无背景图");
        static inline const QString history = QStringLiteral("历史记录");
        static inline const QString noHistory = QStringLiteral("暂无历史记录");
        static inline const QString chooseNew = QStringLiteral("选择新图片");
        static inline const QString clear = QStringLiteral("清除背景图");
    };

    BackgroundImagePickerDialog(AppearanceSettingsController *controller, std::function<void()> close,
                                QWidget *parent = nullptr);

    // Opens the dialog (700 by 550) over the context's window.
    static QCoro::Task<void> show(QWidget *context, AppearanceSettingsController *controller);

    const std::vector<BackgroundImageHistoryItem *> &items() const { return _items; }
    QPushButton *chooseButton() const { return _choose; }
    QPushButton *clearButton() const { return _clear; }
    bool showsPreviewImage() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    QRect previewRect() const;
    QCoro::Task<void> choose();
    QCoro::Task<void> select(QString path);
    QCoro::Task<void> clear();

    AppearanceSettingsController *_controller;
    std::function<void()> _close;
    QWidget *_preview = nullptr;
    SettingsTextPair *_empty = nullptr;
    QWidget *_emptyBox = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_gridBox = nullptr;
    QGridLayout *_grid = nullptr;
    std::vector<BackgroundImageHistoryItem *> _items;
    QPushButton *_choose = nullptr;
    QPushButton *_clear = nullptr;
    QImage _previewImage;
    QString _previewPath;
};

} // namespace tavrio
