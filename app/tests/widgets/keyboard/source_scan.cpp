#include "app/tests/widgets/keyboard/source_scan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <set>

namespace tavrio::test {

namespace {

// Comments and the insides of literals become spaces; line breaks stay.
QString codeOnly(const QString &text)
{
    QString out = text;
    const qsizetype n = text.size();
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to && i < n; ++i)
            if (out[i] != u'\n')
                out[i] = u' ';
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            const qsizetype end = text.indexOf(u'\n', i);
            blank(i, end < 0 ? n : end);
            i = end < 0 ? n : end;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            blank(i, end < 0 ? n : end + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'R' && next == u'"' && (i == 0 || !(text[i - 1].isLetterOrNumber() || text[i - 1] == u'_'))) {
            const qsizetype open = text.indexOf(u'(', i + 2);
            if (open < 0)
                break;
            const QString closing = u')' + text.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = text.indexOf(closing, open);
            blank(open + 1, end < 0 ? n : end);
            i = end < 0 ? n : end + closing.size();
        } else if (c == u'"' || (c == u'\'' && !(i > 0 && text[i - 1].isLetterOrNumber()))) {
            qsizetype j = i + 1;
            while (j < n && text[j] != c && text[j] != u'\n')
                j += text[j] == u'\\' ? 2 : 1;
            blank(i + 1, j);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// The name of the function whose definition encloses `at`: the last line
// before it that starts at the margin and opens a parameter list.
QString enclosingFunction(const QString &code, qsizetype at)
{
    static const QRegularExpression head(
        QStringLiteral(
            R"(^(?!namespace\b|class\b|struct\b|enum\b|using\b|template\b|static_assert\b|#|\}|\{)(?:[A-Za-z_][^;{}()=]*?[\s*&])?((?:\w+::)*~?\w+)\s*\()"),
        QRegularExpression::MultilineOption);
    QString name;
    for (auto m = head.globalMatch(code.left(at)); m.hasNext();)
        name = m.next().captured(1);
    return name;
}

bool onDefinitionLine(const QString &code, qsizetype at)
{
    const qsizetype lineStart = code.lastIndexOf(u'\n', at) + 1;
    return lineStart < code.size() && !code[lineStart].isSpace() && code[lineStart] != u'}';
}

// The type a receiver is declared with in `code`; empty when none is found.
QString receiverType(const QString &code, const QString &receiver)
{
    const QString r = QRegularExpression::escape(receiver);
    const QStringList patterns{
        QStringLiteral(R"(\bQPointer<\s*([\w:]+)\s*>\s*)") + r + QStringLiteral(R"(\b)"),
        QStringLiteral(R"(\b)") + r + QStringLiteral(R"(\s*=\s*new\s+([\w:]+))"),
        QStringLiteral(R"(\b([A-Z][\w:]*)\s*[*&]\s*)") + r + QStringLiteral(R"(\b)"),
        QStringLiteral(R"(\b((?:\w+::)*[A-Z]\w*)\s+)") + r + QStringLiteral(R"(\s*[({;=,)])"),
        QStringLiteral(R"(\bauto\s+)") + r + QStringLiteral(R"(\s*=\s*(?:std::make_unique<)?([\w:]+))"),
    };
    for (const QString &pattern : patterns) {
        const QRegularExpressionMatch m = QRegularExpression(pattern).match(code);
        if (m.hasMatch())
            return m.captured(1);
    }
    return {};
}

} // namespace

const std::map<QString, QString> &viewSources()
{
    static const std::map<QString, QString> texts = [] {
        const QString root = qEnvironmentVariable("TAVRIO_SOURCE_DIR");
        std::map<QString, QString> read;
        for (const QString &package :
             {QStringLiteral("app"), QStringLiteral("editor"), QStringLiteral("mindmap"), QStringLiteral("ui_kit")}) {
            QDirIterator it(root + u'/' + package, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (path.contains(QStringLiteral("/tests/")))
                    continue;
                QFile file(path);
                if (file.open(QIODevice::ReadOnly))
                    read[QDir(root).relativeFilePath(path)] = codeOnly(QString::fromUtf8(file.readAll()));
            }
        }
        return read;
    }();
    return texts;
}

std::map<QString, QString> windowClassesInTheSources()
{
    const auto &texts = viewSources();
    std::map<QString, QString> found;
    std::set<QString> bases{
        QStringLiteral("QDialog"),         QStringLiteral("QFileDialog"),  QStringLiteral("QMessageBox"),
        QStringLiteral("QInputDialog"),    QStringLiteral("QMenu"),        QStringLiteral("QWizard"),
        QStringLiteral("QProgressDialog"), QStringLiteral("QColorDialog"), QStringLiteral("QFontDialog")};
    const QRegularExpression subclass(QStringLiteral(R"(class\s+(\w+)\s+(?:final\s+)?:\s*public\s+(?:\w+::)?(\w+))"));
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &[path, text] : texts)
            for (auto m = subclass.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                if (bases.count(match.captured(2)) && !bases.count(match.captured(1))) {
                    bases.insert(match.captured(1));
                    found.emplace(match.captured(1), path);
                    grew = true;
                }
            }
    }
    const QRegularExpression windowFlag(QStringLiteral(R"(Qt::(Popup|Window|Tool|Dialog)\b)"));
    const QRegularExpression constructor(QStringLiteral(R"((\w+)::\1\(([^{;]*)\{)"));
    const QRegularExpression setFlags(QStringLiteral(R"(setWindowFlags?\(([^;]*)\))"));
    const QRegularExpression definition(QStringLiteral(R"(^(?:[A-Za-z_][\w:<>*&]*\s+)*(\w+)::~?\w+\()"),
                                        QRegularExpression::MultilineOption);
    const QRegularExpression made(QStringLiteral(
        R"(\bnew\s+(QDialog|QFileDialog|QMessageBox|QInputDialog|QMenu|QProgressDialog)\b|\b(QFileDialog|QMessageBox|QInputDialog|QColorDialog)::(?:get|information|warning|critical|question))"));
    const QRegularExpression keyHandler(
        QStringLiteral(R"(^(?:[A-Za-z_][\w:<>*&]*\s+)*(\w+)::(?:keyPressEvent|eventFilter)\()"),
        QRegularExpression::MultilineOption);
    for (const auto &[path, text] : texts) {
        for (auto m = made.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            found.emplace(match.captured(1).isEmpty() ? match.captured(2) : match.captured(1), path);
        }
        if (!path.endsWith(QStringLiteral(".cpp")))
            continue;
        for (auto m = constructor.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            if (windowFlag.match(match.captured(2)).hasMatch())
                found.emplace(match.captured(1), path);
        }
        for (auto m = setFlags.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            if (!windowFlag.match(match.captured(1)).hasMatch())
                continue;
            QString owner;
            for (auto d = definition.globalMatch(text.left(match.capturedStart())); d.hasNext();)
                owner = d.next().captured(1);
            found.emplace(owner, path);
        }
        if (text.contains(QStringLiteral("Key_Escape")) && text.contains(QStringLiteral("raise()"))
            && text.contains(QStringLiteral("setFocus")))
            for (auto m = keyHandler.globalMatch(text); m.hasNext();)
                found.emplace(m.next().captured(1), path);
    }
    return found;
}

