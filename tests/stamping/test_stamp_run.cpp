// The stamping run without any window: settings in, the stamped file and what
// the window would show out (next number, pieces line, expanded page list),
// the stamped pages read back with poppler.

#include "vellox_test.h"

#include "file_size_limit.h"
#include "hostile_pdfs.h"
#include "pdf/pdf_engine.h"
#include "shared/translation.h"
#include "stamping/stamp_run.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

// The words of a page as poppler reads them, the page's own text "Body <n>"
// left out: what the block stamp shows on it.
QString stampOn(const QString& pdf, int page)
{
    QStringList ws = vellox_test::pdfText(pdf, page).split(QRegularExpression(QStringLiteral("\\s+")),
                                                           Qt::SkipEmptyParts);
    const qsizetype body = ws.indexOf(QStringLiteral("Body"));
    if (body >= 0)
        ws.remove(body, std::min<qsizetype>(2, ws.size() - body));
    return ws.join(QLatin1Char(' '));
}

// A PDF whose pages have the sizes given (in points), page n showing "Body n".
bool pagesOfSizes(const QString& path, const QList<QSizeF>& sizes)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF());
    QPainter painter;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        writer.setPageSize(QPageSize(sizes.at(i), QPageSize::Point, QString(), QPageSize::ExactMatch));
        if (i == 0 ? !painter.begin(&writer) : !writer.newPage())
            return false;
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 5));
        painter.drawText(QPointF(2, 10), QStringLiteral("Body %1").arg(i + 1));
    }
    return painter.end();
}

}  // namespace

class TestStampRun : public VelloxTestCase
{
    Q_OBJECT

    QString out;

