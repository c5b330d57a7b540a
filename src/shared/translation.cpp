/*
 * Builds, from one list of name and English default pairs, both an accessor function per text and
 * the list that all() returns, so the two cannot drift apart. Each accessor asks Qt's installed
 * translators, under context "Translation", for a text keyed by the constant's own name, and falls
 * back to its English default when no table answers. withoutMnemonic turns menu captions into
 * plain text. A namespace-scope initializer at the end hands the platform layer the dc_error
 * accessor as this file's variables are initialized.
 */
#include "shared/translation.h"

#include "platform/file_io.h"

#include <QCoreApplication>

// Every constant with its English default, in table order: the one place the
// defaults are written. Expanded below into the accessors and the table.
#define VELLOX_TRANSLATIONS(X) \
    X(dc_title_window, "Vellox : Digital stamp for pdf files") \
    X(dc_kind_stamp, "Kind of stamp :") \
    X(dc_help_chooseStamp, "Choose the kind of stamp to use") \
    X(dc_stamp_data, "Stamp data :") \
    X(dc_doc_number, "Document number:") \
    X(dc_number_example, "(1 or 2.3 or 4-5\nor A or 2.a or A-a)") \
    X(dc_font_size, "Font size :") \
    X(dc_line_1, "Line 1 :") \
    X(dc_line_2, "Line 2 :") \
    X(dc_line_3, "Line 3 :") \
    X(dc_line_4, "Line 4 :") \
    X(dc_line_5, "Line 5 :") \
    X(dc_line_6, "Line 6 :") \
    X(dc_cue_meOtherLLP, "HARTLEY & MOREAU LLP") \
    X(dc_cue_AssociatedLawyers, "Associated Lawyers") \
    X(dc_cue_mail, "Mail : contact@hartley-moreau.example") \
    X(dc_show_hide_settings, "Show / Hide Settings") \
    X(dc_click_show_hide_prefs, "Click to show or hide prefs") \
    X(dc_instructions, "Fill in the data,\nSelect the options of type, transparency, color and position,\nChoose the destination of the numbered pdf\nThen drop the pdf file(s) to be numbered on this window,\nAnd view the list of stamped pieces (Edit menu -> List of pieces),\nList that you can select and copy (in whole or in part).") \
    X(dc_destination, "Destination") \
    X(dc_help_destination, "Click to change the destination folder for numbered pdf files") \
    X(dc_help_folder, "Destination folder for numbered pdf files") \
    X(dc_select_folder, "Select a folder") \
    X(dc_File_names, "File names :") \
    X(dc_help_add, "To add text before and after the name of the stamped files") \
    X(dc_not_same_folder, "Only works if the files to be numbered are not in the destination folder!") \
    X(dc_circles, "Circles :") \
    X(dc_circle, "Circle :") \
    X(dc_with_frame, "with frame") \
    X(dc_help_littleCircle, "Little circle") \
    X(dc_help_bigCircle, "Big circle") \
    X(dc_black, "Black") \
    X(dc_red, "Red") \
    X(dc_green, "Green") \
    X(dc_blue, "Blue") \
    X(dc_grey, "Grey") \
    X(dc_left, "Left") \
    X(dc_center, "Center") \
    X(dc_right, "Right") \
    X(dc_Up, "En haut") \
    X(dc_Below, "Below") \
    X(dc_allPages, "All pages") \
    X(dc_help_allPages, "Apply the stamp on all pages of the document, otherwise only on the first page") \
    X(dc_and_incrementing, "and incrementing") \
    X(dc_help_andIncrementing, "increment the number on the pages of the document, otherwise, same number on all pages") \
    X(dc_help_onlyPages, "Apply the stamp on the pages opposite, otherwise only on the first page.") \
    X(dc_help_data_onlyPages, "Specify the pages of the document to be stamped, for example 2-5-6-10.\nIf you want to decompose into several single pieces, enter code #d.") \
    X(dc_help_inc_Options, "To choose the incrementing options") \
    X(dc_Font, "Font :") \
    X(dc_font_impossible, "This font can not be used.") \
    X(dc_open_plomfiles, "Display stamped pdf") \
    X(dc_alert_firstUse, "On first use, if drag-and-drop does not work, quit Vellox and then restart it!") \
    X(dc_prefs_unable, "Unable to save preferences!") \
    X(dc_chooseAnotherFolder, "Choose another folder!") \
    X(dc_error, "Error : ") \
    X(dc_defautfilename, "Untitled") \
    X(dc_newVersion, "A new version of Vellox is available.") \
    X(dc_File, "&File") \
    X(dc_stamp_pdf_file, "Stamp &pdf file(s)...") \
    X(dc_LoadStampData, "&Load stamp data...") \
    X(dc_SaveStampData, "&Save stamp data...") \
    X(dc_Quit, "&Quit") \
    X(dc_Edit, "&Edit") \
    X(dc_Undo, "&Undo") \
    X(dc_Cut, "Cu&t") \
    X(dc_Copy, "&Copy") \
    X(dc_Paste, "&Paste") \
    X(dc_Delete, "&Delete") \
    X(dc_list_pieces, "&List of pieces") \
    X(dc_About_M, "&About...") \
    X(dc_list_copied, "List of stamped pieces copied to the clipboard.") \
    X(dc_text_under_stamp, "This text allows you to see the effects of the option of transparent or not circles") \
    X(dc_null_Size, "Font size cannot be null!") \
    X(dc_msg_pdfFilesCreated, "Pdf file(s) created : ") \
    X(dc_to, "to") \
    X(dc_Pieces_spc, "Pieces ") \
    X(dc_Piece_spc, "Piece ") \
    X(dc_About, "About") \
    X(dc_OK, "OK") \
    X(dc_MBS_PDF, "uses Qt, QPDF, HarfBuzz, FriBidi, fontconfig and zlib") \
    X(dc_files_to_stamp, "Files to stamp") \
    X(dc_ordo_list, "Ordering the list") \
    X(dc_stamp_option, "Stamp option:") \
    X(dc_remove_the, "Remove the") \
    X(dc_first_chara, "first characters") \
    X(dc_Stamp, "Stamp") \
    X(dc_reset_list, "Reset list...") \
    X(dc_MsgRAZList, "Clear the list of stamped pieces?\nThis command does not delete the pieces but only the list of stamped pieces, list copied to the clipboard after each new stamping.\nIt is cleared when you exit the program.") \
    X(dc_inc_Options, "Incrementing options") \
    X(dc_inc_options_text1, "This option only affects the incrementation of composed numbers.") \
    X(dc_inc_options_text2, "And only for the proposed number for the next document after stamping a document.") \
    X(dc_increment_2P, "Increment :") \
    X(dc_always_first_member, "Always the first member") \
    X(dc_automatic, "Automatic") \
    X(dc_always_second_member, "Always the second member") \
    X(dc_result_2P, "Result :") \
    X(dc_explain_result3, "B-x -> B-(x+1+nb pages stamped)") \
    X(dc_explain_auto1, "* The result with \"Automatic\" option depends of many parameters :") \
    X(dc_explain_auto2, "If you stamp a document with many pages and the \"All pages\" and \"and incrementing\" options on, the new number will be like \"Always the first member\".\nIn all other cases, it will be like \"Always the second member\".") \
    X(dc_options_Num_Pages, "Page numbering options") \
    X(dc_options_2P, "Options :") \
    X(dc_examples_2P, "Examples :") \
    X(dc_page_stamped_2P, "Stamped pages :") \
    X(dc_option1, "Simple list") \
    X(dc_example1, "1-4-6-7-10") \
    X(dc_result1, "1, 4, 6, 7, 10") \
    X(dc_option2, "Interval") \
    X(dc_example2, "2>10") \
    X(dc_result2, "2, 3, 4, 5, 6, 7, 8, 9, 10") \
    X(dc_option3, "Increment") \
    X(dc_example3, "2+3/15") \
    X(dc_result3, "2, 5, 8, 11, 14") \
    X(dc_example4, "2+3") \
    X(dc_result4, "2, 5, 8, 11, 14, 17, etc...") \
    X(dc_option5, "Combined") \
    X(dc_example5, "1-3>7-10+5/30-31") \
    X(dc_result5, "1, 3, 4, 5, 6, 7, 10, 15, 20, 25, 30, 31") \
    X(dc_option6, "And if you want to decompose the file with many pieces into several single pieces, add #d in the list.") \
    X(dc_file_name0, "File name composition") \
    X(dc_file_name1, "The file names of stamped pdf can be configured according to the following rules if the checkbox is enabled.") \
    X(dc_file_name2, "The file names of stamped pdf will contain EXACTLY the text entered by the user, paying attention to the characters forbidden by your computer's OS, often / and or :, and to the total length of the text, in which the stamp number, with code #x, and the name of the original file, with code #f, can be inserted.") \
    X(dc_file_name3, "For example, if you specify \"Piece n°#x - #f\", the stamped file names will look like \"Piece n°1 - original_file_name\".") \
    X(dc_file_name4, "If the checkbox is not activated, the name of the stamped file will be the same as that of the original file.\nIn this case, the original files must not be in the destination folder.")

