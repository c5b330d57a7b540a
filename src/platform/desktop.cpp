#include "platform/desktop.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <QtGui/qguiapplication_platform.h>
#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>
#endif

namespace {
Desktop* installed = nullptr;

QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

// A run of more than this many characters without a blank (a long file name
// or path) gets places where the box may wrap it.
constexpr int kLongestRun = 32;

// `text` with places where the box may wrap it, so that a message naming a
// long file wraps and its box stays on the screen: before each "/" (a path
// is broken before a folder's name, the "/" kept with what follows, never
// left at the end of a line) and inside every long run of characters
// without a blank. Nothing visible is added.
QString wrappable(const QString& text)
{
    const QChar breakHere(0x200B);     // zero-width space
    const QChar keepTogether(0x2060);  // word joiner
    QString out;
    out.reserve(text.size() + text.size() / 4 + 8);
    int run = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('/')) {
            if (run > 0)
                out += breakHere;
            out += c;
            out += keepTogether;
            run = 0;
            continue;
        }
        out += c;
        if (c.isSpace()) {
            run = 0;
        } else if (++run >= kLongestRun) {
            out += breakHere;
            run = 0;
        }
    }
    return out;
}

void setPlainTexts(QMessageBox& box, const QString& text, const QString& explanation)
{
    // File names and library messages must never be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(wrappable(text));
    if (!explanation.isEmpty()) {
        box.setInformativeText(wrappable(explanation));
        // The box's text format does not reach its informative text, which
        // would otherwise be read as markup (with links that open).
        for (QLabel* label : box.findChildren<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            label->setTextFormat(Qt::PlainText);
            label->setOpenExternalLinks(false);
        }
    }
}
#if QT_CONFIG(xcb)
// Whether a program owns the X11 selection CLIPBOARD_MANAGER: a clipboard
// manager that takes the clipboard over from a program that quits.
bool x11ClipboardManagerRuns()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    static const char name[] = "CLIPBOARD_MANAGER";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::strlen(name), name), nullptr);
    const xcb_atom_t selection = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;  // no program ever named it
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}
#endif

}  // namespace

Desktop& Desktop::instance()
{
    static QtDesktop qtDesktop;
    return installed ? *installed : qtDesktop;
}

void Desktop::setInstance(Desktop* desktop)
{
    installed = desktop;
}

void QtDesktop::messageBox(const QString& text, const QString& explanation)
{
    QMessageBox box(dialogParent());
    box.setIcon(QMessageBox::NoIcon);
    setPlainTexts(box, text, explanation);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool QtDesktop::questionOkCancel(const QString& text, const QString& explanation)
{
    QMessageBox box(dialogParent());
    box.setIcon(QMessageBox::Critical);
    setPlainTexts(box, text, explanation);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

Desktop::CautionAnswer QtDesktop::cautionDialog(const QString& message, const QString& explanation,
                                                const QString& defaultCaption,
                                                const QString& alternateCaption)
{
    QMessageBox box(dialogParent());
    box.setIcon(QMessageBox::Warning);
    setPlainTexts(box, message, explanation);
    QPushButton* def = box.addButton(defaultCaption, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    QPushButton* alt = nullptr;
    if (!alternateCaption.isEmpty())
        alt = box.addButton(alternateCaption, QMessageBox::DestructiveRole);
    box.setDefaultButton(def);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == def)
        return CautionDefault;
    if (alt && box.clickedButton() == alt)
        return CautionAlternate;
    return CautionCancel;
}

Desktop::NameTakenAnswer QtDesktop::askNameTaken(const NameTakenQuestion& question, bool* forRest)
{
    QMessageBox box(dialogParent());
    box.setIcon(QMessageBox::Warning);
    setPlainTexts(box, question.text, question.explanation);
    QPushButton* keep = box.addButton(question.keepBoth, QMessageBox::AcceptRole);
    QPushButton* replace = box.addButton(question.replace, QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(question.cancel, QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(cancel);
    QCheckBox* same = nullptr;
    if (!question.forRest.isEmpty()) {
        same = new QCheckBox(question.forRest, &box);
        box.setCheckBox(same);
    }
    box.exec();
    if (forRest)
        *forRest = same && same->isChecked();
    if (box.clickedButton() == keep)
        return KeepBoth;
    if (box.clickedButton() == replace)
        return Replace;
    return CancelFile;
}

QStringList QtDesktop::openFiles(const QString& title, const QString& filter, bool multiple)
{
    if (multiple)
        return QFileDialog::getOpenFileNames(dialogParent(), title, QString(), filter);
    const QString one = QFileDialog::getOpenFileName(dialogParent(), title, QString(), filter);
    return one.isEmpty() ? QStringList() : QStringList{one};
}

QString QtDesktop::saveFile(const QString& title, const QString& suggestedName, const QString& filter)
{
    QFileDialog dialog(dialogParent(), title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(suggestedName);
    // A name typed without an extension gets the filter's first one, and the
    // dialog asks before replacing a file of that full name.
    static const QRegularExpression firstExtension(QStringLiteral("\\*\\.(\\w+)"));
    if (const QRegularExpressionMatch match = firstExtension.match(filter); match.hasMatch())
        dialog.setDefaultSuffix(match.captured(1));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

QString QtDesktop::chooseFolder(const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(dialogParent(), title, startFolder);
}

void QtDesktop::beep()
{
    QApplication::beep();
}

bool QtDesktop::openFile(const QString& path)
{
    // The desktop's opener starts even when no application is set for the
    // file's type, and then shows nothing: ask the desktop's type settings
    // first, where the desktop offers the question.
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!query.isEmpty()) {
        const QString type = QMimeDatabase().mimeTypeForFile(path).name();
        QProcess ask;
        ask.start(query, {QStringLiteral("query"), QStringLiteral("default"), type});
        if (ask.waitForFinished(3000) && ask.exitStatus() == QProcess::NormalExit
            && ask.readAllStandardOutput().trimmed().isEmpty())
            return false;
        if (ask.state() != QProcess::NotRunning) {
            ask.kill();
            ask.waitForFinished(1000);
        }
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtDesktop::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool QtDesktop::optionKeyDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

bool QtDesktop::clipboardOutlivesApp()
{
    const QString platform = QGuiApplication::platformName();
    // These systems keep what was put on the clipboard.
    if (platform == QLatin1String("windows") || platform == QLatin1String("cocoa"))
        return true;
#if QT_CONFIG(xcb)
    if (platform == QLatin1String("xcb"))
        return x11ClipboardManagerRuns();
#endif
    // Elsewhere (Wayland, a screen-less platform) nothing tells whether
    // anything keeps it: it is not counted on.
    return false;
}

void QtDesktop::messageWithText(const QString& text, const QString& content)
{
    QDialog box(dialogParent());
    box.setWindowTitle(QCoreApplication::applicationName());
    auto* layout = new QVBoxLayout(&box);
    auto* label = new QLabel(wrappable(text), &box);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* area = new QPlainTextEdit(&box);
    area->setObjectName(QStringLiteral("selectableText"));
    area->setReadOnly(true);
    area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    area->setPlainText(content);
    area->setTabChangesFocus(true);
    area->selectAll();
    layout->addWidget(area);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.resize(480, 360);
    area->setFocus();
    box.exec();
}
