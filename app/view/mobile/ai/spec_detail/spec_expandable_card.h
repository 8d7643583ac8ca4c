#pragma once

#include "app/widgets/ai/work_popups/spec_item_data.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;

namespace tavrio {

class MarkdownViewerController;

namespace mobile {

// One spec of the spec list: a header with its status icon (a tap moves the
// status on), title, badges and menu, and, opened, its content as Markdown.
// A spec without content of its own neither opens nor offers reading or
// saving; a completed one has no menu and no badges.
class SpecExpandableCard final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kHigh = QStringLiteral("高优先");
    static inline const QString kMenu = QStringLiteral("更多操作");
    static inline const QString kEdit = QStringLiteral("编辑");
    static inline const QString kReadFull = QStringLiteral("阅读全文");
    static inline const QString kSaveToNote = QStringLiteral("保存到笔记");
    static inline const QString kDelete = QStringLiteral("删除");

    struct Actions
    {
        std::function<void()> onToggleStatus;
        std::function<void()> onDelete;
        std::function<void()> onEdit;
        std::function<void()> onSaveToNote;
        std::function<void(bool expanded)> onExpandedChanged;
        std::function<std::shared_ptr<MarkdownViewerController>()> viewer;
    };

    SpecExpandableCard(const SpecItemData &spec, bool expanded, Actions actions, QWidget *parent = nullptr);

    const SpecItemData &spec() const { return _spec; }
    bool isCompleted() const { return _spec.status == QLatin1String("completed"); }
    bool isInProgress() const { return _spec.status == QLatin1String("in_progress"); }
    bool isPaused() const { return _spec.status == QLatin1String("paused"); }
    bool isNotStarted() const { return _spec.status == QLatin1String("not_started"); }
    bool hasContent() const { return !_spec.content.isEmpty() && _spec.content != _spec.title; }
    bool isExpanded() const { return _expanded; }

    QAbstractButton *header() const { return _header; }
    QAbstractButton *statusButton() const { return _status; }
    QAbstractButton *menuButton() const { return _menu; }
    QWidget *markdownView() const { return _markdown; }
    // The menu's values in order: "edit", "read_full", "save_to_note", "delete".
    QStringList menuValues() const;

    void toggleExpanded();
    void _onMenuSelect(const QString &value);
    void _showMenu();
    void _showFullContentDialog();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QAbstractButton *_buildStatusIcon();
    void _buildBody();

    SpecItemData _spec;
    bool _expanded;
    Actions _actions;
    QAbstractButton *_header = nullptr;
    QAbstractButton *_status = nullptr;
    QAbstractButton *_menu = nullptr;
    QWidget *_arrow = nullptr;
    QWidget *_body = nullptr;
    QWidget *_markdown = nullptr;
};

} // namespace mobile
} // namespace tavrio
