#pragma once

#include "app/view/desktop/settings/files/file_management_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tavrio {

class FileCard;

// The file management dialog's content over its own controller.
class FileManagementView final : public ui_kit::MvcView<FileManagementController>
{
    Q_OBJECT

public:
    struct Texts
    {
        static inline const QString title = QStringLiteral("文件管理");
        static inline const QString scan = QStringLiteral("扫描文件");
        static inline const QString scanLocal = QStringLiteral("扫描本地文件");
        static inline const QString scanning = QStringLiteral("正在扫描...");
        static inline const QString close = QStringLiteral("关闭");
        static inline const QString referencedTab = QStringLiteral("已关联文件");
        static inline const QString unreferencedTab = QStringLiteral("未关联文件");
        static inline const QString bulk = QStringLiteral("清除未关联文件");
        static inline const QString noData = QStringLiteral("暂无文件数据");
        static inline const QString noDataHint = QStringLiteral("请点击\"扫描本地\"按钮扫描文件");
        static inline const QString noReferenced = QStringLiteral("没有已关联的文件");
        static inline const QString noUnreferenced = QStringLiteral("没有未关联的文件");
        static inline const QString references = QStringLiteral("关联来源");
        static inline const QString unnamed = QStringLiteral("未命名");
    };

    explicit FileManagementView(FileManagementController *controller, QWidget *parent = nullptr);

    // Opens the dialog over the context with a fresh controller; ends when it closes.
    static QCoro::Task<void> show(QWidget *context);

    QLabel *countLabel() const { return _count; }
    QPushButton *scanButton() const { return _scan; }
    QLabel *scanChip() const { return _chip; }
    QPushButton *closeButton() const { return _close; }
    QPushButton *tabButton(FileTab tab) const { return tab == FileTab::referenced ? _referenced : _unreferenced; }
    QPushButton *bulkButton() const { return _bulk; }
    QLabel *emptyTitle() const { return _emptyTitle; }
    const QStringList &groupTitles() const { return _groupTitles; }
    // The cards built so far; further groups come as the list scrolls.
    const std::vector<FileCard *> &cards() const { return _cards; }
    static constexpr int kCardsPerStep = 60;

Q_SIGNALS:
    void closeRequested();

protected:
    void build() override;
    void rebuild() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fillArea();
    void onCardChosen(FileCard *card, const QString &value);
    void buildMoreWhenNearEnd();
    template <typename T>
    void addGroups(const FileManagementController::Groups<T> &groups);

    QLabel *_count = nullptr;
    QPushButton *_scan = nullptr;
    QLabel *_chip = nullptr;
    QPushButton *_close = nullptr;
    QPushButton *_referenced = nullptr;
    QPushButton *_unreferenced = nullptr;
    QPushButton *_bulk = nullptr;
    QScrollArea *_scroll = nullptr;
    QLabel *_emptyTitle = nullptr;
    QStringList _groupTitles;
    std::vector<FileCard *> _cards;
    // Builds the next groups; false when none is left.
    std::function<bool()> _buildMore;
};

} // namespace tavrio