    QString source(const QString& name, int pages)
    {
        const QString path = tempPath(QStringLiteral("in/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!QFileInfo::exists(path))
            vellox_test::makeSamplePdf(path, pages, QStringLiteral("Body"));
        return path;
    }

    // The settings of a window that shows the defaults, with a destination.
    stamping::RunSettings settings(const QString& number)
    {
        stamping::RunSettings s;
        for (size_t i = 0; i < 7; ++i)
            s.fields.size[i] = stamping::kDefaultSizes[i];
        s.setNumber(number);
        s.dest_folder = out;
        s.composedName = QStringLiteral("Piece #x - #f");
        s.separName = QStringLiteral(" - ");
        s.fl_display_stampedPDF = false;
        return s;
    }

    QStringList outputs() const
    {
        return QDir(out).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

private slots:
    void init()
    {
        VelloxTestCase::init();
        out = tempPath(QStringLiteral("out"));
        QDir().mkpath(out);
    }

    // The stamp's words must show whole on every page it names, as readers
    // show the page. A page smaller than the stamp (a figure of 51 x 16
    // points, a label of 120 x 40), or a stamp moved past the page's edge,
    // refuses the file: one message names the file, the pages with their
    // sizes and the stamp's size, and nothing is written. Only the frame
    // or the number's circle past the edge, the words within, is stamped
    // with a note naming those pages.
    void stampOnEveryPage_data()
    {
        QTest::addColumn<QList<QSizeF>>("pages");
        QTest::addColumn<int64_t>("kind");
        QTest::addColumn<int64_t>("offset");  // delta_Y
        QTest::addColumn<QList<int64_t>>("refused");
        QTest::addColumn<QString>("named");  // the pages as the message names them
        QTest::addColumn<QList<int64_t>>("pastEdge");
        const QList<QSizeF> figure{QSizeF(595, 842), QSizeF(51, 16), QSizeF(842, 595)};
        const QList<QSizeF> label{QSizeF(120, 40), QSizeF(120, 40), QSizeF(595, 842)};
        const QList<QSizeF> plain{QSizeF(595, 842), QSizeF(842, 595)};
        QTest::newRow("block stamp on a figure") << figure << int64_t(1) << int64_t(0) << QList<int64_t>{2}
                                                 << "page 2 (51 \u00d7 16 pt)" << QList<int64_t>{};
        QTest::newRow("circular stamp on a figure") << figure << int64_t(2) << int64_t(0) << QList<int64_t>{2}
                                                    << "page 2 (51 \u00d7 16 pt)" << QList<int64_t>{};
        QTest::newRow("block stamp on labels") << label << int64_t(1) << int64_t(0) << QList<int64_t>{1, 2}
                                               << "pages 1, 2 (120 \u00d7 40 pt)" << QList<int64_t>{};
        QTest::newRow("block stamp moved above the top")
            << figure << int64_t(1) << int64_t(-60) << QList<int64_t>{1, 2, 3}
            << "pages 1 (595 \u00d7 842 pt); 2 (51 \u00d7 16 pt); 3 (842 \u00d7 595 pt)" << QList<int64_t>{};
        QTest::newRow("block stamp's words past the top") << plain << int64_t(1) << int64_t(-45)
                                                          << QList<int64_t>{1, 2}
                                                          << "pages 1 (595 \u00d7 842 pt); 2 (842 \u00d7 595 pt)"
                                                          << QList<int64_t>{};
        QTest::newRow("block stamp's frame past the top, words within")
            << plain << int64_t(1) << int64_t(-30) << QList<int64_t>{} << "" << QList<int64_t>{1, 2};
        QTest::newRow("circular stamp's circle past the top, words within")
            << plain << int64_t(2) << int64_t(-27) << QList<int64_t>{} << "" << QList<int64_t>{1, 2};
        QTest::newRow("stamp within the pages") << plain << int64_t(1) << int64_t(0) << QList<int64_t>{} << ""
                                                << QList<int64_t>{};
    }
    void stampOnEveryPage()
    {
        QFETCH(QList<QSizeF>, pages);
        QFETCH(int64_t, kind);
        QFETCH(int64_t, offset);
        QFETCH(QList<int64_t>, refused);
        QFETCH(QString, named);
        QFETCH(QList<int64_t>, pastEdge);
        const QString src = tempPath(QStringLiteral("in/figures.pdf"));
        QDir().mkpath(QFileInfo(src).absolutePath());
        QVERIFY(pagesOfSizes(src, pages));
        const QByteArray before = vellox_test::readFile(src);
        stamping::RunSettings s = settings(QStringLiteral("7"));
        s.fields.text[1] = QStringLiteral("Cabinet");
        s.fl_allPages = true;
        s.fl_withFrame = true;
        s.type_Plomek = kind;
        s.delta_Y = offset;
        if (!refused.isEmpty())
            desk.expect(ScriptedDesktop::Message);
        const stamping::RunResult r = stamping::stampFile(s, src);
        QCOMPARE(desk.unexpected, QStringList());
        QCOMPARE(vellox_test::readFile(src), before);
        if (!refused.isEmpty()) {
            QVERIFY(!r.stamped);
            QCOMPARE(r.pagesStampOff, refused);
            QCOMPARE(outputs(), QStringList());
            QVERIFY(!r.nextNumber);
            QCOMPARE(desk.texts("message"), QStringList{r.failure});
            const QRegularExpression told(
                QStringLiteral("^The stamp \\(\\d+(\\.\\d)? \u00d7 \\d+(\\.\\d)? pt\\) does not fit on %1 of "
                               "\"figures\\.pdf\": its text would run past the edge of (the page|these pages) and not "
                               "show whole\\. Make the stamp smaller or move it \\(position, offset\\)\\. The file "
                               "was not stamped and nothing was written\\.$")
                    .arg(QRegularExpression::escape(named)));
            QVERIFY2(told.match(r.failure).hasMatch(), qPrintable(r.failure));
            return;
        }
        QVERIFY(r.stamped);
        QCOMPARE(r.pagesTooSmall, pastEdge);
        QStringList notePages;
        for (const int64_t page : pastEdge)
            notePages << QString::number(page);
        QCOMPARE(r.note, pastEdge.isEmpty() ? QString()
                         : pastEdge.size() == 1 ? QStringLiteral("The stamp runs past the edge of page %1.").arg(notePages.first())
                                                : QStringLiteral("The stamp runs past the edge of pages %1.")
                                                      .arg(notePages.join(QStringLiteral(", "))));
        // Poppler reads every page's own text and the stamp's words (the
        // circular stamp's line along the rim letter by letter, in the order
        // it finds them).
        const QString made = QDir(out).filePath(r.file.outName);
        QCOMPARE(vellox_test::pdfPageCount(made), int(pages.size()));
        for (int page = 1; page <= pages.size(); ++page) {
            const QString text = vellox_test::pdfText(made, page);
            bool rim = true;
            for (const QChar letter : QStringLiteral("Cabinet"))
                rim = rim && text.contains(letter);
            QVERIFY2(text.contains(QStringLiteral("Body %1").arg(page))
                         && QRegularExpression(QStringLiteral("\\b7\\b")).match(text).hasMatch()
                         && (kind == 1 ? text.contains(QStringLiteral("Cabinet")) : rim),
                     qPrintable(text));
        }
    }

    // A run stamps the chosen pages with their numbers and hands back what
    // the window shows: the next number, the pieces line, the page list as
    // expanded.
    void stamps_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("choice");    // "first", "all", "all+", or a page list
        QTest::addColumn<int64_t>("option");    // option_Inc
        QTest::addColumn<QString>("made");
        QTest::addColumn<QStringList>("stamps");  // page by page
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("shownList");
        QTest::newRow("first page") << "12" << "first" << int64_t(0) << "Piece 12 - doc.pdf"
                                    << QStringList{"12", "", ""} << "13" << "";
        QTest::newRow("all pages, one number") << "7" << "all" << int64_t(0) << "Piece 7 - doc.pdf"
                                               << QStringList{"7", "7", "7"} << "8" << "";
        QTest::newRow("all pages counting") << "7" << "all+" << int64_t(0) << "Piece 7 to 9 - doc.pdf"
                                            << QStringList{"7", "8", "9"} << "10" << "";
        QTest::newRow("composed, automatic") << "2.a" << "all+" << int64_t(1) << "Piece 2 - doc.pdf"
                                             << QStringList{"2.a", "2.b", "2.c"} << "3.a" << "";
        QTest::newRow("page list out of order") << "4" << "3-2" << int64_t(0) << "Piece 4 to 5 - doc.pdf"
                                                << QStringList{"", "4", "5"} << "6" << "3-2";
    }
    void stamps()
    {
        QFETCH(QString, number);
        QFETCH(QString, choice);
        QFETCH(int64_t, option);
        QFETCH(QString, made);
        QFETCH(QStringList, stamps);
        QFETCH(QString, next);
        QFETCH(QString, shownList);
        const QString src = source(QStringLiteral("doc.pdf"), 3);
        stamping::RunSettings s = settings(number);
        s.option_Inc = option;
        // One field per fact: the page loop, the range name and the next
        // number all read these two.
        s.fl_allPages = choice.startsWith(QStringLiteral("all"));
        s.fl_Increment = choice == QStringLiteral("all+");
        s.pageListOn = !s.fl_allPages && choice != QStringLiteral("first");
        if (s.pageListOn)
            s.pageList = choice;

        const stamping::RunResult r = stamping::stampFile(s, src);
        QVERIFY(r.stamped);
        QVERIFY(desk.calls.isEmpty());
        QCOMPARE(outputs(), QStringList{made});
        QCOMPARE(r.file.outName, made);
        QCOMPARE(r.file.outFile, out + QLatin1Char('/') + made);
        for (int page = 1; page <= 3; ++page)
            QCOMPARE(stampOn(r.file.outFile, page), stamps.at(page - 1));
        QCOMPARE(r.nextNumber.value_or(QString()), next);
        QCOMPARE(r.piecesLine, made.chopped(4));
        QCOMPARE(r.pageListShown.value_or(QString()), shownList);
        QCOMPARE(r.fl_toDecompose, std::optional<bool>(false));
        QVERIFY(r.stampHeight && *r.stampHeight > 0);
    }

    // Without "#f" in the name rule, the pieces line names the source too;
    // without a number, no next number is proposed.
    void piecesLineAndNoNumber()
    {
        stamping::RunSettings s = settings(QString());
        s.fields.text[1] = QStringLiteral("Line");
        s.composedName = QStringLiteral("Exhibit #x");
        const stamping::RunResult r = stamping::stampFile(s, source(QStringLiteral("deed.pdf"), 1));
        QVERIFY(r.stamped);
        QCOMPARE(r.file.outName, QStringLiteral("Exhibit .pdf"));
        QCOMPARE(r.piecesLine, QStringLiteral("Exhibit  deed"));
        QVERIFY(!r.nextNumber);
    }

    // A split run writes the whole file and one file per piece.
    void split()
    {
        stamping::RunSettings s = settings(QStringLiteral("12"));
        s.pageListOn = true;
        s.pageList = QStringLiteral("1-3#d");
        const stamping::RunResult r = stamping::stampFile(s, source(QStringLiteral("four.pdf"), 4));
        QVERIFY(r.stamped);
        QCOMPARE(r.pageListShown.value_or(QString()), QStringLiteral("1-3"));
        QCOMPARE(r.fl_toDecompose, std::optional<bool>(true));
        QCOMPARE(r.file.numbers, (QStringList{"12", "13"}));
        const QStringList made = outputs();
        QCOMPARE(made.size(), 2);
        const QString folder = made.at(made.at(0).startsWith(QStringLiteral("Pieces ")) ? 0 : 1);
        const QDir pieces(out + QLatin1Char('/') + folder);
        QCOMPARE(pieces.entryList(QDir::Files, QDir::Name), (QStringList{"Piece 12.pdf", "Piece 13.pdf"}));
        QCOMPARE(vellox_test::pdfPageCount(pieces.filePath(QStringLiteral("Piece 13.pdf"))), 2);
        QCOMPARE(stampOn(pieces.filePath(QStringLiteral("Piece 13.pdf")), 1), QStringLiteral("13"));
    }

    // The pieces are made from the file the run wrote, through its own open
    // file, and kept only beside it: the stamped file replaced under its
    // name while the pieces are written (the first write is the stamped
    // file's, the second the first piece's), or its folder moved, replaced
    // by a link to another folder or removed meanwhile, the split keeps no
    // piece anywhere and opens none, the file is not reported as made, and
    // the user is told once, naming the folder and the stamped file; the
    // other file is left as it is.
    void splitFromItsOwnFile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("the stamped file replaced") << "file";
        QTest::newRow("the folder moved") << "moved";
        QTest::newRow("the folder replaced by a link") << "link";
        QTest::newRow("the folder removed") << "removed";
    }
    void splitFromItsOwnFile()
    {
        QFETCH(QString, change);
        const QString stamped = QStringLiteral("Piece 12 - four.pdf");
        const QString moved = tempPath(QStringLiteral("moved"));
        const QString elsewhere = tempPath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        const QString other = elsewhere + QLatin1Char('/') + stamped;
        QVERIFY(vellox_test::makeSamplePdf(other, 4, QStringLiteral("Other")));
        int writes = 0;
        PdfEngine::beforeWriting = [&] {
            if (++writes != 2)
                return;
            if (change == QLatin1String("file")) {
                QFile::copy(other, out + QStringLiteral("/other.pdf"));
                std::rename(QFile::encodeName(out + QStringLiteral("/other.pdf")).constData(),
                            QFile::encodeName(out + QLatin1Char('/') + stamped).constData());
            } else if (change == QLatin1String("removed")) {
                QDir(out).removeRecursively();
            } else {
                QDir().rename(out, moved);
                if (change == QLatin1String("link"))
                    QFile::link(elsewhere, out);
            }
        };
        stamping::RunSettings s = settings(QStringLiteral("12"));
        s.fl_display_stampedPDF = true;
        s.pageListOn = true;
        s.pageList = QStringLiteral("1-3#d");
        desk.expect(ScriptedDesktop::Message);
        const stamping::RunResult r = stamping::stampFile(s, source(QStringLiteral("four.pdf"), 4));
        PdfEngine::beforeWriting = nullptr;
        QVERIFY(!r.stamped);
        QVERIFY(r.gone);
        QVERIFY(!r.nextNumber);
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{stamped});
        QCOMPARE(vellox_test::pdfText(other, 1).simplified(), QStringLiteral("Other 1"));

        if (change == QLatin1String("file")) {
            QCOMPARE(desk.count(QStringLiteral("openFile")), 0);
            QCOMPARE(outputs(), QStringList{stamped});
            QCOMPARE(vellox_test::pdfText(out + QLatin1Char('/') + stamped, 1).simplified(), QStringLiteral("Other 1"));
            QCOMPARE(desk.texts("message"),
                     QStringList{QStringLiteral("The stamped file \"Piece 12 - four.pdf\" was moved or removed from the "
                                                "destination folder \"%1\" while it was being split into pieces. No "
                                                "piece was kept.")
                                     .arg(QDir::toNativeSeparators(out))});
            return;
        }
        const QString kept = change == QLatin1String("removed") ? out : moved;
        QCOMPARE(QDir(kept).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 change == QLatin1String("removed") ? QStringList() : QStringList{stamped});
        QCOMPARE(desk.count(QStringLiteral("openFile")), 0);
        const QString expected =
            change == QLatin1String("removed")
                ? QStringLiteral("The destination folder \"%1\" was removed while the stamped file \"Piece 12 - "
                                 "four.pdf\" was being split into pieces. The stamped file and its pieces were "
                                 "removed with it.")
                : QStringLiteral("The destination folder \"%1\" was moved or replaced while the stamped file "
                                 "\"Piece 12 - four.pdf\" was being split into pieces. No piece was kept; the "
                                 "stamped file is in the folder where it was moved.");
        QCOMPARE(desk.texts("message"), QStringList{expected.arg(QDir::toNativeSeparators(out))});
    }

