#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/content/content_support.h"
#include "app/tests/view/desktop/note/image_preview_steps.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "base/json_util.h"
#include "editor/block/element/pryx_table_element.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/block/image/image_block.h"
#include "editor/block/table/table_block.h"
#include "editor/commons/util/image_size_dialog.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"
#include "editor/widget/float_tool.h"
#include "editor/widget/formula_dialog.h"
#include "editor/widget/link_dialog.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <cstdlib>

namespace tavrio::test {
namespace {

// A stored note open in its page, in a window that has the keyboard; keys
// and clicks go where the application sends them, as a person's do.
class NoteEditorKeysTest : public NotePageTest
{
protected:
    void open(const QString &content)
    {
        _id = makeNote(QStringLiteral("键盘"), content).uuid.toString();
        _page = std::make_unique<NoteContentHost>(_id);
        _page->resize(1000, 700);
        _page->show();
        ASSERT_TRUE(waitUntil([&] { return _page->controller() && _page->controller()->editController(); }));
        ASSERT_TRUE(waitUntil([&] { return _page->view() && _page->view()->surface(); }));
        // The editor shows on the turn after it binds.
        ASSERT_TRUE(waitUntil([&] { return surface()->isVisible(); }));
        _page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(_page.get(), 5000));
        surface()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitUntil([&] { return surface()->hasFocus(); }, 3000));
    }
    void TearDown() override
    {
        _page.reset();
        waitUntil([] { return content::runningDetached() == 0; });
        NotePageTest::TearDown();
    }

    editor::EditSurface *surface() const { return _page->view()->surface(); }
    editor::YsEditController &editor() const { return *_page->controller()->editController(); }
    bool noteHasTheKeyboard() const { return surface()->hasFocus() && _page->isActiveWindow(); }
    // Where the keys go now, for a failure's message.
    static std::string keyboardPlace()
    {
        QWidget *window = QApplication::activeWindow();
        QWidget *focus = QApplication::focusWidget();
        return std::string("window ") + (window ? window->metaObject()->className() : "none") + ", widget "
               + (focus ? focus->metaObject()->className() : "none");
    }

    static void typeKeys(const QString &keys)
    {
        for (const QChar c : keys) {
            QWidget *target = QApplication::focusWidget();
            ASSERT_TRUE(target) << "no widget has the keyboard";
            QTest::keyClick(target, c.toLatin1());
        }
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_TRUE(target) << "no widget has the keyboard";
        QTest::keyClick(target, k, m);
    }
    // A click at a point of the surface lands on whatever lies on top there.
    void clickSurfaceAt(QPointF inSurface)
    {
        QWidget *window = _page->window();
        const QPoint at = surface()->mapTo(window, inSurface.toPoint());
        QWidget *under = window->childAt(at);
        ASSERT_TRUE(under);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window, at));
    }
    // Where the caret stands at an offset of a block, in surface coordinates.
    QPointF pointAt(int block, qint64 offset) const
    {
        const auto &b = *editor().blockManager().blocks[size_t(block)];
        const QRectF caret = b.getCursorRect(editor::TextPosition{offset});
        return QPointF(editor().padding().left() + editor().viewport().floatOffsetX() + caret.center().x(),
                       editor().padding().top() + b.top - editor().scrollOffset() + caret.center().y());
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &block : editor().blockManager().blocks)
            out << block->element()->getText();
        return out;
    }
    template <typename T>
    T *shownDialog() const
    {
        for (auto *d : surface()->findChildren<T *>())
            if (d->isVisible())
                return d;
        return nullptr;
    }
    QString storedBody()
    {
        _page.reset();
        EXPECT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
        return stored(_id)->noteContent.value_or(QString());
    }

    QString _id;
    std::unique_ptr<NoteContentHost> _page;
};

