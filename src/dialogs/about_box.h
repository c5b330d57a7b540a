#pragma once
// The about box: the two stamp-kind pictures, the product name as a button that
// opens the product page, the version, the copyright line, a button that starts
// an e-mail to the maker and the credit line of the PDF libraries. OK, a click
// on the background or any key closes it.

#include <QDialog>
#include <QString>
#include <QUrl>

class QLabel;
class QPushButton;
class QSettings;
class QToolButton;
class QWidget;

// What the about box shows and opens. The defaults are neutral; a user or a
// packager may set each value in the [about] group of the "Vellox" settings
// (keys englishPage, frenchPage, contact, copyright).
struct AboutSettings
{
    QUrl englishPage;
    QUrl frenchPage;
    QString contact;      // e-mail address
    QString copyright;

    // The defaults, the contributors line in the user's language.
    static AboutSettings defaults();
    // The defaults, replaced by each value found in the settings that is usable:
    // pages must be https addresses with a host, the contact an e-mail address.
    static AboutSettings load();
    static AboutSettings load(QSettings& settings);
};

class WAbout : public QDialog
{
    Q_OBJECT
public:
    // The live about box, or a new one when none exists (each opening after a
    // close builds a fresh window).
    static WAbout* instance();

    explicit WAbout(const AboutSettings& settings = AboutSettings::load(), QWidget* parent = nullptr);

    QPushButton* PushButton2() const { return m_ok; }
    QWidget* Canvas1() const { return m_canvas1; }
    QWidget* Canvas2() const { return m_canvas2; }
    QLabel* Label2() const { return m_copyright; }
    QLabel* Label4() const { return m_credit; }
    QToolButton* BevelButton1() const { return m_mail; }
    QLabel* Label3() const { return m_version; }
    QToolButton* BevelButton2() const { return m_product; }

    // OK: closes the box.
    void PushButton2_Action();
    // The contact button: starts an e-mail to the maker.
    void BevelButton1_Action();
    // The product button: the English product page when the texts are English
    // (the about title reads "About"), the French page otherwise.
    void BevelButton2_Action();

    // The product page for the current language.
    QUrl productPage() const;
    // The "mailto:" link to the contact address with the subject "Vellox <version>".
    QUrl mailUrl() const;
    static QUrl mailUrl(const QString& contact, const QString& subject);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    AboutSettings m_settings;
    QPushButton* m_ok;
    QWidget* m_canvas1;
    QWidget* m_canvas2;
    QLabel* m_copyright;
    QLabel* m_credit;
    QToolButton* m_mail;
    QLabel* m_version;
    QToolButton* m_product;
};
