#include "app/pictures.h"
#include "shared/globals.h"
#include "shared/translation.h"
#include "vellox_test.h"

#include <QImage>
#include <QLocale>
#include <QScopeGuard>

// The stamp-kind pictures: loaded from the resources beside the executable
// and kept once loaded.
class TestPictures : public VelloxTestCase
{
    Q_OBJECT
private slots:
    void picturesFromResources()
    {
        const QImage* block = type1();
        const QImage* round = type2();
        QVERIFY(block && round);
        QVERIFY(!block->isNull() && !round->isNull());
        // Kept: the same picture object comes back.
        QCOMPARE(type1(), block);
        QCOMPARE(type2(), round);
        QVERIFY(block->width() >= 118 && block->height() >= 79);
        QVERIFY(!Globals::FindFile(QStringLiteral("vellox.desktop")).isEmpty());
        QVERIFY(!Globals::FindFile(QStringLiteral("vellox-mime.xml")).isEmpty());
    }

    // The pictures show a stamp with words: the French table names French
    // versions of them, which are there and differ from the English ones.
    void picturesInTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("block stamp") << "type1";
        QTest::newRow("circular stamp") << "type2";
    }
    void picturesInTheUsersLanguage()
    {
        QFETCH(QString, name);
        const QImage english = PictureCache::loadResource(name);
        QVERIFY(Translation::installTables(QLocale(QStringLiteral("fr_FR"))));
        const auto restore = qScopeGuard([] { Translation::removeTables(); });
        const QImage french = PictureCache::loadResource(name);
        QVERIFY(!english.isNull() && !french.isNull());
        QCOMPARE(french.size(), english.size());
        QVERIFY(french != english);
    }

    void missingPictureIsAskedForAgain()
    {
        int loads = 0;
        bool present = false;
        PictureCache cache(QStringLiteral("type2"), [&](const QString& name) {
            ++loads;
            if (!present)
                return QImage();
            QImage image(8, 6, QImage::Format_ARGB32);
            image.fill(Qt::red);
            image.setText(QStringLiteral("name"), name);
            return image;
        });
        QVERIFY(!cache.picture());
        QVERIFY(!cache.picture());
        QCOMPARE(loads, 2);
        present = true;
        const QImage* loaded = cache.picture();
        QVERIFY(loaded);
        QCOMPARE(loaded->text(QStringLiteral("name")), QStringLiteral("type2"));
        QCOMPARE(cache.picture(), loaded);
        QCOMPARE(loads, 3);
        // A name with no resource behind it gives none.
        PictureCache missing(QStringLiteral("no-such-picture-4711"));
        QVERIFY(!missing.picture());
    }
};

VELLOX_TEST(TestPictures)
#include "test_pictures.moc"