// Ctrl+Shift+L, a link, 确定; then the text and Ctrl+9 reach the note: the
// formula dialog comes, and after it the text typed goes in too.
TEST_F(NoteEditorKeysTest, KeysAfterTheEditorsDialogsGoToTheNote)
{
    open(doc({para(QStringLiteral("起"))}));
    typeKeys(QStringLiteral("ab"));
    key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QPointer<editor::LinkDialog> link;
    ASSERT_TRUE(waitUntil([&] { return (link = shownDialog<editor::LinkDialog>()) != nullptr; }));
    link->urlField()->setText(QStringLiteral("http://a.cn"));
    QTest::mouseClick(link->okButton(), Qt::LeftButton);
    // Gone with everything its closing set off.
    ASSERT_TRUE(waitUntil([&] { return link.isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return noteHasTheKeyboard(); }, 5000));
    typeKeys(QStringLiteral("cd"));
    key(Qt::Key_9, Qt::ControlModifier);
    QPointer<editor::FormulaWidget> formula;
    ASSERT_TRUE(waitUntil([&] { return (formula = shownDialog<editor::FormulaWidget>()) != nullptr; }, 5000));
    formula->field()->setPlainText(QStringLiteral("x^2"));
    QTest::mouseClick(formula->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return formula.isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return noteHasTheKeyboard(); }, 5000));
    typeKeys(QStringLiteral("ef"));

    // Typed on after the link, the text joins its run, as after any styled run.
    const QString body = storedBody();
    qsizetype at = 0;
    for (const char *part : {R"("text":"ab")", R"("url":"http://a.cn","text":"http://a.cncd")",
                             R"("text":"x^2","itemType":"formula")", R"("text":"ef起")"}) {
        const qsizetype found = body.indexOf(QString::fromUtf8(part), at);
        EXPECT_GE(found, at) << part << " in " << body.toStdString();
        at = std::max(at, found);
    }
}

// A word selected, the card's ⋮, Escape, a click on a line: the keys go
// there. Closed by a click on its barrier, the menu gives the keys back too.
TEST_F(NoteEditorKeysTest, KeysAfterTheCardsMenuGoToTheNote)
{
    open(doc({para(QStringLiteral("alpha beta")), para(QString()), para(QString()), para(QStringLiteral("gamma"))}));
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "closed by Escape" : "closed by a click beside it");
        clickSurfaceAt(pointAt(0, 0));
        for (int i = 0; i < 5; ++i)
            key(Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Shift);
        ASSERT_TRUE(waitUntil([&] { return surface()->floatTool() != nullptr; }));
        const auto buttons = surface()->floatTool()->findChildren<QToolButton *>();
        ASSERT_EQ(buttons.size(), 12);
        QTest::mouseClick(buttons.back(), Qt::LeftButton);
        QPointer<ui_kit::PopupWindowWidget> menu;
        ASSERT_TRUE(waitUntil([&] {
            for (auto *popup : _page->window()->findChildren<ui_kit::PopupWindowWidget *>())
                if (!popup->isClosed())
                    menu = popup;
            return menu && menu->isVisible();
        }));
        if (byEscape) {
            key(Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return !menu || menu->isClosed(); }));
        } else {
            clickSurfaceAt(pointAt(3, texts().value(3).size()));
            ASSERT_TRUE(waitUntil([&] { return !menu || menu->isClosed(); }));
        }
        ASSERT_TRUE(waitUntil([&] { return noteHasTheKeyboard(); }, 5000));
        clickSurfaceAt(pointAt(3, texts().value(3).size()));
        typeKeys(byEscape ? QStringLiteral("X") : QStringLiteral("Y"));
    }
    EXPECT_EQ(texts().value(3), QStringLiteral("gammaXY"));
}

