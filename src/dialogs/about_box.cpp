/*
 * Builds the about dialog and the settings behind it. AboutSettings::load starts from the defaults
 * and replaces each one only when the value stored in the [about] group passes a check. The dialog
 * copies those settings when it is built, so a later change to the file shows only in a box opened
 * afterwards. The two tool buttons turn the settings into a mailto link or a product page and hand
 * it to the desktop. The OK button, Return and Enter accept the box; a click on the background and
 * most other keys reject it.
 */
#include "dialogs/about_box.h"

#include "app/app.h"
#include "app/pictures.h"
#include "shared/translation.h"
#include "dialogs/window_frame.h"
#include "platform/desktop.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QToolButton>

namespace {

// Draws a whole picture stretched over the whole canvas; nothing when the
// picture is missing.
class PictureCanvas : public QWidget
{
public:
    PictureCanvas(const QImage* (*picture)(), QWidget* parent) : QWidget(parent), m_picture(picture)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        // The canvas passes clicks through so they reach the dialog's mousePressEvent, which
        // closes the box.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The picture function is called again on every paint, so the canvas always draws what
        // that function returns at that moment.
        const QImage* image = m_picture();
        if (!image)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The whole image fills the widget without keeping its aspect ratio, so any image is drawn
        // at 118 by 79 in the canvases below.
        p.drawImage(QRectF(rect()), *image, QRectF(image->rect()));
    }

private:
    const QImage* (*m_picture)();
};

QLabel* label(const QString& name, const QString& text, const QRect& frame, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(frame);
    return l;
}

bool usablePage(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

bool usableAddress(const QString& address)
{
    // The address needs exactly one "@" with text on both sides and no whitespace. "a@b" passes,
    // while "a@b@c" and "a b@c" fail. A dot in the domain is not required.
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+$"));
    return pattern.match(address).hasMatch();
}
}  // namespace

AboutSettings AboutSettings::defaults()
{
    return {QUrl(QStringLiteral("https://vellox.example/en/")),
            QUrl(QStringLiteral("https://vellox.example/fr/")),
            QStringLiteral("contact@vellox.example"),
            QCoreApplication::translate("About", "© The Vellox contributors")};
}

AboutSettings AboutSettings::load()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vellox"), QStringLiteral("Vellox"));
    return load(settings);
}

AboutSettings AboutSettings::load(QSettings& settings)
{
    // Because the result starts from the defaults, a key that is missing or fails its check leaves
    // the default in place.
    AboutSettings out = defaults();
    settings.beginGroup(QStringLiteral("about"));
    // A missing key reads as an empty string, which gives an empty URL that usablePage rejects. In
    // strict mode, malformed text gives an invalid URL.
    const QUrl english(settings.value(QStringLiteral("englishPage")).toString().trimmed(), QUrl::StrictMode);
    if (usablePage(english))
        out.englishPage = english;
    const QUrl french(settings.value(QStringLiteral("frenchPage")).toString().trimmed(), QUrl::StrictMode);
    if (usablePage(french))
        out.frenchPage = french;
    const QString contact = settings.value(QStringLiteral("contact")).toString().trimmed();
    if (usableAddress(contact))
        out.contact = contact;
    const QString copyright = settings.value(QStringLiteral("copyright")).toString().trimmed();
    if (!copyright.isEmpty())
        out.copyright = copyright;
    // This returns the caller's QSettings to the group it was in before.
    settings.endGroup();
    return out;
}

WAbout* WAbout::instance()
{
    return window_frame::liveWindow<WAbout>();
}

