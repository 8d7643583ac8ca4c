#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tavrio {

class DesktopIconButton;
class EmployeeCard;
class EmployeeListController;

// The sidebar section "员工": its header with the "+" that opens "创建员工",
// and, unless folded, one row per employee of the list's filter.
class EmployeeListPanel final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("员工");
    static inline const QString kCreateTip = QStringLiteral("创建员工");
    static inline const QString kLoadFailed = QStringLiteral("加载失败");
    static inline const QString kRetry = QStringLiteral("重试");

    struct Options
    {
        std::function<void(const QString &employeeId)> onEmployeeSelected;
        bool collapsed = false;
        // With it the header folds the section.
        std::function<void()> onToggleCollapsed;
    };

    // Starts the list controller, which the page keeps.
    EmployeeListPanel(EmployeeListController *controller, Options options, QWidget *parent = nullptr);

    EmployeeListController *controller() const { return _controller; }
    void setCollapsed(bool collapsed);
    bool collapsed() const { return _options.collapsed; }
    DesktopIconButton *createButton() const { return _create; }
    const QList<EmployeeCard *> &rows() const { return _rows; }
    EmployeeCard *row(const QString &employeeId) const;
    // The failed refresh's message and 重试, while one is shown.
    QWidget *failureState() const { return _failure; }

private:
    void _showCreateEmployeeDialog();
    void _rebuildRows();

    EmployeeListController *_controller;
    Options _options;
    DesktopIconButton *_create = nullptr;
    QWidget *_list = nullptr;
    QVBoxLayout *_listLayout = nullptr;
    QList<EmployeeCard *> _rows;
    QWidget *_failure = nullptr;
};

} // namespace tavrio