// A picture pasted from the clipboard, then keys at once: they are all in
// the note, in a paragraph after the picture.
TEST_F(NoteEditorKeysTest, KeysTypedRightAfterAPastedPictureAreKept)
{
    open(doc({para(QStringLiteral("前"))}));
    QImage picture(24, 16, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    auto *data = new QMimeData;
    data->setImageData(picture);
    data->setData(QStringLiteral("image/png"), png);
    QGuiApplication::clipboard()->setMimeData(data);

    key(Qt::Key_End);
    key(Qt::Key_V, Qt::ControlModifier);
    const auto hasPicture = [&] {
        for (const auto &block : editor().blockManager().blocks)
            if (dynamic_cast<editor::ImageBlock *>(block.get()))
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(hasPicture));
    typeKeys(QStringLiteral("after"));
    QGuiApplication::clipboard()->clear();
    savePicture(*_page, QStringLiteral("note-keys-after-pasted-picture"));

    const QString body = storedBody();
    const qsizetype image = body.indexOf(QStringLiteral(R"("type":"image")"));
    EXPECT_GE(image, 0) << body.toStdString();
    EXPECT_GT(body.indexOf(QStringLiteral(R"("text":"after")")), image) << body.toStdString();
}

// A picture's ⋮ → 调整图片大小 and its 👁 → 图片预览, each closed every way a
// person closes it, and 添加链接 and 输入公式 left open by a click beside them:
// the keys typed straight after land in the note at the caret, or in the
// dialog still open, and the stored row has them.
TEST_F(NoteEditorKeysTest, KeysAfterThePicturesWindowsAndAClickBesideADialogGoWhereTheyWereGoing)
{
    const QString picture = storePicture(spaceId, QSize(160, 90), Qt::darkCyan);
    ASSERT_FALSE(picture.isEmpty());
    open(doc({para(QStringLiteral("起")), imageJson(picture, QSize(160, 90)), para(QStringLiteral("尾"))}));
    QWidget *window = _page->window();
    const auto image = [&]() -> editor::ImageBlock * { return editor().blockManager().blocks[1]->asImage(); };
    ASSERT_TRUE(image());
    // As the window system hands a key on: to the active window's focused widget.
    const auto typed = [](const QString &keys) {
        for (const QChar c : keys) {
            QWidget *active = QApplication::activeWindow();
            ASSERT_TRUE(active) << "no window has the keyboard for " << c.toLatin1();
            QTest::keyClick(active->focusWidget() ? active->focusWidget() : active, c.toLatin1());
        }
    };
    const auto pressed = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget *active = QApplication::activeWindow();
        ASSERT_TRUE(active) << "no window has the keyboard";
        QTest::keyClick(active->focusWidget() ? active->focusWidget() : active, k, m);
    };
    // The window system gives the page the keyboard, as after a click on it.
    const auto clickBeside = [&](QWidget *dialog) {
        bool activated = false;
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, dialog,
                         [&](QWindow *now) { activated |= now == window->windowHandle(); });
        // The click may close the dialog and delete it while we wait.
        const QPointer<QWidget> shown(dialog);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(window->width() - 20, 60));
        window->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return activated || !shown || !shown->isVisible(); }));
    };
    const auto toolbarButton = [&](editor::ImageBlock::ToolbarButton which) {
        ASSERT_TRUE(waitUntil([&] {
            surface()->repaint();
            return surface()->imageFrame(*image()) && surface()->imageFrame(*image())->isVisible();
        }));
        editor::DragResizeContainer *frame = surface()->imageFrame(*image());
        clickInWindow(window, frame->mapTo(window, frame->rect().center()));
        ASSERT_TRUE(waitUntil([&] {
            surface()->repaint();
            return image()->toolbarButtonRect(which).has_value();
        }));
        const QPointF at = image()->toolbarButtonRect(which)->center();
        clickInWindow(window, surface()->mapTo(window, at.toPoint()));
    };
    const auto sizeDialog = [&]() -> QPointer<editor::ImageSizeDialog> {
        toolbarButton(editor::ImageBlock::ToolbarButton::more);
        ui_kit::PopupWindowWidget *menu = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            for (auto *p : window->findChildren<ui_kit::PopupWindowWidget *>())
                if (p->isVisible() && !p->isClosed())
                    menu = p;
            return menu != nullptr;
        }));
        if (!menu)
            return nullptr;
        QWidget *entry = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            for (auto *w : menu->findChildren<QWidget *>())
                if (const QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
                    a && w->isVisible() && a->text(QAccessible::Name) == QStringLiteral("调整图片大小"))
                    entry = w;
            return entry != nullptr;
        }));
        if (!entry)
            return nullptr;
        QTest::mouseClick(entry, Qt::LeftButton);
        QPointer<editor::ImageSizeDialog> dialog;
        EXPECT_TRUE(waitUntil([&] {
            for (auto *d : QApplication::topLevelWidgets())
                if (auto *s = qobject_cast<editor::ImageSizeDialog *>(d); s && s->isVisible() && s->isActiveWindow())
                    dialog = s;
            return dialog != nullptr;
        }));
        return dialog;
    };
    const auto viewer = [&]() -> QPointer<ImageViewer> {
        toolbarButton(editor::ImageBlock::ToolbarButton::preview);
        QPointer<ImageViewer> shown;
        EXPECT_TRUE(waitUntil([&] {
            for (ImageViewer *v : window->findChildren<ImageViewer *>())
                if (v->isVisible())
                    shown = v;
            return shown && shown->hasFocus();
        }));
        return shown;
    };
    // Each door, its close, and the key typed straight after it.
    struct Door
    {
        const char *name;
        std::function<void()> openAndClose;
    };
    const std::vector<Door> doors{
        {"调整图片大小 by Escape",
         [&] {
        ASSERT_TRUE(sizeDialog());
        pressed(Qt::Key_Escape);
         }},
        {"调整图片大小 by 取消",
         [&] {
        QPointer<editor::ImageSizeDialog> d = sizeDialog();
        ASSERT_TRUE(d);
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
         }},
        {"调整图片大小 by a click beside it",
         [&] {
        QPointer<editor::ImageSizeDialog> d = sizeDialog();
        ASSERT_TRUE(d);
        savePicture(*d, QStringLiteral("note-keys-image-size-dialog"));
        clickBeside(d);
        EXPECT_TRUE(!d || !d->isVisible()) << "a click beside it cancels it";
         }},
        {"图片预览 by Escape",
         [&] {
        ASSERT_TRUE(viewer());
        pressed(Qt::Key_Escape);
         }},
        {"图片预览 by 关闭",
         [&] {
        QPointer<ImageViewer> v = viewer();
        ASSERT_TRUE(v);
        QAbstractButton *close = nullptr;
        for (auto *b : v->findChildren<QAbstractButton *>())
            if (b->accessibleName() == QStringLiteral("关闭"))
                close = b;
        ASSERT_TRUE(close);
        QTest::mouseClick(close, Qt::LeftButton);
         }},
        {"图片预览 by a click on the backdrop",
         [&] {
        QPointer<ImageViewer> v = viewer();
        ASSERT_TRUE(v);
        savePicture(*_page, QStringLiteral("note-keys-image-viewer"));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(20, window->height() - 20));
         }},
        {"添加链接 after a click beside it",
         [&] {
        pressed(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QPointer<editor::LinkDialog> link;
        ASSERT_TRUE(waitUntil([&] {
            link = shownDialog<editor::LinkDialog>();
            return link && link->isActiveWindow();
        }));
        clickBeside(link);
        ASSERT_TRUE(link && link->isVisible()) << "a click beside it leaves it open";
        typed(QStringLiteral("lk"));
        EXPECT_TRUE(link->findChild<QLineEdit *>()->text().contains(QStringLiteral("lk")));
        pressed(Qt::Key_Escape);
         }},
        {"输入公式 after a click beside it",
         [&] {
        pressed(Qt::Key_9, Qt::ControlModifier);
        QPointer<editor::FormulaWidget> formula;
        ASSERT_TRUE(waitUntil([&] {
            formula = shownDialog<editor::FormulaWidget>();
            return formula && formula->isActiveWindow();
        }));
        clickBeside(formula);
        ASSERT_TRUE(formula && formula->isVisible()) << "a click beside it leaves it open";
        typed(QStringLiteral("fx"));
        EXPECT_EQ(formula->field()->toPlainText(), QStringLiteral("fx"));
        pressed(Qt::Key_Escape);
         }},
        };
    // The picture's doors leave the caret on the picture, where a person
    // clicked; the dialogs' doors on the first line, where Ctrl+Shift+L and
    // Ctrl+9 were typed. The key goes where the caret is.
    char letter = 'a';
    QString letters;
    for (const Door &door : doors) {
        SCOPED_TRACE(door.name);
        clickSurfaceAt(pointAt(0, texts().value(0).size()));
        door.openAndClose();
        if (HasFatalFailure())
            return;
        const QChar key = QLatin1Char(letter++);
        typed(QString(key));
        letters += key;
        EXPECT_TRUE(waitUntil([&] { return texts().join(QString()).contains(key); }, 5000))
            << texts().join(u'|').toStdString() << " / " << keyboardPlace();
        EXPECT_TRUE(noteHasTheKeyboard()) << keyboardPlace();
        if (HasFailure())
            return;
    }
    // What was typed into the dialogs left open stayed in them.
    EXPECT_FALSE(texts().join(QString()).contains(QStringLiteral("lk")));
    EXPECT_FALSE(texts().join(QString()).contains(QStringLiteral("fx")));
    const QString body = storedBody();
    for (const QChar key : letters)
        EXPECT_TRUE(body.contains(key)) << key.toLatin1() << " in " << body.toStdString();
}