WAbout::WAbout(const AboutSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_settings(settings)
{
    setObjectName(QStringLiteral("WAbout"));
    // Closing the box destroys it, so pointers to it or its children are not valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Translation::dc_About());
    // The size is fixed because every child below is placed at absolute coordinates inside 412 by
    // 229.
    setFixedSize(412, 229);
    setModal(true);

    m_canvas1 = new PictureCanvas(&type1, this);
    m_canvas1->setObjectName(QStringLiteral("Canvas1"));
    m_canvas1->setGeometry(20, 0, 118, 79);
    m_canvas2 = new PictureCanvas(&type2, this);
    m_canvas2->setObjectName(QStringLiteral("Canvas2"));
    m_canvas2->setGeometry(274, 0, 118, 79);

    m_product = new QToolButton(this);
    m_product->setObjectName(QStringLiteral("BevelButton2"));
    m_product->setText(QStringLiteral("Vellox"));
    QFont big = m_product->font();
    big.setPointSize(18);
    m_product->setFont(big);
    m_product->setGeometry(150, 22, 112, 26);
    m_product->setFocusPolicy(Qt::StrongFocus);
    connect(m_product, &QToolButton::clicked, this, &WAbout::BevelButton2_Action);

    m_version = label(QStringLiteral("Label3"), QStringLiteral("Version ") + App::ShortVersion(),
                      QRect(143, 59, 126, 20), this);
    m_copyright = label(QStringLiteral("Label2"), m_settings.copyright, QRect(20, 91, 372, 20), this);

    m_mail = new QToolButton(this);
    m_mail->setObjectName(QStringLiteral("BevelButton1"));
    m_mail->setText(m_settings.contact);
    m_mail->setGeometry(115, 123, 181, 22);
    m_mail->setFocusPolicy(Qt::StrongFocus);
    connect(m_mail, &QToolButton::clicked, this, &WAbout::BevelButton1_Action);

    m_credit = label(QStringLiteral("Label4"), Translation::dc_MBS_PDF(), QRect(40, 157, 332, 20), this);

    m_ok = new QPushButton(Translation::dc_OK(), this);
    m_ok->setObjectName(QStringLiteral("PushButton2"));
    m_ok->setGeometry(163, 189, 86, 20);
    // Return and Enter, which keyPressEvent forwards to QDialog, press this button.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &WAbout::PushButton2_Action);

    // Tab moves from OK to the contact button and then to the product button, and focus starts on
    // OK.
    setTabOrder(m_ok, m_mail);
    setTabOrder(m_mail, m_product);
    m_ok->setFocus();
}

void WAbout::PushButton2_Action()
{
    accept();
}

QUrl WAbout::mailUrl(const QString& contact, const QString& subject)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // The address as it stands: characters such as "?", "#" or "%" are encoded
    // in the link instead of being read as its delimiters.
    url.setPath(contact, QUrl::DecodedMode);
    // The subject is fully percent-encoded first, so a space becomes "%20" and an "&" cannot start
    // a second field. Strict mode then keeps that encoding as it is.
    url.setQuery(QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject)),
                 QUrl::StrictMode);
    return url;
}

QUrl WAbout::mailUrl() const
{
    return mailUrl(m_settings.contact, QStringLiteral("Vellox ") + App::ShortVersion());
}

QUrl WAbout::productPage() const
{
    // Any title other than exactly "About", including one that differs only in case, selects the
    // French page.
    return Translation::dc_About() == QLatin1String("About") ? m_settings.englishPage : m_settings.frenchPage;
}

void WAbout::BevelButton1_Action()
{
    Desktop::instance().openUrl(mailUrl());
}

void WAbout::BevelButton2_Action()
{
    Desktop::instance().openUrl(productPage());
}

void WAbout::mousePressEvent(QMouseEvent* e)
{
    // A click on the background (or a label or picture) closes the box.
    e->ignore();
    reject();
}

void WAbout::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        QDialog::keyPressEvent(e);  // the default button, OK
        return;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
        QDialog::keyPressEvent(e);  // a modifier alone is not a key press of its own
        return;
    // Escape, letters, arrows and every other key not listed above close the box as a rejection.
    default:
        e->ignore();
        reject();
    }
}
