#include "platform/desktop.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace {
Desktop* installed = nullptr;

QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

void setPlainTexts(QMessageBox& box, const QString& text, const QString& explanation)
{
    // File names and library messages must never be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    if (!explanation.isEmpty()) {
        box.setInformativeText(explanation);
        // The box's text format does not reach its informative text, which
        // would otherwise be read as markup (with links that open).
        for (QLabel* label : box.findChildren<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            label->setTextFormat(Qt::PlainText);
            label->setOpenExternalLinks(false);
        }
    }
}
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