// Pixels of `image` inside `box` that stand out from the box's most common
// colour: the letters, when they show.
int inkIn(const QImage &image, const QRect &box)
{
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), ground = it.key();
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ink += std::abs(qGray(image.pixel(x, y)) - qGray(ground)) > 60;
    return ink;
}

// Shift+Right over a word: the word shows through its highlight as it does
// without one, in the light and the dark theme.
TEST_F(NoteEditorKeysTest, SelectedTextStaysReadable)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        useTheme(dark);
        open(doc({para(QStringLiteral("hello hello"))}));
        for (int i = 0; i < 5; ++i)
            key(Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Shift);
        ASSERT_TRUE(waitUntil([&] { return surface()->floatTool() != nullptr; }));
        const QImage shot = surface()->grab().toImage();
        // The same word twice, the first selected, measured where this paint put them.
        const QPointF from = pointAt(0, 0), to = pointAt(0, 5);
        const QPointF other = pointAt(0, 6), otherEnd = pointAt(0, 11);
        const int h = int(editor().cursorState().cursorPosition()->rect->height());
        const QRect selected(QPoint(int(from.x()) + 1, int(from.y()) - h / 2 + 1),
                             QPoint(int(to.x()) - 1, int(from.y()) + h / 2 - 1));
        const QRect plain(QPoint(int(other.x()) + 1, selected.top()), QPoint(int(otherEnd.x()) - 1, selected.bottom()));
        savePicture(*_page, dark ? QStringLiteral("note-selection-dark") : QStringLiteral("note-selection-light"));
        const int ink = inkIn(shot, selected), plainInk = inkIn(shot, plain);
        EXPECT_GT(plainInk, 20);
        EXPECT_GT(ink, plainInk * 2 / 3) << ink << " ink pixels selected, " << plainInk << " without";
        // And the highlight is there: the selected word's ground is not the page's.
        EXPECT_NE(shot.pixel(selected.topLeft()), shot.pixel(plain.topLeft()));
        _page.reset();
    }
    useTheme(false);
}

