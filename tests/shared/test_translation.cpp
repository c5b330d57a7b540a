/*
 * Tests the Translation constants: each accessor's English default with no table installed, that
 * each accessor reads its own key in the "Translation" context, and that a table holding only some
 * keys leaves the rest at their defaults. It also checks that the shipped French table covers
 * every constant and every message found in the program's sources. The kDefaults table drives most
 * tests, and the tests check that it lists the same keys as Translation::all(). Tests that install
 * a QTranslator of their own remove it before any check can return early. cleanup removes the
 * tables loaded by Translation::installTables, so each test starts from the English texts.
 */
#include "shared/globals.h"
#include "shared/translation.h"
#include "vellox_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QLocale>
#include <QMap>
#include <QTranslator>

namespace {

// One constant as the tests see it: the key it is looked up by, the accessor that reads it, and
// the English text expected when no table answers.
struct Expected {
    const char* name;
    // Read again after tables are installed or removed, and the tests expect the current answer
    // each time, not a text kept from an earlier call.
    QString (*read)();
    const char* text;  // nullptr: a sample the application chooses (checked by form)
};

// Every constant with its English default, in the order of the table of texts.
const Expected kDefaults[] = {
    {"dc_title_window", &Translation::dc_title_window, "Vellox : Digital stamp for pdf files"},
    {"dc_kind_stamp", &Translation::dc_kind_stamp, "Kind of stamp :"},
    {"dc_help_chooseStamp", &Translation::dc_help_chooseStamp, "Choose the kind of stamp to use"},
    {"dc_stamp_data", &Translation::dc_stamp_data, "Stamp data :"},
    {"dc_doc_number", &Translation::dc_doc_number, "Document number:"},
    {"dc_number_example", &Translation::dc_number_example, "(1 or 2.3 or 4-5\nor A or 2.a or A-a)"},
    {"dc_font_size", &Translation::dc_font_size, "Font size :"},
    {"dc_line_1", &Translation::dc_line_1, "Line 1 :"},
    {"dc_line_2", &Translation::dc_line_2, "Line 2 :"},
    {"dc_line_3", &Translation::dc_line_3, "Line 3 :"},
    {"dc_line_4", &Translation::dc_line_4, "Line 4 :"},
    {"dc_line_5", &Translation::dc_line_5, "Line 5 :"},
    {"dc_line_6", &Translation::dc_line_6, "Line 6 :"},
    {"dc_cue_meOtherLLP", &Translation::dc_cue_meOtherLLP, nullptr},
    {"dc_cue_AssociatedLawyers", &Translation::dc_cue_AssociatedLawyers, "Associated Lawyers"},
    {"dc_cue_mail", &Translation::dc_cue_mail, nullptr},
    {"dc_show_hide_settings", &Translation::dc_show_hide_settings, "Show / Hide Settings"},
    {"dc_click_show_hide_prefs", &Translation::dc_click_show_hide_prefs, "Click to show or hide prefs"},
    {"dc_instructions", &Translation::dc_instructions, "Fill in the data,\nSelect the options of type, transparency, color and position,\nChoose the destination of the numbered pdf\nThen drop the pdf file(s) to be numbered on this window,\nAnd view the list of stamped pieces (Edit menu -> List of pieces),\nList that you can select and copy (in whole or in part)."},
    {"dc_destination", &Translation::dc_destination, "Destination"},
    {"dc_help_destination", &Translation::dc_help_destination, "Click to change the destination folder for numbered pdf files"},
    {"dc_help_folder", &Translation::dc_help_folder, "Destination folder for numbered pdf files"},
    {"dc_select_folder", &Translation::dc_select_folder, "Select a folder"},
    {"dc_File_names", &Translation::dc_File_names, "File names :"},
    {"dc_help_add", &Translation::dc_help_add, "To add text before and after the name of the stamped files"},
    {"dc_not_same_folder", &Translation::dc_not_same_folder, "Only works if the files to be numbered are not in the destination folder!"},
    {"dc_circles", &Translation::dc_circles, "Circles :"},
    {"dc_circle", &Translation::dc_circle, "Circle :"},
    {"dc_with_frame", &Translation::dc_with_frame, "with frame"},
    {"dc_help_littleCircle", &Translation::dc_help_littleCircle, "Little circle"},
    {"dc_help_bigCircle", &Translation::dc_help_bigCircle, "Big circle"},
    {"dc_black", &Translation::dc_black, "Black"},
    {"dc_red", &Translation::dc_red, "Red"},
    {"dc_green", &Translation::dc_green, "Green"},
    {"dc_blue", &Translation::dc_blue, "Blue"},
    {"dc_grey", &Translation::dc_grey, "Grey"},
    {"dc_left", &Translation::dc_left, "Left"},
    {"dc_center", &Translation::dc_center, "Center"},
    {"dc_right", &Translation::dc_right, "Right"},
    {"dc_Up", &Translation::dc_Up, "En haut"},
    {"dc_Below", &Translation::dc_Below, "Below"},
    {"dc_allPages", &Translation::dc_allPages, "All pages"},
    {"dc_help_allPages", &Translation::dc_help_allPages, "Apply the stamp on all pages of the document, otherwise only on the first page"},
    {"dc_and_incrementing", &Translation::dc_and_incrementing, "and incrementing"},
    {"dc_help_andIncrementing", &Translation::dc_help_andIncrementing, "increment the number on the pages of the document, otherwise, same number on all pages"},
    {"dc_help_onlyPages", &Translation::dc_help_onlyPages, "Apply the stamp on the pages opposite, otherwise only on the first page."},
    {"dc_help_data_onlyPages", &Translation::dc_help_data_onlyPages, "Specify the pages of the document to be stamped, for example 2-5-6-10.\nIf you want to decompose into several single pieces, enter code #d."},
    {"dc_help_inc_Options", &Translation::dc_help_inc_Options, "To choose the incrementing options"},
    {"dc_Font", &Translation::dc_Font, "Font :"},
    {"dc_font_impossible", &Translation::dc_font_impossible, "This font can not be used."},
    {"dc_open_plomfiles", &Translation::dc_open_plomfiles, "Display stamped pdf"},
    {"dc_alert_firstUse", &Translation::dc_alert_firstUse, "On first use, if drag-and-drop does not work, quit Vellox and then restart it!"},
    {"dc_prefs_unable", &Translation::dc_prefs_unable, "Unable to save preferences!"},
    {"dc_chooseAnotherFolder", &Translation::dc_chooseAnotherFolder, "Choose another folder!"},
    {"dc_error", &Translation::dc_error, "Error : "},
    {"dc_defautfilename", &Translation::dc_defautfilename, "Untitled"},
    {"dc_newVersion", &Translation::dc_newVersion, "A new version of Vellox is available."},
    {"dc_File", &Translation::dc_File, "&File"},
    {"dc_stamp_pdf_file", &Translation::dc_stamp_pdf_file, "Stamp &pdf file(s)..."},
    {"dc_LoadStampData", &Translation::dc_LoadStampData, "&Load stamp data..."},
    {"dc_SaveStampData", &Translation::dc_SaveStampData, "&Save stamp data..."},
    {"dc_Quit", &Translation::dc_Quit, "&Quit"},
    {"dc_Edit", &Translation::dc_Edit, "&Edit"},
    {"dc_Undo", &Translation::dc_Undo, "&Undo"},
    {"dc_Cut", &Translation::dc_Cut, "Cu&t"},
    {"dc_Copy", &Translation::dc_Copy, "&Copy"},
    {"dc_Paste", &Translation::dc_Paste, "&Paste"},
    {"dc_Delete", &Translation::dc_Delete, "&Delete"},
    {"dc_list_pieces", &Translation::dc_list_pieces, "&List of pieces"},
    {"dc_About_M", &Translation::dc_About_M, "&About..."},
    {"dc_list_copied", &Translation::dc_list_copied, "List of stamped pieces copied to the clipboard."},
    {"dc_text_under_stamp", &Translation::dc_text_under_stamp, "This text allows you to see the effects of the option of transparent or not circles"},
    {"dc_null_Size", &Translation::dc_null_Size, "Font size cannot be null!"},
    {"dc_msg_pdfFilesCreated", &Translation::dc_msg_pdfFilesCreated, "Pdf file(s) created : "},
    {"dc_to", &Translation::dc_to, "to"},
    {"dc_Pieces_spc", &Translation::dc_Pieces_spc, "Pieces "},
    {"dc_Piece_spc", &Translation::dc_Piece_spc, "Piece "},
    {"dc_About", &Translation::dc_About, "About"},
    {"dc_OK", &Translation::dc_OK, "OK"},
    {"dc_MBS_PDF", &Translation::dc_MBS_PDF, "uses Qt, QPDF, HarfBuzz, FriBidi, fontconfig and zlib"},
    {"dc_files_to_stamp", &Translation::dc_files_to_stamp, "Files to stamp"},
    {"dc_ordo_list", &Translation::dc_ordo_list, "Ordering the list"},
    {"dc_stamp_option", &Translation::dc_stamp_option, "Stamp option:"},
    {"dc_remove_the", &Translation::dc_remove_the, "Remove the"},
    {"dc_first_chara", &Translation::dc_first_chara, "first characters"},
    {"dc_Stamp", &Translation::dc_Stamp, "Stamp"},
    {"dc_reset_list", &Translation::dc_reset_list, "Reset list..."},
    {"dc_MsgRAZList", &Translation::dc_MsgRAZList, "Clear the list of stamped pieces?\nThis command does not delete the pieces but only the list of stamped pieces, list copied to the clipboard after each new stamping.\nIt is cleared when you exit the program."},
    {"dc_inc_Options", &Translation::dc_inc_Options, "Incrementing options"},
    {"dc_inc_options_text1", &Translation::dc_inc_options_text1, "This option only affects the incrementation of composed numbers."},
    {"dc_inc_options_text2", &Translation::dc_inc_options_text2, "And only for the proposed number for the next document after stamping a document."},
    {"dc_increment_2P", &Translation::dc_increment_2P, "Increment :"},
    {"dc_always_first_member", &Translation::dc_always_first_member, "Always the first member"},
    {"dc_automatic", &Translation::dc_automatic, "Automatic"},
    {"dc_always_second_member", &Translation::dc_always_second_member, "Always the second member"},
    {"dc_result_2P", &Translation::dc_result_2P, "Result :"},
    {"dc_explain_result3", &Translation::dc_explain_result3, "B-x -> B-(x+1+nb pages stamped)"},
    {"dc_explain_auto1", &Translation::dc_explain_auto1, "* The result with \"Automatic\" option depends of many parameters :"},
    {"dc_explain_auto2", &Translation::dc_explain_auto2, "If you stamp a document with many pages and the \"All pages\" and \"and incrementing\" options on, the new number will be like \"Always the first member\".\nIn all other cases, it will be like \"Always the second member\"."},
    {"dc_options_Num_Pages", &Translation::dc_options_Num_Pages, "Page numbering options"},
    {"dc_options_2P", &Translation::dc_options_2P, "Options :"},
    {"dc_examples_2P", &Translation::dc_examples_2P, "Examples :"},
    {"dc_page_stamped_2P", &Translation::dc_page_stamped_2P, "Stamped pages :"},
    {"dc_option1", &Translation::dc_option1, "Simple list"},
    {"dc_example1", &Translation::dc_example1, "1-4-6-7-10"},
    {"dc_result1", &Translation::dc_result1, "1, 4, 6, 7, 10"},
    {"dc_option2", &Translation::dc_option2, "Interval"},
    {"dc_example2", &Translation::dc_example2, "2>10"},
    {"dc_result2", &Translation::dc_result2, "2, 3, 4, 5, 6, 7, 8, 9, 10"},
    {"dc_option3", &Translation::dc_option3, "Increment"},
    {"dc_example3", &Translation::dc_example3, "2+3/15"},
    {"dc_result3", &Translation::dc_result3, "2, 5, 8, 11, 14"},
    {"dc_example4", &Translation::dc_example4, "2+3"},
    {"dc_result4", &Translation::dc_result4, "2, 5, 8, 11, 14, 17, etc..."},
    {"dc_option5", &Translation::dc_option5, "Combined"},
    {"dc_example5", &Translation::dc_example5, "1-3>7-10+5/30-31"},
    {"dc_result5", &Translation::dc_result5, "1, 3, 4, 5, 6, 7, 10, 15, 20, 25, 30, 31"},
    {"dc_option6", &Translation::dc_option6, "And if you want to decompose the file with many pieces into several single pieces, add #d in the list."},
    {"dc_file_name0", &Translation::dc_file_name0, "File name composition"},
    {"dc_file_name1", &Translation::dc_file_name1, "The file names of stamped pdf can be configured according to the following rules if the checkbox is enabled."},
    {"dc_file_name2", &Translation::dc_file_name2, "The file names of stamped pdf will contain EXACTLY the text entered by the user, paying attention to the characters forbidden by your computer's OS, often / and or :, and to the total length of the text, in which the stamp number, with code #x, and the name of the original file, with code #f, can be inserted."},
    {"dc_file_name3", &Translation::dc_file_name3, "For example, if you specify \"Piece n°#x - #f\", the stamped file names will look like \"Piece n°1 - original_file_name\"."},
    {"dc_file_name4", &Translation::dc_file_name4, "If the checkbox is not activated, the name of the stamped file will be the same as that of the original file.\nIn this case, the original files must not be in the destination folder."},
};

// A table with values for some keys only.
class PartialTable : public QTranslator
{
public:
    // Keys of the "Translation" context mapped to their translated texts.
    QMap<QString, QString> values;
    // Reports itself as holding translations whatever values contains, since no file is ever
    // loaded into it.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // Any other context gets an empty string, which counts as no translation, so only the
        // constants are affected.
        if (QLatin1String(context) != QLatin1String("Translation"))
            return {};
        // value() gives an empty string for a key not in the map, so every other constant falls
        // back to its English default; dc_Quit, for example, still reads "&Quit".
        return values.value(QString::fromLatin1(source));
    }
};

