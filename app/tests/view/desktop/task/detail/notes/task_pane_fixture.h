#pragma once

#include "app/service/config/config_service_impl.h"
#include "app/tests/view/desktop/task/tree/task_tree_fixture.h"
#include "app/theme/theme_installer.h"
#include "editor/crdt/doc_utils.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QSignalSpy>

namespace tavrio::test {

// The item panes of task "t" over the real task service, its database and the
// configuration store of a fresh home.
class TaskPaneTest : public TaskTreeTest
{
protected:
    static QString para(const QString &text)
    {
        return QStringLiteral(R"([{"type":"text","level":0,"text":"%1"}])").arg(text);
    }
    // The editor's document as stored.
    static QString json(editor::YsEditController *editor)
    {
        return editor ? editor::yDocToJson(editor->document()) : QString();
    }
    cloud_client::ZoltTaskNode item(const QString &name)
    {
        cloud_client::ZoltTaskNode n;
        n.uuid = cloud_client::UuidValue(idOf(name));
        n.taskId = kTask;
        n.name = name;
        return n;
    }
    // Types at the end of the document, as a keyboard would; a never shown
    // editor is laid out off screen first.
    static void typeInto(editor::YsEditController *editor, const QString &text)
    {
        editor::EditSurface offscreen;
        const bool lent = !editor->ysTree().initialised();
        if (lent) {
            offscreen.setAttribute(Qt::WA_DontShowOnScreen);
            offscreen.resize(600, 400);
            offscreen.setController(editor);
            editor->onLayoutBuild(QSizeF(600, 400));
            editor->flushFrame();
        }
        auto &last = *editor->blockManager().blocks.back();
        auto caret = last.getCursorPosition(editor::TextPosition{last.length()});
        caret.blockIndex = int(editor->blockManager().blocks.size()) - 1;
        editor->updateCursor(caret, false, true);
        editor->onInputText(editor::TextEditingValue{text, {}, std::nullopt});
        editor->flushFrame();
        if (lent)
            offscreen.setController(nullptr);
    }
    static ConfigServiceImpl &config() { return ConfigServiceImpl::instance(); }
    static QVariant read(const QString &key) { return config().readValue(key); }
    // Every later write of the table fails inside the database, as a full disk would.
    void breakWrites(const QString &table)
    {
        SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READWRITE);
        db.setBusyTimeout(5000);
        for (const char *when : {"INSERT", "UPDATE"})
            db.exec(QStringLiteral(
                        "CREATE TRIGGER fail_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'disk is full'); END")
                        .arg(table, QString::fromLatin1(when))
                        .toStdString());
    }
    // The theme and the application palette both in the brightness asked for.
    void applyTheme(bool isDark)
    {
        dark = isDark;
        useTheme(dark);
        // A reset theme service no longer reaches the installer's connection.
        tavrio::applyTheme();
        pump(30);
    }
    // A window of its own holding `pane`.
    QWidget *host(QWidget *pane, QSize size = QSize(860, 560))
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pane);
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get(), 2000);
        return pane;
    }
    void snapWindow(const QString &name)
    {
        pump(60);
        snap(window.get(), name);
    }
};

} // namespace tavrio::test
