#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tavrio {

class DesktopDialogHost;

// The phone's file picker, a sheet over the page: one folder's subfolders and
// files as rows a finger hits, 上一级 to go up, and for a save a name field.
// A folder row opens it; a file row picks it (or, where several may be
// picked, toggles it). It ends with the chosen paths; 取消, the back key and
// a tap beside it end it with none.
class PhoneFilePicker final : public QWidget
{
    Q_OBJECT

public:
    enum class Mode { openOne, openMany, save };

    static inline const QString kUp = QStringLiteral("上一级");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kOpen = QStringLiteral("打开");
    static inline const QString kSave = QStringLiteral("保存");
    static inline const QString kFileName = QStringLiteral("文件名");
    static inline const QString kList = QStringLiteral("文件列表");
    static inline const QString kFolder = QStringLiteral("文件夹");
    static inline const QString kEmpty = QStringLiteral("此文件夹为空");
    static inline const QString kUnreadable = QStringLiteral("无法读取此文件夹");
    static inline const QString kReplaceTitle = QStringLiteral("替换文件");
    static inline const QString kReplace = QStringLiteral("替换");
    // A row a finger hits: the platform's least touch target.
    static constexpr int kRowHeight = 48;
    static constexpr double kHeightShare = 0.8;

    // `extensions` limits the files listed (folders always show); none lists every file.
    PhoneFilePicker(QString title, Mode mode, const QString &folder, QStringList extensions,
                    const QString &suggestedName = {}, QWidget *parent = nullptr);

    const QString &folder() const { return _folder; }
    Mode mode() const { return _mode; }
    QListWidget *list() const { return _list; }
    QLineEdit *nameField() const { return _name; }
    QPushButton *upButton() const { return _up; }
    QPushButton *confirmButton() const { return _confirm; }
    // The names the list shows now, folders first.
    QStringList shownNames() const;

    // Lists `path` once its entries are read off the window's thread.
    QCoro::Task<void> openFolder(QString path);

    // The dimmed sheet over `context`; it ends with the chosen paths as a QStringList.
    static DesktopDialogHost *createHost(QWidget *context, PhoneFilePicker *picker);
    static QCoro::Task<QStringList> pick(QWidget *context, QString title, Mode mode, QString folder,
                                         QStringList extensions, QString suggestedName = {});

Q_SIGNALS:
    void chosen(const QStringList &paths);
    void cancelled();
    // The folder's entries are listed.
    void folderShown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onClicked(QListWidgetItem *item);
    void updateConfirm();
    QCoro::Task<void> confirm();
    QStringList selectedFiles() const;

    QString _title;
    Mode _mode;
    QString _folder;
    QStringList _extensions;
    quint64 _listing = 0;
    QLabel *_path = nullptr;
    QPushButton *_up = nullptr;
    QListWidget *_list = nullptr;
    QLabel *_status = nullptr;
    QLineEdit *_name = nullptr;
    QPushButton *_cancel = nullptr;
    QPushButton *_confirm = nullptr;
};

} // namespace tavrio
