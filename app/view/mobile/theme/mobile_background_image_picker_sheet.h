#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QStackedLayout;

namespace tavrio {

class BottomSheetHost;
class MobileIconButton;
class MobileText;
class MobileThemeButton;
class MobileWallpaperPreview;

namespace mobile {
class BackgroundImageHistoryItem;
}

// The wallpaper sheet: the current wallpaper, the history as a grid of
// tiles, and the pick and clear buttons. It shows what it is given and
// reports each action; its owner does the work.
class MobileBackgroundImagePickerSheet final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kShare = 0.70;
    static inline const QString kTitle = QStringLiteral("壁纸");
    static inline const QString kClose = QStringLiteral("关闭");
    static inline const QString kNoWallpaper = QStringLiteral("暂无壁纸");
    static inline const QString kHistory = QStringLiteral("历史记录");
    static inline const QString kNoHistory = QStringLiteral("暂无历史记录");
    static inline const QString kPick = QStringLiteral("选择新图片");
    static inline const QString kClear = QStringLiteral("清除壁纸");

    struct Actions
    {
        std::function<void()> pick;
        std::function<void(const QString &path)> select;
        std::function<void(const QString &path)> remove;
        std::function<void()> clear;
    };

    MobileBackgroundImagePickerSheet(std::optional<QString> current, QStringList history, Actions actions,
                                     QWidget *parent = nullptr);

    // The history after its owner changed it.
    void setHistory(const QStringList &history);

    MobileIconButton *closeButton() const { return _close; }
    MobileWallpaperPreview *preview() const { return _preview; }
    QList<mobile::BackgroundImageHistoryItem *> tiles() const { return _tiles; }
    MobileText *emptyHistory() const { return _empty; }
    MobileThemeButton *pickButton() const { return _pick; }
    // None unless the current wallpaper's file is there.
    MobileThemeButton *clearButton() const { return _clear; }

    static BottomSheetHost *createHost(QWidget *context, MobileBackgroundImagePickerSheet *sheet);

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fillHistory();

    std::optional<QString> _current;
    QStringList _history;
    Actions _actions;
    MobileIconButton *_close;
    MobileWallpaperPreview *_preview = nullptr;
    QScrollArea *_grid = nullptr;
    QStackedLayout *_stack = nullptr;
    MobileText *_empty = nullptr;
    QList<mobile::BackgroundImageHistoryItem *> _tiles;
    MobileThemeButton *_pick = nullptr;
    MobileThemeButton *_clear = nullptr;
};

} // namespace tavrio