// A table whose value for every key is the key, so each text shows which key it read.
class KeyEchoTable : public QTranslator
{
public:
    // Same as PartialTable: it claims to hold translations though no file is loaded.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // Context "Translation" and key "dc_OK" give "<Translation.dc_OK>", so an accessor that
        // passes a wrong key or context shows it in its text.
        return QStringLiteral("<%1.%2>").arg(QLatin1String(context), QLatin1String(source));
    }
};

}  // namespace

// Qt Test runs each private slot as its own test function and calls cleanup after every one.
class TestTranslation : public VelloxTestCase
{
    Q_OBJECT
private slots:
    // Removes the tables Translation::installTables may have loaded, so a French test that fails
    // halfway does not leave French texts for the next test.
    void cleanup()
    {
        Translation::removeTables();
        VelloxTestCase::cleanup();
    }

    void defaultsWithoutTable_data()
    {
        // One row per constant, named after its key and carrying its index into kDefaults; the row
        // "dc_title_window" carries 0.
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kDefaults)); ++i)
            QTest::newRow(kDefaults[i].name) << i;
    }
    void defaultsWithoutTable()
    {
        QFETCH(int, row);
        const Expected& e = kDefaults[row];
        const QString value = e.read();
        // A fixed text must match exactly, including its embedded newlines and the ampersands that
        // mark menu shortcuts.
        if (e.text) {
            QCOMPARE(value, QString::fromUtf8(e.text));
        } else if (QLatin1String(e.name) == QLatin1String("dc_cue_mail")) {
            QVERIFY(value.startsWith(QStringLiteral("Mail : ")));
            QVERIFY(value.mid(7).contains(QLatin1Char('@')));
        } else {
            // The other entry without a fixed text must be non-empty and must read the same in
            // upper case.
            QVERIFY(!value.isEmpty());
            QCOMPARE(value, value.toUpper());
        }
        // The list of all constants carries the same default.
        bool listed = false;
        // Every entry with this name is compared, so a key listed twice in Translation::all() must
        // carry the same default both times.
        for (const Translation::Constant& c : Translation::all())
            if (QLatin1String(c.name) == QLatin1String(e.name)) {
                listed = true;
                QCOMPARE(QString::fromUtf8(c.englishDefault), value);
            }
        // Fails when kDefaults names a key that Translation::all() does not list.
        QVERIFY(listed);
    }

    void everyTextReadsItsOwnKey()
    {
        // Installed on the application, so every accessor's lookup reaches it, and its answer
        // names the context and key that were asked.
        KeyEchoTable table;
        QCoreApplication::installTranslator(&table);
        QStringList wrong;
        for (const Expected& e : kDefaults)
            if (e.read() != QStringLiteral("<Translation.%1>").arg(QLatin1String(e.name)))
                wrong << QLatin1String(e.name);
        // Removed before the checks because a failing QVERIFY returns at once; without this, the
        // local table would stay installed after it is destroyed.
        QCoreApplication::removeTranslator(&table);
        // The failing keys are joined with spaces into the message, so one run names every
        // accessor that reads the wrong key.
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char(' '))));
        // Each row of defaultsWithoutTable shows that every kDefaults key is listed. Equal sizes
        // then mean Translation::all() holds no constant missing from kDefaults, unless it lists a
        // key twice.
        QCOMPARE(int(Translation::all().size()), int(std::size(kDefaults)));
    }

    void partialTableFallsBackToDefaults()
    {
        PartialTable table;
        // Three keys get texts that differ from their English defaults, so a match can only come
        // from this table; "Stück " keeps the trailing blank of dc_Piece_spc's default.
        table.values = {{QStringLiteral("dc_About"), QStringLiteral("Über")},
                        {QStringLiteral("dc_Piece_spc"), QStringLiteral("Stück ")},
                        {QStringLiteral("dc_list_pieces"), QStringLiteral("Liste der Stücke")}};
        QCoreApplication::installTranslator(&table);
        QStringList fromTable;
        for (const Expected& e : kDefaults) {
            const QString value = e.read();
            // A key in the table must read the table's text, and any other key with a fixed text
            // must read its English default. The two entries without a fixed text are not checked
            // here.
            if (table.values.contains(QLatin1String(e.name))) {
                QCOMPARE(value, table.values.value(QLatin1String(e.name)));
                fromTable << QLatin1String(e.name);
            } else if (e.text) {
                QCOMPARE(value, QString::fromUtf8(e.text));
            }
        }
        QCoreApplication::removeTranslator(&table);
        // Shows that all three keys in the map were found in kDefaults, so a misspelt key in the
        // map cannot pass unnoticed.
        QCOMPARE(fromTable.size(), 3);
        // After removal the English text comes back, so the accessor keeps no translated text from
        // before.
        QCOMPARE(Translation::dc_About(), QStringLiteral("About"));
    }

    void defaultNameRuleHasTwoBlanks()
    {
        // dc_Piece_spc ends with a blank and the appended part starts with one, so the composed
        // rule holds two blanks: "Piece " + " #x" + " - " + "#f" gives "Piece  #x - #f".
        QCOMPARE(Translation::dc_Piece_spc() + QStringLiteral(" #x") + QStringLiteral(" - ") + QStringLiteral("#f"),
                 QStringLiteral("Piece  #x - #f"));
        // The extension is appended directly, so dc_defautfilename must carry no blank or
        // extension of its own.
        QCOMPARE(Translation::dc_defautfilename() + QStringLiteral(".vlxdt"), QStringLiteral("Untitled.vlxdt"));
    }

    // The French table shipped beside the executable.
    void frenchTableIsCompleteAndKeepsTheBlanks()
    {
        // Checked first, so a missing l10n folder fails here and not later at installTables.
        QVERIFY(!Globals::FindFile(QStringLiteral("l10n")).isEmpty());
        // installTables returns true only when it installed a table for the locale;
        // noTableForOtherLanguages checks the false case.
        QVERIFY(Translation::installTables(QLocale(QStringLiteral("fr_FR"))));
        QStringList untranslated;
        for (const Translation::Constant& c : Translation::all()) {
            const QString value = Translation::lookup(c.name, c.englishDefault);
            // A constant counts as untranslated when its lookup is empty, or when Qt's translate
            // returns the key itself, which Qt does when no installed table has the key.
            if (value.isEmpty() || QCoreApplication::translate("Translation", c.name) == QLatin1String(c.name))
                untranslated << QLatin1String(c.name);
            // No French text may start with a blank or hold two blanks in a row; the constant's
            // key is the failure message.
            QVERIFY2(!value.startsWith(QLatin1Char(' ')) && !value.contains(QStringLiteral("  ")), c.name);
        }
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1Char(' '))));

        QCOMPARE(Translation::dc_About(), QStringLiteral("À propos"));
        QCOMPARE(Translation::dc_Up(), QStringLiteral("En haut"));
        // Callers append to these texts.
        for (const QString& withBlank : {Translation::dc_Piece_spc(), Translation::dc_Pieces_spc(),
                                         Translation::dc_error(), Translation::dc_msg_pdfFilesCreated()})
            QVERIFY2(withBlank.endsWith(QLatin1Char(' ')) && !withBlank.endsWith(QStringLiteral("  ")),
                     qPrintable(withBlank));
        // dc_to must be a single word with no blank of its own.
        QVERIFY(!Translation::dc_to().contains(QLatin1Char(' ')));
        QVERIFY(Translation::dc_explain_auto1().startsWith(QStringLiteral("* ")));

        // Removing the tables brings back the English defaults at once.
        Translation::removeTables();
        QCOMPARE(Translation::dc_About(), QStringLiteral("About"));
    }

    // Every text the program writes for the user through a table context
    // (tr, translate, QT_TRANSLATE_NOOP in the sources and headers) has a French
    // text, and French texts quote names between « and » (with no-break
    // spaces), never between straight double quotes.
    void everyMessageHasAFrenchText()
    {
        // The sources are found relative to the fixtures directory. Checking for
        // shared/translation.cpp makes a wrong path fail, instead of scanning an empty tree.
        const QDir src(QStringLiteral(VELLOX_FIXTURES_DIR "/../../src"));
        QVERIFY(src.exists(QStringLiteral("shared/translation.cpp")));
        // The French table itself: a text may rightly read the same in French.
        QTranslator french;
        // Loads the vellox .qm file for fr_FR from the l10n folder into a translator that is not
        // installed. Its translate() then returns an empty string for a missing text, where the
        // application-wide translate would return the source text. A French text identical to the
        // English one therefore still counts as present.
        QVERIFY(french.load(QLocale(QStringLiteral("fr_FR")), QStringLiteral("vellox"), QStringLiteral("_"),
                            Globals::FindFile(QStringLiteral("l10n")), QStringLiteral(".qm")));
        // A C++ string literal, or several written one after the other.
        const QString literals = QStringLiteral("((?:\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+)");
        // Matches a helper that forwards a parameter named text, as in translate("Ctx", text); the
        // captured Ctx becomes the context of that file's tr( calls.
        const QRegularExpression helper(QStringLiteral("translate\\(\"(\\w+)\",\\s*text\\)"));
        // Matches translate("Ctx", "a" "b") and QT_TRANSLATE_NOOP alike: group 1 holds the
        // context, and group 2 holds the adjacent literals, still quoted.
        const QRegularExpression withContext(QStringLiteral("(?:translate|QT_TRANSLATE_NOOP)\\(\\s*\"(\\w+)\",\\s*") + literals);
        // The \b stops names that end in tr, such as str(, from matching.
        const QRegularExpression viaHelper(QStringLiteral("\\btr\\(\\s*") + literals);
        // One literal's content between its quotes, with escaped characters kept as written.
        const QRegularExpression piece(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
        // Joins adjacent literals as the compiler would, and turns \" and \n back into the
        // characters; other escapes stay as written. "Say \"hi\"" "\n" gives Say "hi" followed by
        // a newline.
        auto unquote = [&](const QString& written) {
            QString text;
            for (const QRegularExpressionMatch& m : piece.globalMatch(written))
                text += m.captured(1);
            return text.replace(QStringLiteral("\\\""), QStringLiteral("\"")).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        };
        QStringList missing;
        QStringList badQuotes;
        // Allows no straight double quote, requires every « to be followed by a no-break space and
        // every » to be preceded by one, and requires as many openings as closings. "«nom»" fails:
        // « is counted once, but « with its space never. An empty text passes, so a missing text
        // is reported only under missing.
        const auto quotesRight = [](const QString& text) {
            const QString open = QStringLiteral("\u00ab\u00a0");
            const QString close = QStringLiteral("\u00a0\u00bb");
            return !text.contains(QLatin1Char('"')) && text.count(QChar(0xAB)) == text.count(open)
                   && text.count(QChar(0xBB)) == text.count(close) && text.count(open) == text.count(close);
        };
        // Counts the messages checked; the final check requires more than 50, so patterns that
        // stop matching cannot pass with nothing checked.
        int seen = 0;
        // A file's helper may be defined in a header it includes.
        const QRegularExpression include(QStringLiteral("#include \"([^\"]+)\""));
        // The file's own helper context wins. Otherwise the first included header, resolved
        // against the source root, that defines a helper gives it. Once a context is found, the
        // short-circuit in the condition stops any further header from being opened.
        auto helperOf = [&](const QString& code) {
            QString context = helper.match(code).captured(1);
            for (const QRegularExpressionMatch& m : include.globalMatch(code)) {
                QFile header(src.filePath(m.captured(1)));
                if (context.isEmpty() && header.open(QIODevice::ReadOnly))
                    context = helper.match(QString::fromUtf8(header.readAll())).captured(1);
            }
            return context;
        };
        // Every .cpp and .h file under the source root, subfolders included.
        QDirIterator files(src.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString code = QString::fromUtf8(file.readAll());
            QList<QPair<QString, QString>> texts;
            for (const QRegularExpressionMatch& m : withContext.globalMatch(code))
                texts.append({m.captured(1), unquote(m.captured(2))});
            // tr( calls are checked only in files that have or include a helper; elsewhere their
            // context is unknown and they are skipped.
            const QString context = helperOf(code);
            if (!context.isEmpty()) {
                for (const QRegularExpressionMatch& m : viaHelper.globalMatch(code))
                    texts.append({context, unquote(m.captured(1))});
            }
            for (const auto& [ctx, text] : std::as_const(texts)) {
                if (ctx == QLatin1String("Translation"))
                    continue;  // the constants, checked above
                ++seen;
                // The UTF-8 arrays are kept in named locals so the pointers passed to translate
                // stay valid during the call.
                const QByteArray c = ctx.toUtf8();
                const QByteArray t = text.toUtf8();
                const QString frenchText = french.translate(c.constData(), t.constData());
                // An empty answer means the French table has no text for this context and source.
                if (frenchText.isEmpty())
                    missing << ctx + QStringLiteral(": ") + text;
                if (!quotesRight(frenchText))
                    badQuotes << frenchText;
            }
        }
        // The source scan skips the "Translation" context, so the constants' French texts get
        // their quote check here.
        for (const Translation::Constant& constant : Translation::all()) {
            const QString frenchText = french.translate("Translation", constant.name);
            if (!quotesRight(frenchText))
                badQuotes << frenchText;
        }
        QVERIFY(seen > 50);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
        QVERIFY2(badQuotes.isEmpty(), qPrintable(badQuotes.join(QLatin1Char('\n'))));
    }

    void noTableForOtherLanguages()
    {
        // Neither locale has a table, so installTables installs nothing and returns false.
        QVERIFY(!Translation::installTables(QLocale(QStringLiteral("de_DE"))));
        QVERIFY(!Translation::installTables(QLocale(QStringLiteral("en_US"))));
        // With no table installed, the accessors keep their English defaults.
        QCOMPARE(Translation::dc_Quit(), QStringLiteral("&Quit"));
    }
};

VELLOX_TEST(TestTranslation)
#include "test_translation.moc"
