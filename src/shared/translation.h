#pragma once
// The user-visible texts that follow the user's language. Each text is looked up
// in the loaded Qt translation tables under context "Translation" and source
// "dc_<name>" (the key "Translation.dc_<name>"); without a value there, the
// English default comes back. Nothing is cached: every call is a new lookup.
// The menu texts carry their keyboard letter, marked with "&" ("&File").

#include <QString>
#include <QList>
#include <QPair>

class QLocale;

namespace Translation {

QString dc_title_window();
QString dc_kind_stamp();
QString dc_help_chooseStamp();
QString dc_stamp_data();
QString dc_doc_number();
QString dc_number_example();
QString dc_font_size();
QString dc_line_1();
QString dc_line_2();
QString dc_line_3();
QString dc_line_4();
QString dc_line_5();
QString dc_line_6();
QString dc_cue_meOtherLLP();
QString dc_cue_AssociatedLawyers();
QString dc_cue_mail();
QString dc_show_hide_settings();
QString dc_click_show_hide_prefs();
QString dc_instructions();
QString dc_destination();
QString dc_help_destination();
QString dc_help_folder();
QString dc_select_folder();
QString dc_File_names();
QString dc_help_add();
QString dc_not_same_folder();
QString dc_circles();
QString dc_circle();
QString dc_with_frame();
QString dc_help_littleCircle();
QString dc_help_bigCircle();
QString dc_black();
QString dc_red();
QString dc_green();
QString dc_blue();
QString dc_grey();
QString dc_left();
QString dc_center();
QString dc_right();
QString dc_Up();
QString dc_Below();
QString dc_allPages();
QString dc_help_allPages();
QString dc_and_incrementing();
QString dc_help_andIncrementing();
QString dc_help_onlyPages();
QString dc_help_data_onlyPages();
QString dc_help_inc_Options();
QString dc_Font();
QString dc_font_impossible();
QString dc_open_plomfiles();
QString dc_alert_firstUse();
QString dc_prefs_unable();
QString dc_chooseAnotherFolder();
QString dc_error();
QString dc_defautfilename();
QString dc_newVersion();
QString dc_File();
QString dc_stamp_pdf_file();
QString dc_LoadStampData();
QString dc_SaveStampData();
QString dc_Quit();
QString dc_Edit();
QString dc_Undo();
QString dc_Cut();
QString dc_Copy();
QString dc_Paste();
QString dc_Delete();
QString dc_list_pieces();
QString dc_About_M();
QString dc_list_copied();
QString dc_text_under_stamp();
QString dc_null_Size();
QString dc_msg_pdfFilesCreated();
QString dc_to();
QString dc_Pieces_spc();
QString dc_Piece_spc();
QString dc_About();
QString dc_OK();
QString dc_MBS_PDF();
QString dc_files_to_stamp();
QString dc_ordo_list();
QString dc_stamp_option();
QString dc_remove_the();
QString dc_first_chara();
QString dc_Stamp();
QString dc_reset_list();
QString dc_MsgRAZList();
QString dc_inc_Options();
QString dc_inc_options_text1();
QString dc_inc_options_text2();
QString dc_increment_2P();
QString dc_always_first_member();
QString dc_automatic();
QString dc_always_second_member();
QString dc_result_2P();
QString dc_explain_result3();
QString dc_explain_auto1();
QString dc_explain_auto2();
QString dc_options_Num_Pages();
QString dc_options_2P();
QString dc_examples_2P();
QString dc_page_stamped_2P();
QString dc_option1();
QString dc_example1();
QString dc_result1();
QString dc_option2();
QString dc_example2();
QString dc_result2();
QString dc_option3();
QString dc_example3();
QString dc_result3();
QString dc_example4();
QString dc_result4();
QString dc_option5();
QString dc_example5();
QString dc_result5();
QString dc_option6();
QString dc_file_name0();
QString dc_file_name1();
QString dc_file_name2();
QString dc_file_name3();
QString dc_file_name4();

// A menu caption as plain text: the "&" that marks its keyboard letter (the
// mnemonic) taken out, "&&" made one "&". For the menu texts used elsewhere
// (a window title, a button).
QString withoutMnemonic(const QString& caption);

// Looks up one constant by name, with its English default.
QString lookup(const char* name, const char* englishDefault);

// Installs the localisation table for `locale` ("vellox_<language>.qm" in the
// folder "l10n" beside the executable, found with Globals::FindFile), and Qt's
// own table for the standard dialog buttons when the system has one. Returns
// false when Vellox has no table for that locale: the English defaults stay.
// Call it before any window or the menu bar is built.
bool installTables(const QLocale& locale);
// Removes the tables that installTables put in.
void removeTables();

// Every constant: its name and English default, in table order.
struct Constant { const char* name; const char* englishDefault; };
const QList<Constant>& all();

}  // namespace Translation
