#include "platform/file_io.h"
#include "platform/write_test.h"
#include "file_size_limit.h"
#include "desktop_test_case.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <unistd.h>

using vellox_test::readFile;
using vellox_test::writeFile;

namespace {

QStringList allEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
}  // namespace

class TestFileIo : public DesktopTestCase
{
    Q_OBJECT
private slots:
    // The test proves the folder writable with a file of its own and leaves
    // the folder as it found it, a file called like the old test file included.
    void writeTestLeavesFolderUntouched()
    {
        const QString userFile = tempPath(QStringLiteral("NG_test_file.pdf"));
        QVERIFY(writeFile(userFile, "%PDF-1.4 the user's own file"));
        const QStringList before = allEntries(tempDir());

        QVERIFY(!WriteTest::probe(tempDir()));
        QVERIFY(WriteTest::folderIsWritable(tempDir()));

        QCOMPARE(allEntries(tempDir()), before);
        QCOMPARE(readFile(userFile), QByteArray("%PDF-1.4 the user's own file"));
        QCOMPARE(desk.calls.size(), 0);
    }

    void writeTestReportsFailure_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("missing folder") << QStringLiteral("missing/below") << QList<int>{ENOENT};
        QTest::newRow("a file, not a folder") << QStringLiteral("plain.txt") << QList<int>{ENOTDIR};
        QTest::newRow("read-only folder") << QString() << QList<int>{EACCES, EROFS, EPERM};
    }
    void writeTestReportsFailure()
    {
        QFETCH(QString, folder);
        QFETCH(QList<int>, codes);
        QVERIFY(writeFile(tempPath(QStringLiteral("plain.txt")), "x"));
        if (folder.isEmpty()) {
            folder = vellox_test::unwritableFolder(tempDir());
            if (folder.isEmpty())
                QSKIP("no folder refuses new files here");
        } else {
            folder = tempPath(folder);
        }
        // The words before the number, as the application gives them.
        IoError::setWords([] { return QStringLiteral("Error : "); });
        desk.expect(ScriptedDesktop::Message);
        QVERIFY(!WriteTest::folderIsWritable(folder));
        const QString text = desk.texts(QStringLiteral("message")).value(0);
        const QRegularExpression form(QStringLiteral("^Error : (\\d+) (.+)$"));
        const QRegularExpressionMatch m = form.match(text);
        QVERIFY2(m.hasMatch(), qPrintable(text));
        QVERIFY2(codes.contains(m.captured(1).toInt()), qPrintable(text));
        QCOMPARE(m.captured(2), IoError::fromErrno(m.captured(1).toInt()).message);
    }

    void atomicWriteReplacesWholeFile()
    {
        const QString path = tempPath(QStringLiteral("prefs"));
        QVERIFY(writeFile(path, "old content that is longer than the new one\n"));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        QVERIFY(!writeFileAtomically(path, "new\n"));
        QCOMPARE(readFile(path), QByteArray("new\n"));
        QCOMPARE(QFile::permissions(path) & 0xF0FF,  // owner, group and others
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        QCOMPARE(allEntries(tempDir()), QStringList{QStringLiteral("prefs")});

        // A link is followed: the file it points at gets the new text.
        QVERIFY(QFile::link(path, tempPath(QStringLiteral("link"))));
        QVERIFY(!writeFileAtomically(tempPath(QStringLiteral("link")), "through the link\n"));
        QCOMPARE(readFile(path), QByteArray("through the link\n"));
        QVERIFY(QFileInfo(tempPath(QStringLiteral("link"))).isSymLink());

        // A name as long as the file system allows (the temporary file must fit too).
        const QString longest = QString(125, QChar(0xE9)) + QStringLiteral("x.vlx");
        QCOMPARE(QFile::encodeName(longest).size(), 255);
        QVERIFY(!writeFileAtomically(tempPath(longest), "long\n"));
        QCOMPARE(readFile(tempPath(longest)), QByteArray("long\n"));
    }

    // A write that fails half-way leaves the previous file whole and no
    // temporary file behind.
    void atomicWriteFailureKeepsPreviousFile()
    {
        const QString path = tempPath(QStringLiteral("prefs"));
        QVERIFY(writeFile(path, "previous\n"));
        std::optional<IoError> error;
        {
            FileSizeLimit limit(16);
            error = writeFileAtomically(path, QByteArray(4096, 'x'));
        }
        QVERIFY(error);
        QCOMPARE(error->code, EFBIG);
        QCOMPARE(readFile(path), QByteArray("previous\n"));
        QCOMPARE(allEntries(tempDir()), QStringList{QStringLiteral("prefs")});

        // A folder in the way: the error is the system's, nothing changes.
        QDir().mkpath(tempPath(QStringLiteral("taken")));
        error = writeFileAtomically(tempPath(QStringLiteral("taken")), "x");
        QVERIFY(error);
        QCOMPARE(error->code, EISDIR);
        QVERIFY(QFileInfo(tempPath(QStringLiteral("taken"))).isDir());
        QCOMPARE(allEntries(tempDir()).size(), 2);
    }

    // Renaming without replacing never takes a name that is in use, not even
    // a dangling link's; renaming with replacing swaps the file in one step.
    // The same holds by path and inside a held folder, and on a file system
    // that renames only by replacing (FAT), where the name is taken by a
    // placeholder first: a failed rename leaves no placeholder behind.
    void renames_data()
    {
        QTest::addColumn<QString>("there");  // what holds the new name: "", "file", "dangling link", "folder"
        QTest::addColumn<bool>("replacing");
        QTest::addColumn<int>("code");       // 0: renamed
        QTest::addColumn<bool>("fat");
        QTest::addColumn<bool>("held");
        for (const bool fat : {false, true}) {
            for (const bool held : {false, true}) {
                const QString way = QLatin1String(held ? ", held folder" : "") + QLatin1String(fat ? ", FAT" : "");
                const auto row = [&way](const char* name) -> QTestData& { return QTest::newRow(qPrintable(name + way)); };
                row("free name") << "" << false << 0 << fat << held;
                row("taken by a file") << "file" << false << EEXIST << fat << held;
                row("taken by a dangling link") << "dangling link" << false << EEXIST << fat << held;
                row("taken by a folder") << "folder" << false << EEXIST << fat << held;
                row("source gone") << "no source" << false << ENOENT << fat << held;
                row("replacing a file") << "file" << true << 0 << fat << held;
                row("new file, no name taken") << "" << true << 0 << fat << held;
            }
        }
    }
    void renames()
    {
        QFETCH(QString, there);
        QFETCH(bool, replacing);
        QFETCH(int, code);
        QFETCH(bool, fat);
        QFETCH(bool, held);
        const QString folder = tempPath(QStringLiteral("dest"));
        QVERIFY(QDir().mkpath(folder));
        const QString from = folder + QStringLiteral("/new.pdf");
        const QString to = folder + QStringLiteral("/Piece 1.pdf");
        QVERIFY(!createNewFile(from));
        QCOMPARE(createNewFile(from)->code, EEXIST);  // never opens what is there
        QVERIFY(writeFile(from, "new"));
        if (there == QLatin1String("no source"))
            QVERIFY(QFile::remove(from));
        if (there == QLatin1String("file"))
            QVERIFY(writeFile(to, "older"));
        else if (there == QLatin1String("dangling link"))
            QVERIFY(QFile::link(tempPath(QStringLiteral("gone.pdf")), to));
        else if (there == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(to));

        const QStringList before = allEntries(folder);

        renameOnlyByReplacing = fat;
        HeldFolder dest;
        QVERIFY(!dest.open(folder));
        const QString fromName = QFileInfo(from).fileName();
        const QString toName = QFileInfo(to).fileName();
        const std::optional<IoError> error =
            held ? (replacing ? dest.renameReplacing(fromName, toName) : dest.renameWithoutReplacing(fromName, toName))
                 : (replacing ? renameReplacing(from, to) : renameWithoutReplacing(from, to));
        renameOnlyByReplacing = false;
        QCOMPARE(error ? error->code : 0, code);
        if (there == QLatin1String("no source")) {
            QCOMPARE(allEntries(folder), before);  // no placeholder left
        } else if (code == 0) {
            QVERIFY(!QFileInfo::exists(from));
            QCOMPARE(readFile(to), QByteArray("new"));
            QCOMPARE(allEntries(folder), QStringList{toName});
        } else {
            QCOMPARE(allEntries(folder), before);
            QCOMPARE(readFile(from), QByteArray("new"));
            if (there == QLatin1String("file"))
                QCOMPARE(readFile(to), QByteArray("older"));
            QVERIFY(QFileInfo(to).isSymLink() || QFileInfo(to).isDir() || QFileInfo(to).isFile());
        }
    }

    // A held folder stays the folder that was opened: moved, or replaced by
    // a link to another folder, it still takes every file made, renamed and
    // removed in it, and it knows that its path no longer leads to it.
    void heldFolderStaysWhereItWas_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("moved") << false;
        QTest::newRow("moved, a link in its place") << true;
    }
    void heldFolderStaysWhereItWas()
    {
        QFETCH(bool, link);
        const QString path = tempPath(QStringLiteral("Exhibits"));
        const QString moved = tempPath(QStringLiteral("Exhibits, moved"));
        const QString other = tempPath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(path) && QDir().mkpath(other));
        HeldFolder folder;
        QVERIFY(!folder.open(path));
        QVERIFY(folder.stillAtPath());
        QCOMPARE(folder.filePath(QStringLiteral("a.pdf")), path + QStringLiteral("/a.pdf"));

        QVERIFY(QDir().rename(path, moved));
        if (link)
            QVERIFY(QFile::link(other, path));
        QVERIFY(!folder.stillAtPath());
        int fd = -1;
        QVERIFY(!folder.createFile(QStringLiteral(".work"), &fd));
        QVERIFY(::write(fd, "new", 3) == 3);
        ::close(fd);
        QCOMPARE(folder.createFile(QStringLiteral(".work"), &fd)->code, EEXIST);
        QVERIFY(!folder.renameWithoutReplacing(QStringLiteral(".work"), QStringLiteral("a.pdf")));
        QVERIFY(folder.holds(QStringLiteral("a.pdf")));
        QVERIFY(!folder.makeFolder(QStringLiteral("Pieces")));
        QVERIFY(folder.holdsFolder(QStringLiteral("Pieces")));
        QCOMPARE(allEntries(moved), (QStringList{"Pieces", "a.pdf"}));
        QCOMPARE(readFile(moved + QStringLiteral("/a.pdf")), QByteArray("new"));
        QCOMPARE(allEntries(other), QStringList());
        folder.remove(QStringLiteral("a.pdf"));
        folder.removeFolder(QStringLiteral("Pieces"));
        QCOMPARE(allEntries(moved), QStringList());
    }

    void lineReader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("CRLF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("empty lines kept") << QByteArray("\n\nc\n") << QStringList{"", "", "c"};
        QTest::newRow("last line without end") << QByteArray("a\nb") << QStringList{"a", "b"};
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "a\n") << QStringList{"a"};
        QTest::newRow("UTF-8") << QByteArray("Pi\xC3\xA8" "ce \xE2\x82\xAC\n") << QStringList{QString::fromUtf8("Pièce €")};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("NUL bytes") << QByteArray("a\0b\n", 4) << QStringList{QString::fromLatin1("a\0b", 3)};
    }
    void lineReader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        const QString path = tempPath(QStringLiteral("lines.txt"));
        QVERIFY(writeFile(path, bytes));
        TextLineReader reader;
        QVERIFY(!reader.open(path));
        QStringList got;
        while (!reader.atEnd())
            got << reader.readLine();
        QCOMPARE(got, lines);
        QCOMPARE(reader.readLine(), QString());  // past the end: empty lines
        QVERIFY(!reader.error());
    }

    // A line of several megabytes is cut to the cap (never inside a UTF-8
    // sequence) and the next line is read whole.
    void lineReaderLongLine()
    {
        const QString path = tempPath(QStringLiteral("long.txt"));
        QByteArray bytes = QByteArray("ab") + QByteArray(3 * 1024 * 1024, 'x');
        bytes[9] = '\xC3';  // "é" across the cap at 10 bytes
        bytes[10] = '\xA9';
        bytes += "\r\nnext\n";
        QVERIFY(writeFile(path, bytes));
        TextLineReader reader(10);
        QVERIFY(!reader.open(path));
        QCOMPARE(reader.readLine(), QStringLiteral("abxxxxxxx"));
        QCOMPARE(reader.readLine(), QStringLiteral("next"));
        QVERIFY(reader.atEnd());
    }

    void lineReaderRefusesFolder()
    {
        TextLineReader reader;
        const std::optional<IoError> error = reader.open(tempDir());
        QVERIFY(error);
        QCOMPARE(error->code, EISDIR);
        QVERIFY(reader.atEnd());
        QCOMPARE(reader.readLine(), QString());
        QVERIFY(reader.open(tempPath(QStringLiteral("missing"))));
    }

    // The time a file was made, read from its open descriptor (whatever now
    // stands at its name); none for a descriptor that is not open.
    void creationTimeOfAnOpenFile()
    {
        QFile file(tempPath(QStringLiteral("a.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QDateTime t = fileCreationTime(file.handle());
        QVERIFY(t.isValid());
        QVERIFY(qAbs(t.secsTo(QDateTime::currentDateTime())) < 60);
        QVERIFY(!fileCreationTime(-1).isValid());
    }
};

VELLOX_TEST(TestFileIo)
#include "test_file_io.moc"
