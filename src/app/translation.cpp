/*
 * Supplies every user-visible text of the application through one accessor per text. Each accessor
 * asks the installed language tables for the text under its own name and falls back to the English
 * default written beside it. Tables are therefore keyed by the dc_ names and not by English
 * wording, so rewording a default never breaks a translation. all() lists the same name and
 * default pairs as plain data, without going through the tables, and has to be kept in step with
 * the accessors by hand.
 */
#include "app/translation.h"

#include <QCoreApplication>

namespace Translation {

// Both arguments are expected to be string literals. name is handed to translate as the source
// text under the context "Translation", and englishDefault is read only when no table answers.
QString lookup(const char* name, const char* englishDefault)
{
    // QCoreApplication::translate answers the source text itself when no table has a value.
    const QString value = QCoreApplication::translate("Translation", name);
    // No answer shows up as the name coming back unchanged. For example, with no table loaded,
    // lookup("dc_Quit", "Quit") gets "dc_Quit" from translate, matches it here and returns "Quit";
    // with a table that has an entry for dc_Quit, that entry's text is returned instead. A table
    // entry whose text is the name itself is treated as missing.
    if (value == QLatin1String(name))
        return QString::fromUtf8(englishDefault);
    // A table entry is returned as it stands, with no check against the default.
    return value;
}

// Every accessor looks its text up again on each call, so a table installed later is picked up by
// later calls. The first argument repeats the function's name and is the key that a table must
// use.
QString dc_title_window() { return lookup("dc_title_window", "Vellox : Digital stamp for pdf files"); }
QString dc_kind_stamp() { return lookup("dc_kind_stamp", "Kind of stamp :"); }
QString dc_help_chooseStamp() { return lookup("dc_help_chooseStamp", "Choose the kind of stamp to use"); }
QString dc_stamp_data() { return lookup("dc_stamp_data", "Stamp data :"); }
QString dc_doc_number() { return lookup("dc_doc_number", "Document number:"); }
// The default holds a line break after "4-5" and lists the accepted forms of a document number:
// plain, dotted, dashed and with letters.
QString dc_number_example() { return lookup("dc_number_example", "(1 or 2.3 or 4-5\nor A or 2.a or A-a)"); }
QString dc_font_size() { return lookup("dc_font_size", "Font size :"); }
QString dc_line_1() { return lookup("dc_line_1", "Line 1 :"); }
QString dc_line_2() { return lookup("dc_line_2", "Line 2 :"); }
QString dc_line_3() { return lookup("dc_line_3", "Line 3 :"); }
QString dc_line_4() { return lookup("dc_line_4", "Line 4 :"); }
QString dc_line_5() { return lookup("dc_line_5", "Line 5 :"); }
QString dc_line_6() { return lookup("dc_line_6", "Line 6 :"); }
QString dc_cue_meOtherLLP() { return lookup("dc_cue_meOtherLLP", "HARTLEY & MOREAU LLP"); }
QString dc_cue_AssociatedLawyers() { return lookup("dc_cue_AssociatedLawyers", "Associated Lawyers"); }
QString dc_cue_mail() { return lookup("dc_cue_mail", "Mail : contact@hartley-moreau.example"); }
QString dc_show_hide_settings() { return lookup("dc_show_hide_settings", "Show / Hide Settings"); }
QString dc_click_show_hide_prefs() { return lookup("dc_click_show_hide_prefs", "Click to show or hide prefs"); }
// Six sentences joined by line breaks. The fifth refers to the Edit menu's list item, whose
// caption is dc_list_pieces, so the two texts should name that item alike.
QString dc_instructions() { return lookup("dc_instructions", "Fill in the data,\nSelect the options of type, transparency, color and position,\nChoose the destination of the numbered pdf\nThen drop the pdf file(s) to be numbered on this window,\nAnd view the list of stamped pieces (Edit menu -> List of pieces),\nList that you can select and copy (in whole or in part)."); }
QString dc_destination() { return lookup("dc_destination", "Destination"); }
QString dc_help_destination() { return lookup("dc_help_destination", "Click to change the destination folder for numbered pdf files"); }
QString dc_help_folder() { return lookup("dc_help_folder", "Destination folder for numbered pdf files"); }
QString dc_select_folder() { return lookup("dc_select_folder", "Select a folder"); }
QString dc_File_names() { return lookup("dc_File_names", "File names :"); }
QString dc_help_add() { return lookup("dc_help_add", "To add text before and after the name of the stamped files"); }
// Same rule as the second line of dc_file_name4.
QString dc_not_same_folder() { return lookup("dc_not_same_folder", "Only works if the files to be numbered are not in the destination folder!"); }
QString dc_circles() { return lookup("dc_circles", "Circles :"); }
QString dc_circle() { return lookup("dc_circle", "Circle :"); }
QString dc_with_frame() { return lookup("dc_with_frame", "with frame"); }
QString dc_help_littleCircle() { return lookup("dc_help_littleCircle", "Little circle"); }
QString dc_help_bigCircle() { return lookup("dc_help_bigCircle", "Big circle"); }
QString dc_black() { return lookup("dc_black", "Black"); }
QString dc_red() { return lookup("dc_red", "Red"); }
QString dc_green() { return lookup("dc_green", "Green"); }
QString dc_blue() { return lookup("dc_blue", "Blue"); }
QString dc_grey() { return lookup("dc_grey", "Grey"); }
QString dc_left() { return lookup("dc_left", "Left"); }
QString dc_center() { return lookup("dc_center", "Center"); }
QString dc_right() { return lookup("dc_right", "Right"); }
QString dc_Up() { return lookup("dc_Up", "En haut"); }
QString dc_Below() { return lookup("dc_Below", "Below"); }
QString dc_allPages() { return lookup("dc_allPages", "All pages"); }
// dc_help_allPages and dc_help_andIncrementing describe the two check options whose combination
// dc_explain_auto2 uses to choose the first member.
QString dc_help_allPages() { return lookup("dc_help_allPages", "Apply the stamp on all pages of the document, otherwise only on the first page"); }
QString dc_and_incrementing() { return lookup("dc_and_incrementing", "and incrementing"); }
QString dc_help_andIncrementing() { return lookup("dc_help_andIncrementing", "increment the number on the pages of the document, otherwise, same number on all pages"); }
QString dc_help_onlyPages() { return lookup("dc_help_onlyPages", "Apply the stamp on the pages opposite, otherwise only on the first page."); }
// Mentions the code #d, which dc_option6 describes again; the two defaults should agree on it.
QString dc_help_data_onlyPages() { return lookup("dc_help_data_onlyPages", "Specify the pages of the document to be stamped, for example 2-5-6-10.\nIf you want to decompose into several single pieces, enter code #d."); }
QString dc_help_inc_Options() { return lookup("dc_help_inc_Options", "To choose the incrementing options"); }
QString dc_Font() { return lookup("dc_Font", "Font :"); }
QString dc_font_impossible() { return lookup("dc_font_impossible", "This font can not be used."); }
QString dc_open_plomfiles() { return lookup("dc_open_plomfiles", "Display stamped pdf"); }
QString dc_alert_firstUse() { return lookup("dc_alert_firstUse", "On first use, if drag-and-drop does not work, quit Vellox and then restart it!"); }
QString dc_prefs_unable() { return lookup("dc_prefs_unable", "Unable to save preferences!"); }
QString dc_chooseAnotherFolder() { return lookup("dc_chooseAnotherFolder", "Choose another folder!"); }
// The trailing space in this default, and in dc_msg_pdfFilesCreated, dc_Pieces_spc and
// dc_Piece_spc, is part of the returned text, so anything appended to it starts after that space.
QString dc_error() { return lookup("dc_error", "Error : "); }
QString dc_defautfilename() { return lookup("dc_defautfilename", "Untitled"); }
QString dc_newVersion() { return lookup("dc_newVersion", "A new version of Vellox is available."); }
// The captions from here to dc_About_M are the ones MenuBar1 gives its File and Edit menus and
// their items.
QString dc_File() { return lookup("dc_File", "File"); }
QString dc_stamp_pdf_file() { return lookup("dc_stamp_pdf_file", "Stamp pdf file(s)..."); }
QString dc_LoadStampData() { return lookup("dc_LoadStampData", "Load stamp data..."); }
QString dc_SaveStampData() { return lookup("dc_SaveStampData", "Save stamp data..."); }
QString dc_Quit() { return lookup("dc_Quit", "Quit"); }
QString dc_Edit() { return lookup("dc_Edit", "Edit"); }
QString dc_Undo() { return lookup("dc_Undo", "Undo"); }
QString dc_Cut() { return lookup("dc_Cut", "Cut"); }
QString dc_Copy() { return lookup("dc_Copy", "Copy"); }
QString dc_Paste() { return lookup("dc_Paste", "Paste"); }
QString dc_Delete() { return lookup("dc_Delete", "Delete"); }
// Caption of the checkable Edit menu item that App toggles to show or hide the list window;
// dc_instructions names it too.
QString dc_list_pieces() { return lookup("dc_list_pieces", "List of pieces"); }
QString dc_About_M() { return lookup("dc_About_M", "About..."); }
// Shown by App::Event_Close when the clipboard outlives the application; otherwise that method
// shows its own longer message.
QString dc_list_copied() { return lookup("dc_list_copied", "List of stamped pieces copied to the clipboard."); }
QString dc_text_under_stamp() { return lookup("dc_text_under_stamp", "This text allows you to see the effects of the option of transparent or not circles"); }
QString dc_null_Size() { return lookup("dc_null_Size", "Font size cannot be null!"); }
QString dc_msg_pdfFilesCreated() { return lookup("dc_msg_pdfFilesCreated", "Pdf file(s) created : "); }
QString dc_to() { return lookup("dc_to", "to"); }
QString dc_Pieces_spc() { return lookup("dc_Pieces_spc", "Pieces "); }
QString dc_Piece_spc() { return lookup("dc_Piece_spc", "Piece "); }
QString dc_About() { return lookup("dc_About", "About"); }
QString dc_OK() { return lookup("dc_OK", "OK"); }
QString dc_MBS_PDF() { return lookup("dc_MBS_PDF", "uses QPDF, FreeType and HarfBuzz"); }
QString dc_files_to_stamp() { return lookup("dc_files_to_stamp", "Files to stamp"); }
QString dc_ordo_list() { return lookup("dc_ordo_list", "Ordering the list"); }
QString dc_stamp_option() { return lookup("dc_stamp_option", "Stamp option:"); }
QString dc_remove_the() { return lookup("dc_remove_the", "Remove the"); }
QString dc_first_chara() { return lookup("dc_first_chara", "first characters"); }
QString dc_Stamp() { return lookup("dc_Stamp", "Stamp"); }
QString dc_reset_list() { return lookup("dc_reset_list", "Reset list..."); }
// Three lines joined by line breaks: the question, then two lines on what clearing removes and
// what it leaves.
QString dc_MsgRAZList() { return lookup("dc_MsgRAZList", "Clear the list of stamped pieces?\nThis command does not delete the pieces but only the list of stamped pieces, list copied to the clipboard after each new stamping.\nIt is cleared when you exit the program."); }
QString dc_inc_Options() { return lookup("dc_inc_Options", "Incrementing options"); }
QString dc_inc_options_text1() { return lookup("dc_inc_options_text1", "This option only affects the incrementation of composed numbers."); }
QString dc_inc_options_text2() { return lookup("dc_inc_options_text2", "And only for the proposed number for the next document after stamping a document."); }
QString dc_increment_2P() { return lookup("dc_increment_2P", "Increment :"); }
QString dc_always_first_member() { return lookup("dc_always_first_member", "Always the first member"); }
// Automatic sits between the two fixed choices; dc_explain_auto1 and dc_explain_auto2 say which of
// them it acts like.
QString dc_automatic() { return lookup("dc_automatic", "Automatic"); }
QString dc_always_second_member() { return lookup("dc_always_second_member", "Always the second member"); }
QString dc_result_2P() { return lookup("dc_result_2P", "Result :"); }
// Written as a formula: from B-4 with 3 pages stamped, the next number is B-(4+1+3), that is B-8.
QString dc_explain_result3() { return lookup("dc_explain_result3", "B-x -> B-(x+1+nb pages stamped)"); }
QString dc_explain_auto1() { return lookup("dc_explain_auto1", "* The result with \"Automatic\" option depends of many parameters :"); }
// Two lines: the first case, many pages with both options on, follows the first member, and every
// other case follows the second.
QString dc_explain_auto2() { return lookup("dc_explain_auto2", "If you stamp a document with many pages and the \"All pages\" and \"and incrementing\" options on, the new number will be like \"Always the first member\".\nIn all other cases, it will be like \"Always the second member\"."); }
// Titles the page-numbering help whose entries follow: option names, example texts and the pages
// each example stamps.
QString dc_options_Num_Pages() { return lookup("dc_options_Num_Pages", "Page numbering options"); }
QString dc_options_2P() { return lookup("dc_options_2P", "Options :"); }
QString dc_examples_2P() { return lookup("dc_examples_2P", "Examples :"); }
QString dc_page_stamped_2P() { return lookup("dc_page_stamped_2P", "Stamped pages :"); }
QString dc_option1() { return lookup("dc_option1", "Simple list"); }
// Each example text below is paired with the result text after it, so changing one means changing
// the other. Here dashes separate single pages: 1-4-6-7-10 lists five pages.
QString dc_example1() { return lookup("dc_example1", "1-4-6-7-10"); }
QString dc_result1() { return lookup("dc_result1", "1, 4, 6, 7, 10"); }
QString dc_option2() { return lookup("dc_option2", "Interval"); }
// An interval counts both ends: 2>10 gives the nine pages from 2 to 10.
QString dc_example2() { return lookup("dc_example2", "2>10"); }
QString dc_result2() { return lookup("dc_result2", "2, 3, 4, 5, 6, 7, 8, 9, 10"); }
// There is no dc_option4: dc_example4 and dc_result4 are a second Increment example.
QString dc_option3() { return lookup("dc_option3", "Increment"); }
// Start, step and last allowed page: from 2 in steps of 3, stopping at 14 because the next one,
// 17, passes 15.
QString dc_example3() { return lookup("dc_example3", "2+3/15"); }
QString dc_result3() { return lookup("dc_result3", "2, 5, 8, 11, 14"); }
// Without a /limit the steps go on, 2, 5, 8 and so on, which the result marks with "etc...".
QString dc_example4() { return lookup("dc_example4", "2+3"); }
QString dc_result4() { return lookup("dc_result4", "2, 5, 8, 11, 14, 17, etc..."); }
QString dc_option5() { return lookup("dc_option5", "Combined"); }
// Combines the forms, read dash by dash: 1, then 3>7 for 3 to 7, then 10+5/30 for 10, 15, 20, 25
// and 30, then 31, giving the twelve pages of dc_result5.
QString dc_example5() { return lookup("dc_example5", "1-3>7-10+5/30-31"); }
QString dc_result5() { return lookup("dc_result5", "1, 3, 4, 5, 6, 7, 10, 15, 20, 25, 30, 31"); }
QString dc_option6() { return lookup("dc_option6", "And if you want to decompose the file with many pieces into several single pieces, add #d in the list."); }
QString dc_file_name0() { return lookup("dc_file_name0", "File name composition"); }
QString dc_file_name1() { return lookup("dc_file_name1", "The file names of stamped pdf can be configured according to the following rules if the checkbox is enabled."); }
// Names the codes #x and #f that dc_file_name3 then shows in use.
QString dc_file_name2() { return lookup("dc_file_name2", "The file names of stamped pdf will contain EXACTLY the text entered by the user, paying attention to the characters forbidden by your computer's OS, often / and or :, and to the total length of the text, in which the stamp number, with code #x, and the name of the original file, with code #f, can be inserted."); }
// Worked example in the text: "Piece n°#x - #f" with stamp number 1 becomes "Piece n°1 -
// original_file_name", with #x replaced by the number and #f by the original name.
QString dc_file_name3() { return lookup("dc_file_name3", "For example, if you specify \"Piece n°#x - #f\", the stamped file names will look like \"Piece n°1 - original_file_name\"."); }
// Two lines. The second states that, without the checkbox, the originals must sit outside the
// destination folder, as dc_not_same_folder also warns.
QString dc_file_name4() { return lookup("dc_file_name4", "If the checkbox is not activated, the name of the stamped file will be the same as that of the original file.\nIn this case, the original files must not be in the destination folder."); }

// Holds the raw defaults, not looked-up texts: a caller that needs the user's language must pass
// each name through lookup. The pairs follow the accessors' order, and an entry added, renamed or
// reworded above needs the same change here.
const QList<Constant>& all()
{
    // C++ initialises this once, on the first call, even when threads call at the same time; later
    // calls reuse it.
    static const QList<Constant> constants = {
        {"dc_title_window", "Vellox : Digital stamp for pdf files"},
        {"dc_kind_stamp", "Kind of stamp :"},
        {"dc_help_chooseStamp", "Choose the kind of stamp to use"},
        {"dc_stamp_data", "Stamp data :"},
        {"dc_doc_number", "Document number:"},
        {"dc_number_example", "(1 or 2.3 or 4-5\nor A or 2.a or A-a)"},
        {"dc_font_size", "Font size :"},
        {"dc_line_1", "Line 1 :"},
        {"dc_line_2", "Line 2 :"},
        {"dc_line_3", "Line 3 :"},
        {"dc_line_4", "Line 4 :"},
        {"dc_line_5", "Line 5 :"},
        {"dc_line_6", "Line 6 :"},
        {"dc_cue_meOtherLLP", "HARTLEY & MOREAU LLP"},
        {"dc_cue_AssociatedLawyers", "Associated Lawyers"},
        {"dc_cue_mail", "Mail : contact@hartley-moreau.example"},
        {"dc_show_hide_settings", "Show / Hide Settings"},
        {"dc_click_show_hide_prefs", "Click to show or hide prefs"},
        {"dc_instructions", "Fill in the data,\nSelect the options of type, transparency, color and position,\nChoose the destination of the numbered pdf\nThen drop the pdf file(s) to be numbered on this window,\nAnd view the list of stamped pieces (Edit menu -> List of pieces),\nList that you can select and copy (in whole or in part)."},
        {"dc_destination", "Destination"},
        {"dc_help_destination", "Click to change the destination folder for numbered pdf files"},
        {"dc_help_folder", "Destination folder for numbered pdf files"},
        {"dc_select_folder", "Select a folder"},
        {"dc_File_names", "File names :"},
        {"dc_help_add", "To add text before and after the name of the stamped files"},
        {"dc_not_same_folder", "Only works if the files to be numbered are not in the destination folder!"},
        {"dc_circles", "Circles :"},
        {"dc_circle", "Circle :"},
        {"dc_with_frame", "with frame"},
        {"dc_help_littleCircle", "Little circle"},
        {"dc_help_bigCircle", "Big circle"},
        {"dc_black", "Black"},
        {"dc_red", "Red"},
        {"dc_green", "Green"},
        {"dc_blue", "Blue"},
        {"dc_grey", "Grey"},
        {"dc_left", "Left"},
        {"dc_center", "Center"},
        {"dc_right", "Right"},
        {"dc_Up", "En haut"},
        {"dc_Below", "Below"},
        {"dc_allPages", "All pages"},
        {"dc_help_allPages", "Apply the stamp on all pages of the document, otherwise only on the first page"},
        {"dc_and_incrementing", "and incrementing"},
        {"dc_help_andIncrementing", "increment the number on the pages of the document, otherwise, same number on all pages"},
        {"dc_help_onlyPages", "Apply the stamp on the pages opposite, otherwise only on the first page."},
        {"dc_help_data_onlyPages", "Specify the pages of the document to be stamped, for example 2-5-6-10.\nIf you want to decompose into several single pieces, enter code #d."},
        {"dc_help_inc_Options", "To choose the incrementing options"},
        {"dc_Font", "Font :"},
        {"dc_font_impossible", "This font can not be used."},
        {"dc_open_plomfiles", "Display stamped pdf"},
        {"dc_alert_firstUse", "On first use, if drag-and-drop does not work, quit Vellox and then restart it!"},
        {"dc_prefs_unable", "Unable to save preferences!"},
        {"dc_chooseAnotherFolder", "Choose another folder!"},
        {"dc_error", "Error : "},
        {"dc_defautfilename", "Untitled"},
        {"dc_newVersion", "A new version of Vellox is available."},
        {"dc_File", "File"},
        {"dc_stamp_pdf_file", "Stamp pdf file(s)..."},
        {"dc_LoadStampData", "Load stamp data..."},
        {"dc_SaveStampData", "Save stamp data..."},
        {"dc_Quit", "Quit"},
        {"dc_Edit", "Edit"},
        {"dc_Undo", "Undo"},
        {"dc_Cut", "Cut"},
        {"dc_Copy", "Copy"},
        {"dc_Paste", "Paste"},
        {"dc_Delete", "Delete"},
        {"dc_list_pieces", "List of pieces"},
        {"dc_About_M", "About..."},
        {"dc_list_copied", "List of stamped pieces copied to the clipboard."},
        {"dc_text_under_stamp", "This text allows you to see the effects of the option of transparent or not circles"},
        {"dc_null_Size", "Font size cannot be null!"},
        {"dc_msg_pdfFilesCreated", "Pdf file(s) created : "},
        {"dc_to", "to"},
        {"dc_Pieces_spc", "Pieces "},
        {"dc_Piece_spc", "Piece "},
        {"dc_About", "About"},
        {"dc_OK", "OK"},
        {"dc_MBS_PDF", "uses QPDF, FreeType and HarfBuzz"},
        {"dc_files_to_stamp", "Files to stamp"},
        {"dc_ordo_list", "Ordering the list"},
        {"dc_stamp_option", "Stamp option:"},
        {"dc_remove_the", "Remove the"},
        {"dc_first_chara", "first characters"},
        {"dc_Stamp", "Stamp"},
        {"dc_reset_list", "Reset list..."},
        {"dc_MsgRAZList", "Clear the list of stamped pieces?\nThis command does not delete the pieces but only the list of stamped pieces, list copied to the clipboard after each new stamping.\nIt is cleared when you exit the program."},
        {"dc_inc_Options", "Incrementing options"},
        {"dc_inc_options_text1", "This option only affects the incrementation of composed numbers."},
        {"dc_inc_options_text2", "And only for the proposed number for the next document after stamping a document."},
        {"dc_increment_2P", "Increment :"},
        {"dc_always_first_member", "Always the first member"},
        {"dc_automatic", "Automatic"},
        {"dc_always_second_member", "Always the second member"},
        {"dc_result_2P", "Result :"},
        {"dc_explain_result3", "B-x -> B-(x+1+nb pages stamped)"},
        {"dc_explain_auto1", "* The result with \"Automatic\" option depends of many parameters :"},
        {"dc_explain_auto2", "If you stamp a document with many pages and the \"All pages\" and \"and incrementing\" options on, the new number will be like \"Always the first member\".\nIn all other cases, it will be like \"Always the second member\"."},
        {"dc_options_Num_Pages", "Page numbering options"},
        {"dc_options_2P", "Options :"},
        {"dc_examples_2P", "Examples :"},
        {"dc_page_stamped_2P", "Stamped pages :"},
        {"dc_option1", "Simple list"},
        {"dc_example1", "1-4-6-7-10"},
        {"dc_result1", "1, 4, 6, 7, 10"},
        {"dc_option2", "Interval"},
        {"dc_example2", "2>10"},
        {"dc_result2", "2, 3, 4, 5, 6, 7, 8, 9, 10"},
        {"dc_option3", "Increment"},
        {"dc_example3", "2+3/15"},
        {"dc_result3", "2, 5, 8, 11, 14"},
        {"dc_example4", "2+3"},
        {"dc_result4", "2, 5, 8, 11, 14, 17, etc..."},
        {"dc_option5", "Combined"},
        {"dc_example5", "1-3>7-10+5/30-31"},
        {"dc_result5", "1, 3, 4, 5, 6, 7, 10, 15, 20, 25, 30, 31"},
        {"dc_option6", "And if you want to decompose the file with many pieces into several single pieces, add #d in the list."},
        {"dc_file_name0", "File name composition"},
        {"dc_file_name1", "The file names of stamped pdf can be configured according to the following rules if the checkbox is enabled."},
        {"dc_file_name2", "The file names of stamped pdf will contain EXACTLY the text entered by the user, paying attention to the characters forbidden by your computer's OS, often / and or :, and to the total length of the text, in which the stamp number, with code #x, and the name of the original file, with code #f, can be inserted."},
        {"dc_file_name3", "For example, if you specify \"Piece n°#x - #f\", the stamped file names will look like \"Piece n°1 - original_file_name\"."},
        {"dc_file_name4", "If the checkbox is not activated, the name of the stamped file will be the same as that of the original file.\nIn this case, the original files must not be in the destination folder."},
    };
    // Returned by const reference to the static list, which stays valid until the program ends.
    return constants;
}

}  // namespace Translation