    // A file removed from the destination folder, alone or with its folder,
    // after it took its name (here while it is being opened for the user)
    // is not reported as made: no next number, no line for the list of
    // pieces, and the user is told it is no longer there.
    void fileGoneBeforeTheRunEnds_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("the file removed") << false;
        QTest::newRow("the folder removed") << true;
    }
    void fileGoneBeforeTheRunEnds()
    {
        QFETCH(bool, folder);
        struct Viewer : ScriptedDesktop {
            std::function<void()> onOpen;
            bool openFile(const QString& path) override
            {
                onOpen();
                return ScriptedDesktop::openFile(path);
            }
        } viewer;
        viewer.onOpen = [&] {
            if (folder)
                QDir(out).removeRecursively();
            else
                QFile::remove(out + QStringLiteral("/Piece 7 - doc.pdf"));
        };
        Desktop::setInstance(&viewer);
        stamping::RunSettings s = settings(QStringLiteral("7"));
        s.fl_display_stampedPDF = true;
        viewer.expect(ScriptedDesktop::Message);
        const stamping::RunResult r = stamping::stampFile(s, source(QStringLiteral("doc.pdf"), 2));
        Desktop::setInstance(&desk);
        QCOMPARE(viewer.unexpected, QStringList());
        QVERIFY(!r.stamped);
        QVERIFY(r.gone);
        QVERIFY(!r.nextNumber);
        QVERIFY(r.piecesLine.isEmpty());
        QCOMPARE(viewer.texts("message"),
                 QStringList{QStringLiteral("The stamped copy of \"doc.pdf\" was written as \"Piece 7 - doc.pdf\", but it "
                                            "is no longer in the destination folder \"%1\": the file or the folder was "
                                            "moved or removed meanwhile.")
                                 .arg(QDir::toNativeSeparators(out))});
    }

    // A split that fails part-way (the disk full when the second piece is
    // written) keeps no piece and no pieces folder; the user is told which
    // piece failed and why, and the stamped file stays whole.
    void failedSplitKeepsNoPiece()
    {
        std::optional<FileSizeLimit> limit;
        int writes = 0;
        PdfEngine::beforeWriting = [&] {
            if (++writes == 3)
                limit.emplace(600);
        };
        stamping::RunSettings s = settings(QStringLiteral("12"));
        s.pageListOn = true;
        s.pageList = QStringLiteral("1-3#d");
        desk.expect(ScriptedDesktop::Message);
        const stamping::RunResult r = stamping::stampFile(s, source(QStringLiteral("four.pdf"), 4));
        limit.reset();
        PdfEngine::beforeWriting = nullptr;

        QVERIFY(r.stamped);
        QCOMPARE(writes, 3);
        QCOMPARE(outputs(), QStringList{r.file.outName});
        QCOMPARE(vellox_test::pdfPageCount(r.file.outFile), 4);
        QCOMPARE(desk.texts("message").size(), 1);
        const ScriptedDesktop::Call told = desk.calls.last();
        QVERIFY2(told.text.contains(r.file.outName) && told.text.contains(QStringLiteral("No piece was kept")),
                 qPrintable(told.text));
        QVERIFY2(told.explanation.endsWith(QStringLiteral("Piece 13.pdf")), qPrintable(told.explanation));
    }

    // A run that cannot stamp tells why, writes nothing and proposes no number.
    void refused_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("unusableSize");
        QTest::newRow("no destination") << "destination" << -1;
        QTest::newRow("number size 0") << "size0" << 0;
        QTest::newRow("line size below 0") << "size2" << 2;
        QTest::newRow("number size 1e308") << "huge0" << 0;
        QTest::newRow("line size 0.0001") << "tiny1" << 1;
        QTest::newRow("circular ring size 1e308, its line empty") << "ring" << 2;
        QTest::newRow("angle 1e308") << "angle" << -1;
        QTest::newRow("angle endless") << "endless" << -1;
        QTest::newRow("missing source") << "missing" << -1;
        QTest::newRow("damaged source") << "damaged" << -1;
        QTest::newRow("page list naming no page") << "list" << -1;
    }
    void refused()
    {
        QFETCH(QString, what);
        QFETCH(int, unusableSize);
        stamping::RunSettings s = settings(QStringLiteral("5"));
        QString src = source(QStringLiteral("two.pdf"), 2);
        if (what == QStringLiteral("destination"))
            s.dest_folder.clear();
        if (what == QStringLiteral("size0"))
            s.fields.size[0] = 0;
        if (what == QStringLiteral("size2")) {
            s.fields.text[2] = QStringLiteral("Line 2");
            s.fields.size[2] = -3;
        }
        if (what == QStringLiteral("huge0"))
            s.fields.size[0] = 1e308;
        if (what == QStringLiteral("tiny1")) {
            s.fields.text[1] = QStringLiteral("Line 1");
            s.fields.size[1] = 0.0001;
        }
        if (what == QStringLiteral("ring")) {
            s.type_Plomek = 2;
            s.fields.size[2] = 1e308;
        }
        if (what == QStringLiteral("angle"))
            s.angleRot = 1e308;
        if (what == QStringLiteral("endless"))
            s.angleRot = std::numeric_limits<double>::infinity();
        if (what == QStringLiteral("missing"))
            src = tempPath(QStringLiteral("in/none.pdf"));
        if (what == QStringLiteral("damaged"))
            vellox_test::writeFile(src, "%PDF-1.4\nnot a PDF body\n");
        if (what == QStringLiteral("list")) {
            s.pageListOn = true;
            s.pageList = QStringLiteral("7-9");
        }

        // One message, the run's, even for a source the engine refuses.
        desk.expect(ScriptedDesktop::Message);
        const stamping::RunResult r = stamping::stampFile(s, src);
        QVERIFY(!r.stamped);
        QCOMPARE(r.unusableSize, unusableSize);
        QVERIFY(!r.nextNumber);
        QVERIFY(!r.pageListShown);
        QCOMPARE(outputs(), QStringList());
        QCOMPARE(desk.texts("message"), QStringList{r.failure});
        QCOMPARE(desk.calls.size(), 1);
        if (what == QStringLiteral("destination"))
            QCOMPARE(r.failure, Translation::dc_select_folder());
        const QString sizes = QStringLiteral(" leaves no readable stamp: a font size must lie between 1 and 14400 points.");
        const QString angles = QStringLiteral(" leaves no readable stamp: an angle must lie between -3600 and 3600 degrees.");
        if (what.startsWith(QStringLiteral("size")))
            QCOMPARE(r.failure, Translation::dc_null_Size());
        if (what == QStringLiteral("huge0") || what == QStringLiteral("ring"))
            QCOMPARE(r.failure, QStringLiteral("The font size 1e+308") + sizes);
        if (what == QStringLiteral("tiny1"))
            QCOMPARE(r.failure, QStringLiteral("The font size 0.0001") + sizes);
        QCOMPARE(r.unusableAngle, what == QStringLiteral("angle") || what == QStringLiteral("endless"));
        if (what == QStringLiteral("angle"))
            QCOMPARE(r.failure, QStringLiteral("The angle 1e+308") + angles);
        if (what == QStringLiteral("endless"))
            QCOMPARE(r.failure, QStringLiteral("The angle inf") + angles);
    }

    // The destination folder is held from the start of a run: moved, removed
    // or replaced by a link while the file is being stamped, it takes no
    // exhibit and keeps no work file, nothing is written anywhere else, and
    // the user is told which folder (never the run's work file).
    void destinationChangedDuringTheRun_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("moved") << "moved";
        QTest::newRow("replaced by a link") << "link";
        QTest::newRow("removed") << "removed";
    }
    void destinationChangedDuringTheRun()
    {
        QFETCH(QString, change);
        const QString src = source(QStringLiteral("doc.pdf"), 2);
        const QString moved = tempPath(QStringLiteral("moved"));
        const QString elsewhere = tempPath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        PdfEngine::beforeWriting = [&] {
            if (change == QLatin1String("removed")) {
                QDir(out).removeRecursively();
                return;
            }
            QDir().rename(out, moved);
            if (change == QLatin1String("link"))
                QFile::link(elsewhere, out);
        };
        desk.expect(ScriptedDesktop::Message);
        const stamping::RunResult r = stamping::stampFile(settings(QStringLiteral("7")), src);
        PdfEngine::beforeWriting = nullptr;

        QVERIFY(!r.stamped);
        const auto everything = [](const QString& folder) {
            return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        QCOMPARE(everything(moved), QStringList());
        QCOMPARE(everything(elsewhere), QStringList());
        QCOMPARE(desk.texts("message").size(), 1);
        const ScriptedDesktop::Call told = desk.calls.last();
        QVERIFY2(told.text.contains(QDir::toNativeSeparators(out)) && told.text.contains(QStringLiteral("\"doc.pdf\"")),
                 qPrintable(told.text));
        QVERIFY2(!(told.text + told.explanation).contains(QStringLiteral(".stamping")), qPrintable(told.explanation));
        QCOMPARE(vellox_test::pdfPageCount(src), 2);
    }

    // A copy that cannot be written (the disk full) is reported with the
    // name it was to take and its folder, never the run's hidden work file;
    // nothing is left.
    void writeFailureNamesTheExhibit()
    {
        const QString src = source(QStringLiteral("Pièce a.pdf"), 3);
        std::optional<FileSizeLimit> limit;
        PdfEngine::beforeWriting = [&limit] { limit.emplace(600); };
        desk.expect(ScriptedDesktop::Message);
        const stamping::RunResult r = stamping::stampFile(settings(QStringLiteral("7")), src);
        limit.reset();
        PdfEngine::beforeWriting = nullptr;

        QVERIFY(!r.stamped);
        QCOMPARE(outputs(), QStringList());
        QCOMPARE(desk.texts("message").size(), 1);
        const ScriptedDesktop::Call told = desk.calls.last();
        QVERIFY2(told.text.contains(QStringLiteral("\"Pièce a.pdf\"")), qPrintable(told.text));
        QVERIFY2(told.explanation.contains(QStringLiteral("\"Piece 7 - Pièce a.pdf\""))
                     && told.explanation.contains(QDir::toNativeSeparators(out)),
                 qPrintable(told.explanation));
        for (const ScriptedDesktop::Call& call : desk.calls)
            QVERIFY2(!(call.text + call.explanation).contains(QStringLiteral(".stamping")), qPrintable(call.explanation));
    }

    // A page that is not stamped goes into the copy as QPDF reads it: where
    // that is not what readers show (a font dictionary cut short, which
    // poppler still takes for Helvetica, and QPDF for no font, so that the
    // page's text would be lost), the run refuses the file, naming it and
    // the page, and writes nothing.
    // With an annotation in the file, the refusal comes before anything is
    // flattened: the same one message.
    void damagedPageNotStamped_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("no annotation") << false;
        QTest::newRow("a link on page 1") << true;
    }
    void damagedPageNotStamped()
    {
        QFETCH(bool, link);
        const QString src = tempPath(QStringLiteral("in/Deed.pdf"));
        QDir().mkpath(QFileInfo(src).absolutePath());
        QVERIFY(hostile_pdfs::cutFont(src, 2, 2, link));
        QVERIFY(vellox_test::pdfText(src, 2).contains(QStringLiteral("Body 2")));
        // One message: the file refused, naming the page (the damage the
        // engine repaired elsewhere is not asked about first).
        desk.expect(ScriptedDesktop::Message);
        const stamping::RunResult r = stamping::stampFile(settings(QStringLiteral("7")), src);
        QVERIFY(!r.stamped);
        QVERIFY(!r.nextNumber);
        QCOMPARE(outputs(), QStringList());
        QCOMPARE(desk.calls.size(), 1);
        const ScriptedDesktop::Call told = desk.calls.last();
        QVERIFY2(told.text.contains(QStringLiteral("\"Deed.pdf\"")), qPrintable(told.text));
        QCOMPARE(r.refusal.page, 2);
        QCOMPARE(int(r.refusal.part), int(PdfFinding::Font));
        QCOMPARE(int(r.refusal.outcome), int(PdfFinding::Refused));
    }

    // The damage the engine repaired in a file (here its cross-reference
    // table and an entry of its page tree), however many warnings it gave,
    // is told in one caution dialog naming the file and each repair, before
    // the copy is written; going on writes it.
    void repairsToldOnce()
    {
        const QString src = tempPath(QStringLiteral("in/Deed.pdf"));
        QDir().mkpath(QFileInfo(src).absolutePath());
        QVERIFY(hostile_pdfs::badKid(src, QStringLiteral("missing")));
        QByteArray data = vellox_test::readFile(src);
        data = data.left(data.lastIndexOf("startxref")) + "startxref\n7\n%%EOF\n";
        QVERIFY(vellox_test::writeFile(src, data));
        stamping::RunSettings s = settings(QStringLiteral("7"));
        s.fl_allPages = true;
        desk.expect(ScriptedDesktop::Caution, int(Desktop::CautionDefault));
        const stamping::RunResult r = stamping::stampFile(s, src);
        QVERIFY(r.stamped);
        QCOMPARE(desk.calls.size(), 1);
        QVERIFY2(desk.calls.first().text.contains(QStringLiteral("\"Deed.pdf\"")), qPrintable(desk.calls.first().text));
        QList<int> kinds;
        for (const PdfFinding& f : r.repairs)
            kinds << int(f.kind);
        QCOMPARE(kinds, (QList<int>{int(PdfFinding::TableRebuilt), int(PdfFinding::NotPagesLeftOut)}));
        const QString made = QDir(out).filePath(QStringLiteral("Piece 7 - Deed.pdf"));
        QCOMPARE(vellox_test::pdfPageCount(made), 2);
        QCOMPARE(stampOn(made, 2), QStringLiteral("7"));
    }

    // A name rule that gives a name beginning with a dot would write a file
    // that file managers hide: the run refuses it, saying which name, and
    // writes nothing.
    void hiddenNamesRefused_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty rule") << "" << "7" << ".pdf";
        QTest::newRow("number alone, empty") << "#x" << "" << ".pdf";
        QTest::newRow("number alone, a dot") << "#x" << "." << "..pdf";
        QTest::newRow("rule starting with a dot") << ".#x" << "3" << ".3.pdf";
    }
    void hiddenNamesRefused()
    {
        QFETCH(QString, rule);
        QFETCH(QString, number);
        QFETCH(QString, name);
        stamping::RunSettings s = settings(number);
        s.fields.text[1] = QStringLiteral("Cabinet");  // a mark even without a number
        s.fl_change_nom = true;
        s.composedName = rule;
        desk.expect(ScriptedDesktop::Message);
        const stamping::RunResult r = stamping::stampFile(s, source(QStringLiteral("deed.pdf"), 1));
        QVERIFY(!r.stamped);
        QCOMPARE(outputs(), QStringList());
        QCOMPARE(desk.texts("message"),
                 QStringList{QStringLiteral("The name rule gives the name \"%1\", which begins with a dot: file managers "
                                            "hide such a file. Change the name rule. Nothing was written.")
                                 .arg(name)});
    }
};

VELLOX_TEST(TestStampRun)
#include "test_stamp_run.moc"