// One line per stored block: its kind with the list item type and indent,
// then its text; a table's rows split by " / ", its cells by " # ".
QStringList storedBlocks(const QString &body)
{
    QStringList lines;
    for (const auto &json : base::parseJson(body)) {
        const auto element = editor::PryxElement::parseJson(json);
        if (auto table = std::dynamic_pointer_cast<editor::PryxTableElement>(element)) {
            QStringList rows;
            for (const auto &row : table->rows.value_or(std::vector<editor::TableRow>{})) {
                QStringList cells;
                for (const auto &cell : row)
                    cells << cell->getText();
                rows << cells.join(QStringLiteral(" # "));
            }
            lines << QStringLiteral("table: ") + rows.join(QStringLiteral(" / "));
            continue;
        }
        QString head = element->type;
        if (auto text = std::dynamic_pointer_cast<editor::PryxTextElement>(element); text && text->itemType)
            head += QLatin1Char(' ') + *text->itemType;
        if (element->indent)
            head += QLatin1Char(' ') + QString::number(*element->indent);
        lines << head + QStringLiteral(": ") + element->getText();
    }
    return lines;
}

// A page copied from a browser, with lists in lists, a numbered list and a
// table, pasted with Ctrl+V: it is stored as list items at their depths and
// as a table, no item's text glued to another's.
TEST_F(NoteEditorKeysTest, APastedBrowserPageKeepsItsListsAndTable)
{
    open(doc({para(QString())}));
    QFile page(qEnvironmentVariable("TAVRIO_SOURCE_DIR")
               + QStringLiteral("/app/tests/view/desktop/note/fixtures/browser_lists_and_table.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    auto *data = new QMimeData;
    data->setHtml(QString::fromUtf8(page.readAll()));
    data->setText(QStringLiteral("采购清单\nmilk\noat milk\nsoy milk\ntea\nwash\ndry\nfold\n物品\t数量"));
    QGuiApplication::clipboard()->setMimeData(data);
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] {
        for (const auto &block : editor().blockManager().blocks)
            if (editor::TableBlock::of(block.get()))
                return true;
        return false;
    }));
    QGuiApplication::clipboard()->clear();
    savePicture(*_page, QStringLiteral("note-pasted-lists-and-table"));

    // The line breaks between the page's blocks are empty paragraphs, as
    // between any pasted paragraphs; inside the lists and the table they are
    // layout and give nothing.
    const QStringList expected{"title: 采购清单",
                               "text li: milk",
                               "text li 1: oat milk",
                               "text li 1: soy milk",
                               "text li: tea",
                               "text: ",
                               "text oli: wash",
                               "text oli: dry",
                               "text oli 1: fold",
                               "text: ",
                               "table: 物品 # 数量 / milk # 2 / tea # 1"};
    QStringList stored = storedBlocks(storedBody());
    // The paste lands in the empty paragraph, which may stay after it.
    while (!stored.isEmpty() && stored.back() == QStringLiteral("text: "))
        stored.removeLast();
    EXPECT_EQ(stored, expected);
}

