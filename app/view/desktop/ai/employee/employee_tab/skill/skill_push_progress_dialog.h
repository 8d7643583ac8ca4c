#pragma once

#include <QMap>
#include <QWidget>

class QAbstractButton;
class QFrame;
class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace tavrio {

class DesktopDialogHost;

enum class SkillPushState { pushing, success, failed };

// The progress of one addition from the library: while it runs a bar and
// "正在推送技能...", then "推送完成" with one row per device label and 完成.
class SkillPushProgress final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kPushing = QStringLiteral("正在推送技能...");
    static inline const QString kDone = QStringLiteral("推送完成");
    static inline const QString kFolderNote = QStringLiteral("包含 Folder 技能，正在同步文件...");
    static inline const QString kFinish = QStringLiteral("完成");
    static constexpr int kWidth = 400;

    SkillPushProgress(int skillCount, bool hasFolder, QWidget *parent = nullptr);

    // The dialog a tap outside does not close.
    static DesktopDialogHost *open(QWidget *context, int skillCount, bool hasFolder);
    static SkillPushProgress *of(DesktopDialogHost *host);
    static QString wordOf(SkillPushState state);

    // Replaces the whole map at once.
    void publish(const QMap<QString, SkillPushState> &statuses);
    void setDone();
    bool isDone() const { return _done; }
    const QMap<QString, SkillPushState> &statuses() const { return _statuses; }
    QWidget *titleRow() const { return _titleRow; }
    QLabel *titleText() const { return _title; }
    QAbstractButton *finishButton() const { return _finish; }
    // The word shown for a device label, or empty.
    QString shownWord(const QString &label) const;

private:
    void _refresh();

    int _count;
    bool _hasFolder;
    bool _done = false;
    QMap<QString, SkillPushState> _statuses;
    QWidget *_titleRow = nullptr;
    QLabel *_titleIcon = nullptr;
    QLabel *_title = nullptr;
    QProgressBar *_bar = nullptr;
    QLabel *_what = nullptr;
    QFrame *_divider = nullptr;
    QWidget *_devices = nullptr;
    QVBoxLayout *_deviceRows = nullptr;
    QLabel *_folderNote = nullptr;
    QAbstractButton *_finish = nullptr;
    QMap<QString, QLabel *> _words;
};

} // namespace tavrio