namespace Translation {

// The source text handed to translate is the constant's name, such as "dc_OK", not its English
// wording, so the tables are keyed by name and the English text lives only in this file.
QString lookup(const char* name, const char* englishDefault)
{
    // QCoreApplication::translate answers the source text itself when no table has a value.
    const QString value = QCoreApplication::translate("Translation", name);
    // An answer equal to the key (for example "dc_OK" back for "dc_OK") means no table had a
    // value, and the English default is returned, decoded as UTF-8 so non-ASCII defaults survive.
    if (value == QLatin1String(name))
        return QString::fromUtf8(englishDefault);
    // Any other answer is the translated text. A translation written exactly as the key itself
    // cannot be told from a missing one and shows the default.
    return value;
}

// Each row X(name, default) becomes a function named after the row. For example, X(dc_OK, "OK")
// expands to QString dc_OK() { return lookup("dc_OK", "OK"); }, matching the declaration in the
// header.
#define VELLOX_TRANSLATION_ACCESSOR(name, englishDefault) \
    QString name() { return lookup(#name, englishDefault); }
// Adding a text means one new row in the list plus its declaration in the header; both the
// accessor and its row in all() come from that single row.
VELLOX_TRANSLATIONS(VELLOX_TRANSLATION_ACCESSOR)
#undef VELLOX_TRANSLATION_ACCESSOR

QString withoutMnemonic(const QString& caption)
{
    // Builds a new string rather than editing the caption, which is taken by const reference.
    QString out;
    // The result is never longer than the caption, since characters are only dropped.
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // An "&" that is not the last character is skipped and the character after it is copied
        // whatever it is. For example, "Cu&t" gives "Cut", "A&&B" gives "A&B", and "Save&" keeps
        // its trailing "&".
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;  // "&x" shows "x"; "&&" shows one "&"
        out += caption.at(i);
    }
    return out;
}

// The list is a function-local static, built once on the first call, with that initialization made
// thread-safe by the language; every later call returns the same list.
const QList<Constant>& all()
{
// Each row becomes a brace pair {"dc_name", "default"} that initializes one Constant. Its pointers
// refer to string literals, which live for the whole program.
#define VELLOX_TRANSLATION_ROW(name, englishDefault) {#name, englishDefault},
    // The order follows the macro list, so the first element is dc_title_window and the last is
    // dc_file_name4.
    static const QList<Constant> constants = {VELLOX_TRANSLATIONS(VELLOX_TRANSLATION_ROW)};
#undef VELLOX_TRANSLATION_ROW
    return constants;
}

}  // namespace Translation

// The platform layer takes no texts of its own: it shows the system's errors
// with the words of this table, given to it as the program starts.
namespace {
// The comma expression calls setWords and then yields true, so the call runs when this file's
// namespace-scope variables are initialized; the flag exists only to carry that call. It passes
// the accessor itself rather than a text, so whatever setWords keeps can still run a lookup at
// call time.
[[maybe_unused]] const bool ioErrorWordsGiven = (IoError::setWords(&Translation::dc_error), true);
}  // namespace
