#pragma once

#include "app/view/desktop/settings/pane/settings_pane_view.h"

#include <array>

class QLabel;
class QPushButton;

namespace tavrio {

class FileSettingsController;

class FileSettingsView final : public SettingsPaneView
{
    Q_OBJECT

public:
    struct Texts
    {
        static inline const QString title = QStringLiteral("文件管理");
        static inline const QString description = QStringLiteral("查看空间占用并处理引用文件。");
        static inline const QString usage = QStringLiteral("空间占用");
        static inline const QString refresh = QStringLiteral("刷新");
        static inline const QString loading = QStringLiteral("正在加载空间占用信息...");
        static inline const QString none = QStringLiteral("暂无空间占用信息，请先扫描文件");
        static inline const QString used = QStringLiteral("已使用");
        static inline const QString total = QStringLiteral("总文件数");
        static inline const QString referenced = QStringLiteral("已关联");
        static inline const QString unreferenced = QStringLiteral("未关联");
        static inline const QString manage = QStringLiteral("查看文件列表、清理未关联文件");
        static inline const QString open = QStringLiteral("打开文件管理");
        static inline const QString notice = QStringLiteral("注意");
        static inline const QString noticeText =
            QStringLiteral("删除文件是永久性操作，无法恢复。建议在删除前仔细检查文件是否真的未被使用。");
    };

    FileSettingsView(FileSettingsController *controller, QWidget *parent = nullptr);

    QPushButton *refreshButton() const { return _refresh; }
    QPushButton *openButton() const { return _open; }
    QLabel *stateText() const { return _state; }
    QLabel *usedText() const { return _used; }
    // Total, referenced, unreferenced.
    const std::array<QLabel *, 3> &figures() const { return _figures; }

protected:
    void build() override;
    void refresh() override;

private:
    FileSettingsController *controller() const;

    QPushButton *_refresh = nullptr;
    QPushButton *_open = nullptr;
    QLabel *_state = nullptr;
    QWidget *_figuresBox = nullptr;
    QLabel *_used = nullptr;
    std::array<QLabel *, 3> _figures{};
};

} // namespace tavrio