QString Opener::key() const
{
    return path + u' ' + function + QStringLiteral(" › ") + call;
}

std::vector<Opener> openersInTheSources()
{
    std::set<QString> windows;
    for (const auto &[name, path] : windowClassesInTheSources())
        windows.insert(name);
    // What an open(), exec(), popup() or show() of shows something: the
    // window classes, Qt's dialogs and menus, and the kit's right-click menus.
    std::set<QString> openable = windows;
    for (const char *qt :
         {"QDialog", "QMenu", "QFileDialog", "QMessageBox", "QInputDialog", "QColorDialog", "QProgressDialog",
          "DesktopDialogHost", "ui_kit::CustomMenuController", "CustomMenuController"})
        openable.insert(QString::fromLatin1(qt));
    // The showing functions of the kit and the app: their calls are the openers,
    // and a call inside one of them is that function at work.
    const QString showing = QStringLiteral(
        "showNoteMenu|showDropMenu|showMouseDropMenu|showEditorDropMenu|showEditorMouseDropMenu|showPopupWindow|"
        "showModalPopupWindow|showCustomDropMenu|showEditorCustomDropMenu|showCustomAlertDialog|showDesktopDialog|"
        "showOwnDialog|showPinnedView");
    const QRegularExpression primitive(
        QStringLiteral(
            R"(^(?:%1|openFiles|(?:FileDialogService|FilePickerService)::\w+|(\w+)::(?:show|open|ask|push|popup|exec|openFrom|showAndCapture|showModal))$)")
            .arg(showing));
    auto isPrimitive = [&](const QString &function) {
        const QRegularExpressionMatch m = primitive.match(function);
        return m.hasMatch()
               && (m.captured(1).isEmpty() || windows.count(m.captured(1))
                   || m.captured(1) == QStringLiteral("PinnedView"));
    };
    const QRegularExpression named(
        QStringLiteral(
            R"(\b(%1|(?:FileDialogService|FilePickerService)::(?:open|save|pick)\w*|Q(?:FileDialog|MessageBox|InputDialog|ColorDialog|FontDialog)::(?:get\w+|information|warning|critical|question|about\w*)|([A-Z]\w*)::(?:show|open|ask|push|popup|exec|openFrom|showAndCapture|showModal))\s*\()")
            .arg(showing));
    const QRegularExpression member(
        QStringLiteral(R"(([\w.]+(?:\(\))?)\s*(?:->|\.)\s*(open|exec|popup|show)\s*\(\s*(\)?))"));
    std::vector<Opener> found;
    std::set<QString> seen;
    const auto &texts = viewSources();
    for (const auto &entry : texts) {
        const QString &path = entry.first;
        const QString &code = entry.second;
        if (!path.endsWith(QStringLiteral(".cpp")))
            continue;
        QString header = path;
        header.chop(4);
        const auto declared = texts.find(header + QStringLiteral(".h"));
        const QString declarations = declared == texts.end() ? QString() : declared->second;
        auto add = [&](qsizetype at, const QString &call) {
            if (onDefinitionLine(code, at))
                return;
            Opener o{path, enclosingFunction(code, at), call, int(code.left(at).count(u'\n')) + 1};
            // The kit's own menus are made by its showMenu.
            const bool kitsOwn = path.startsWith(QStringLiteral("ui_kit/popup/"))
                                 && o.function == QStringLiteral("showMenu");
            if (isPrimitive(o.function) || kitsOwn || !seen.insert(o.key()).second)
                return;
            found.push_back(std::move(o));
        };
        for (auto m = named.globalMatch(code); m.hasNext();) {
            const auto match = m.next();
            // Class::show() and the like count for the window classes only.
            if (!match.captured(2).isEmpty() && !windows.count(match.captured(2))
                && match.captured(2) != QStringLiteral("PinnedView"))
                continue;
            add(match.capturedStart(), match.captured(1));
        }
        for (auto m = member.globalMatch(code); m.hasNext();) {
            const auto match = m.next();
            const QString call = match.captured(2);
            // A file's open() takes its mode; a window's open() nothing.
            if (call == QStringLiteral("open") && match.captured(3).isEmpty())
                continue;
            QString receiver = match.captured(1);
            if (receiver.contains(u'.'))
                receiver = receiver.section(u'.', -1);
            if (receiver.isEmpty() || receiver == QStringLiteral("instance()"))
                continue;
            QString type = receiverType(code, receiver);
            if (type.isEmpty())
                type = receiverType(declarations, receiver);
            // An unknown receiver of open(), exec() or popup() counts; show() is every widget's.
            if (type.isEmpty() ? call == QStringLiteral("show") : !openable.count(type))
                continue;
            add(match.capturedStart(), call);
        }
    }
    return found;
}

} // namespace tavrio::test