// Ctrl+S stores the note whatever holds the caret: a typed edit, then a click
// on a block that selects in its own way, Ctrl+S, the row read back; keys
// typed next still go into the note.
TEST_F(NoteEditorKeysTest, CtrlSSavesWhateverBlockIsSelected)
{
    const QString picture = storePicture(spaceId, QSize(120, 80), Qt::darkCyan);
    ZoltWebAssetsFileManager assets(spaceId);
    const auto file = base::test::wait(assets.createFile(QStringLiteral("清单.txt"), QByteArray("a list")));
    ASSERT_TRUE(!picture.isEmpty() && file);
    enum class Kind { picture, file, formula, tableCell, code };
    struct Case
    {
        const char *name;
        Kind kind;
        QString block;
    };
    const Case cases[] = {
        {"picture", Kind::picture, imageJson(picture, QSize(120, 80))},
        {"file", Kind::file, imageJson(file->uuid, QSize(0, 0))},
        {"formula", Kind::formula, QStringLiteral(R"({"type":"text","level":0,"itemType":"formula","text":"x^2"})")},
        {"table cell", Kind::tableCell,
         QStringLiteral(R"({"type":"table","level":0,"rows":[[{"type":"text","level":0,"text":"甲"},)"
                        R"({"type":"text","level":0,"text":"乙"}],[{"type":"text","level":0,"text":"丙"},)"
                        R"({"type":"text","level":0,"text":"丁"}]]})")},
        {"code block", Kind::code, QStringLiteral(R"({"type":"code","level":0,"code":"int a;","language":""})")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(doc({para(QStringLiteral("前")), c.block, para(QStringLiteral("尾"))}));
        QWidget *window = _page->window();
        const auto &blocks = editor().blockManager().blocks;
        ASSERT_EQ(blocks.size(), 3u);
        clickSurfaceAt(pointAt(0, 1));
        typeKeys(QStringLiteral("ab"));
        editor::ZoltBlock &target = *blocks[1];
        if (editor::ImageBlock *image = target.asImage()) {
            ASSERT_TRUE(waitUntil([&] {
                surface()->repaint();
                return surface()->imageFrame(*image) && surface()->imageFrame(*image)->isVisible();
            }));
            editor::DragResizeContainer *frame = surface()->imageFrame(*image);
            clickInWindow(window, frame->mapTo(window, frame->rect().center()));
            ASSERT_TRUE(waitUntil([&] {
                surface()->repaint();
                return image->toolbarRect().has_value();
            }));
        } else if (auto *table = editor::TableBlock::of(&target)) {
            const QPointF cell = table->cellContentOrigin(1, 1);
            clickSurfaceAt(QPointF(editor().padding().left() + editor().viewport().floatOffsetX() + cell.x() + 6,
                                   editor().padding().top() + table->top - editor().scrollOffset() + cell.y() + 8));
        } else {
            clickSurfaceAt(pointAt(1, 1));
        }
        savePicture(*_page, QStringLiteral("note-ctrl-s-")
                                + QString::fromUtf8(c.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(waitUntil([&] {
            return stored(_id)->noteContent.value_or(QString()).contains(QStringLiteral(R"("text":"前ab")"));
        })) << stored(_id)->noteContent.value_or(QString()).toStdString();
        EXPECT_TRUE(waitUntil([&] { return noteHasTheKeyboard(); }))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        typeKeys(QStringLiteral("cd"));
        EXPECT_TRUE(storedBody().contains(QStringLiteral("cd"))) << c.name;
    }
}

} // namespace
} // namespace tavrio::test
