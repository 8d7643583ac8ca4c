#pragma once

#include "agent/src/persistence/entities/skill_entity.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class DesktopDialogHost;
class DesktopSidebarSearchField;

// The picker behind "从全局技能库选择": the library less the skills whose
// names the employee already has, a keyword filter, ticks that survive the
// filter, and 确认添加 for the ticked ones.
class GlobalSkillPicker final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("从全局技能库选择");
    static inline const QString kSearchLabel = QStringLiteral("搜索技能");
    static inline const QString kSearchHint = QStringLiteral("输入关键字搜索");
    static inline const QString kLibraryEmpty = QStringLiteral("全局技能库为空\n请先在「技能管理」中添加全局技能");
    static inline const QString kNothingToAdd = QStringLiteral("没有可添加的技能");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kConfirm = QStringLiteral("确认添加");
    static inline const QString kLoadFailed = QStringLiteral("加载全局技能列表失败: ");
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 500;

    using Loader = std::function<QCoro::Task<QList<agent::GlobalSkillEntity>>()>;
    using Confirm = std::function<void(const QList<agent::GlobalSkillEntity> &picked)>;

    GlobalSkillPicker(QStringList existingNames, Loader loader, QWidget *parent = nullptr);

    // Opens the picker over `context`; `onConfirm` gets the picked skills once
    // it has closed. The loader defaults to the current space's library.
    static DesktopDialogHost *open(QWidget *context, QStringList existingNames, Confirm onConfirm, Loader loader = {});
    static GlobalSkillPicker *of(DesktopDialogHost *host);
    // The current space's library, or a toast and an empty list.
    static QCoro::Task<QList<agent::GlobalSkillEntity>> loadGlobalSkills(QWidget *toastContext);

    // The library after the name and keyword rules, in its order.
    QList<agent::GlobalSkillEntity> offered() const;
    // The ticked skills of the whole library, hidden ones included.
    QList<agent::GlobalSkillEntity> picked() const;
    bool isLoading() const { return _loading; }
    void setKeyword(const QString &keyword);
    void setChecked(const QString &uuid, bool on);

    DesktopSidebarSearchField *searchField() const { return _search; }
    QList<QCheckBox *> checkBoxes() const;
    QLabel *emptyText() const { return _empty; }
    QLabel *countText() const { return _count; }
    QAbstractButton *confirmButton() const { return _confirm; }
    QAbstractButton *cancelButton() const { return _cancelButton; }

Q_SIGNALS:
    void confirmed();
    void cancelled();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> _load();
    void _rebuild();
    void _refreshCount();

    QStringList _existing;
    Loader _loader;
    QList<agent::GlobalSkillEntity> _skills;
    QSet<QString> _selected;
    QString _keyword;
    bool _loading = true;
    bool _loadStarted = false;
    DesktopSidebarSearchField *_search = nullptr;
    QStackedWidget *_stack = nullptr;
    QWidget *_rows = nullptr;
    QVBoxLayout *_rowsLayout = nullptr;
    QLabel *_empty = nullptr;
    QLabel *_count = nullptr;
    QAbstractButton *_confirm = nullptr;
    QAbstractButton *_cancelButton = nullptr;
};

} // namespace tavrio
