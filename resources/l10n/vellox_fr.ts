<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>Translation</name>
    <message>
        <source>dc_title_window</source>
        <extracomment>Vellox : Digital stamp for pdf files</extracomment>
        <translation>Vellox : Tampon numérique pour fichiers pdf</translation>
    </message>
    <message>
        <source>dc_kind_stamp</source>
        <extracomment>Kind of stamp :</extracomment>
        <translation>Type de tampon :</translation>
    </message>
    <message>
        <source>dc_help_chooseStamp</source>
        <extracomment>Choose the kind of stamp to use</extracomment>
        <translation>Choisissez le type de tampon à utiliser</translation>
    </message>
    <message>
        <source>dc_stamp_data</source>
        <extracomment>Stamp data :</extracomment>
        <translation>Données du tampon :</translation>
    </message>
    <message>
        <source>dc_doc_number</source>
        <extracomment>Document number:</extracomment>
        <translation>Numéro de pièce:</translation>
    </message>
    <message>
        <source>dc_number_example</source>
        <extracomment>(1 or 2.3 or 4-5
or A or 2.a or A-a)</extracomment>
        <translation>(1 ou 2.3 ou 4-5
ou A ou 2.a ou A-a)</translation>
    </message>
    <message>
        <source>dc_font_size</source>
        <extracomment>Font size :</extracomment>
        <translation>Taille :</translation>
    </message>
    <message>
        <source>dc_line_1</source>
        <extracomment>Line 1 :</extracomment>
        <translation>Ligne 1 :</translation>
    </message>
    <message>
        <source>dc_line_2</source>
        <extracomment>Line 2 :</extracomment>
        <translation>Ligne 2 :</translation>
    </message>
    <message>
        <source>dc_line_3</source>
        <extracomment>Line 3 :</extracomment>
        <translation>Ligne 3 :</translation>
    </message>
    <message>
        <source>dc_line_4</source>
        <extracomment>Line 4 :</extracomment>
        <translation>Ligne 4 :</translation>
    </message>
    <message>
        <source>dc_line_5</source>
        <extracomment>Line 5 :</extracomment>
        <translation>Ligne 5 :</translation>
    </message>
    <message>
        <source>dc_line_6</source>
        <extracomment>Line 6 :</extracomment>
        <translation>Ligne 6 :</translation>
    </message>
    <message>
        <source>dc_cue_meOtherLLP</source>
        <extracomment>HARTLEY &amp; MOREAU LLP</extracomment>
        <translation>CABINET HARTLEY &amp; MOREAU</translation>
    </message>
    <message>
        <source>dc_cue_AssociatedLawyers</source>
        <extracomment>Associated Lawyers</extracomment>
        <translation>Avocats associés</translation>
    </message>
    <message>
        <source>dc_cue_mail</source>
        <extracomment>Mail : contact@hartley-moreau.example</extracomment>
        <translation>Courriel : contact@hartley-moreau.example</translation>
    </message>
    <message>
        <source>dc_show_hide_settings</source>
        <extracomment>Show / Hide Settings</extracomment>
        <translation>Afficher / Masquer les réglages</translation>
    </message>
    <message>
        <source>dc_click_show_hide_prefs</source>
        <extracomment>Click to show or hide prefs</extracomment>
        <translation>Cliquez pour afficher ou masquer les réglages</translation>
    </message>
    <message>
        <source>dc_instructions</source>
        <extracomment>Fill in the data,
Select the options of type, transparency, color and position,
Choose the destination of the numbered pdf
Then drop the pdf file(s) to be numbered on this window,
And view the list of stamped pieces (Edit menu -&gt; List of pieces),
List that you can select and copy (in whole or in part).</extracomment>
        <translation>Remplissez les données,
Choisissez les options de type, de transparence, de couleur et de position,
Choisissez la destination des pdf numérotés
Puis déposez sur cette fenêtre le ou les fichiers pdf à numéroter,
Et consultez la liste des pièces tamponnées (menu Édition -&gt; Liste des pièces),
Liste que vous pouvez sélectionner et copier (en tout ou partie).</translation>
    </message>
    <message>
        <source>dc_destination</source>
        <extracomment>Destination</extracomment>
        <translation>Destination</translation>
    </message>
    <message>
        <source>dc_help_destination</source>
        <extracomment>Click to change the destination folder for numbered pdf files</extracomment>
        <translation>Cliquez pour changer le dossier de destination des fichiers pdf numérotés</translation>
    </message>
    <message>
        <source>dc_help_folder</source>
        <extracomment>Destination folder for numbered pdf files</extracomment>
        <translation>Dossier de destination des fichiers pdf numérotés</translation>
    </message>
    <message>
        <source>dc_select_folder</source>
        <extracomment>Select a folder</extracomment>
        <translation>Choisissez un dossier</translation>
    </message>
    <message>
        <source>dc_File_names</source>
        <extracomment>File names :</extracomment>
        <translation>Noms des fichiers :</translation>
    </message>
    <message>
        <source>dc_help_add</source>
        <extracomment>To add text before and after the name of the stamped files</extracomment>
        <translation>Pour ajouter du texte avant et après le nom des fichiers tamponnés</translation>
    </message>
    <message>
        <source>dc_not_same_folder</source>
        <extracomment>Only works if the files to be numbered are not in the destination folder!</extracomment>
        <translation>Ne fonctionne que si les fichiers à numéroter ne sont pas dans le dossier de destination !</translation>
    </message>
    <message>
        <source>dc_circles</source>
        <extracomment>Circles :</extracomment>
        <translation>Cercles :</translation>
    </message>
    <message>
        <source>dc_circle</source>
        <extracomment>Circle :</extracomment>
        <translation>Cercle :</translation>
    </message>
    <message>
        <source>dc_with_frame</source>
        <extracomment>with frame</extracomment>
        <translation>avec cadre</translation>
    </message>
    <message>
        <source>dc_help_littleCircle</source>
        <extracomment>Little circle</extracomment>
        <translation>Petit cercle</translation>
    </message>
    <message>
        <source>dc_help_bigCircle</source>
        <extracomment>Big circle</extracomment>
        <translation>Grand cercle</translation>
    </message>
    <message>
        <source>dc_black</source>
        <extracomment>Black</extracomment>
        <translation>Noir</translation>
    </message>
    <message>
        <source>dc_red</source>
        <extracomment>Red</extracomment>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>dc_green</source>
        <extracomment>Green</extracomment>
        <translation>Vert</translation>
    </message>
    <message>
        <source>dc_blue</source>
        <extracomment>Blue</extracomment>
        <translation>Bleu</translation>
    </message>
    <message>
        <source>dc_grey</source>
        <extracomment>Grey</extracomment>
        <translation>Gris</translation>
    </message>
    <message>
        <source>dc_left</source>
        <extracomment>Left</extracomment>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>dc_center</source>
        <extracomment>Center</extracomment>
        <translation>Centre</translation>
    </message>
    <message>
        <source>dc_right</source>
        <extracomment>Right</extracomment>
        <translation>Droite</translation>
    </message>
    <message>
        <source>dc_Up</source>
        <extracomment>En haut</extracomment>
        <translation>En haut</translation>
    </message>
    <message>
        <source>dc_Below</source>
        <extracomment>Below</extracomment>
        <translation>En bas</translation>
    </message>
    <message>
        <source>dc_allPages</source>
        <extracomment>All pages</extracomment>
        <translation>Toutes les pages</translation>
    </message>
    <message>
        <source>dc_help_allPages</source>
        <extracomment>Apply the stamp on all pages of the document, otherwise only on the first page</extracomment>
        <translation>Appliquer le tampon sur toutes les pages du document, sinon seulement sur la première page</translation>
    </message>
    <message>
        <source>dc_and_incrementing</source>
        <extracomment>and incrementing</extracomment>
        <translation>et incrémenter</translation>
    </message>
    <message>
        <source>dc_help_andIncrementing</source>
        <extracomment>increment the number on the pages of the document, otherwise, same number on all pages</extracomment>
        <translation>incrémenter le numéro sur les pages du document, sinon, même numéro sur toutes les pages</translation>
    </message>
    <message>
        <source>dc_help_onlyPages</source>
        <extracomment>Apply the stamp on the pages opposite, otherwise only on the first page.</extracomment>
        <translation>Appliquer le tampon sur les pages indiquées ci-contre, sinon seulement sur la première page.</translation>
    </message>
    <message>
        <source>dc_help_data_onlyPages</source>
        <extracomment>Specify the pages of the document to be stamped, for example 2-5-6-10.
If you want to decompose into several single pieces, enter code #d.</extracomment>
        <translation>Indiquez les pages du document à tamponner, par exemple 2-5-6-10.
Si vous voulez décomposer en plusieurs pièces uniques, saisissez le code #d.</translation>
    </message>
    <message>
        <source>dc_help_inc_Options</source>
        <extracomment>To choose the incrementing options</extracomment>
        <translation>Pour choisir les options d&#x27;incrémentation</translation>
    </message>
    <message>
        <source>dc_Font</source>
        <extracomment>Font :</extracomment>
        <translation>Police :</translation>
    </message>
    <message>
        <source>dc_font_impossible</source>
        <extracomment>This font can not be used.</extracomment>
        <translation>Cette police ne peut pas être utilisée.</translation>
    </message>
    <message>
        <source>dc_open_plomfiles</source>
        <extracomment>Display stamped pdf</extracomment>
        <translation>Afficher les pdf tamponnés</translation>
    </message>
    <message>
        <source>dc_alert_firstUse</source>
        <extracomment>On first use, if drag-and-drop does not work, quit Vellox and then restart it!</extracomment>
        <translation>À la première utilisation, si le glisser-déposer ne fonctionne pas, quittez Vellox puis relancez-le !</translation>
    </message>
    <message>
        <source>dc_prefs_unable</source>
        <extracomment>Unable to save preferences!</extracomment>
        <translation>Impossible d&#x27;enregistrer les préférences !</translation>
    </message>
    <message>
        <source>dc_chooseAnotherFolder</source>
        <extracomment>Choose another folder!</extracomment>
        <translation>Choisissez un autre dossier !</translation>
    </message>
    <message>
        <source>dc_error</source>
        <extracomment>Error : </extracomment>
        <translation>Erreur : </translation>
    </message>
    <message>
        <source>dc_defautfilename</source>
        <extracomment>Untitled</extracomment>
        <translation>Sans titre</translation>
    </message>
    <message>
        <source>dc_newVersion</source>
        <extracomment>A new version of Vellox is available.</extracomment>
        <translation>Une nouvelle version de Vellox est disponible.</translation>
    </message>
    <message>
        <source>dc_File</source>
        <extracomment>&amp;File</extracomment>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>dc_stamp_pdf_file</source>
        <extracomment>Stamp &amp;pdf file(s)...</extracomment>
        <translation>&amp;Tamponner des fichiers pdf...</translation>
    </message>
    <message>
        <source>dc_LoadStampData</source>
        <extracomment>&amp;Load stamp data...</extracomment>
        <translation>&amp;Charger des données de tampon...</translation>
    </message>
    <message>
        <source>dc_SaveStampData</source>
        <extracomment>&amp;Save stamp data...</extracomment>
        <translation>&amp;Enregistrer les données du tampon...</translation>
    </message>
    <message>
        <source>dc_Quit</source>
        <extracomment>&amp;Quit</extracomment>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>dc_Edit</source>
        <extracomment>&amp;Edit</extracomment>
        <translation>É&amp;dition</translation>
    </message>
    <message>
        <source>dc_Undo</source>
        <extracomment>&amp;Undo</extracomment>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>dc_Cut</source>
        <extracomment>Cu&amp;t</extracomment>
        <translation>Co&amp;uper</translation>
    </message>
    <message>
        <source>dc_Copy</source>
        <extracomment>&amp;Copy</extracomment>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>dc_Paste</source>
        <extracomment>&amp;Paste</extracomment>
        <translation>C&amp;oller</translation>
    </message>
    <message>
        <source>dc_Delete</source>
        <extracomment>&amp;Delete</extracomment>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>dc_list_pieces</source>
        <extracomment>&amp;List of pieces</extracomment>
        <translation>&amp;Liste des pièces</translation>
    </message>
    <message>
        <source>dc_About_M</source>
        <extracomment>&amp;About...</extracomment>
        <translation>À &amp;propos...</translation>
    </message>
    <message>
        <source>dc_list_copied</source>
        <extracomment>List of stamped pieces copied to the clipboard.</extracomment>
        <translation>Liste des pièces tamponnées copiée dans le presse-papiers.</translation>
    </message>
    <message>
        <source>dc_text_under_stamp</source>
        <extracomment>This text allows you to see the effects of the option of transparent or not circles</extracomment>
        <translation>Ce texte permet de voir l&#x27;effet de l&#x27;option de cercles transparents ou non</translation>
    </message>
    <message>
        <source>dc_null_Size</source>
        <extracomment>Font size cannot be null!</extracomment>
        <translation>La taille de la police ne peut pas être nulle !</translation>
    </message>
    <message>
        <source>dc_msg_pdfFilesCreated</source>
        <extracomment>Pdf file(s) created : </extracomment>
        <translation>Fichier(s) pdf créé(s) : </translation>
    </message>
    <message>
        <source>dc_to</source>
        <extracomment>to</extracomment>
        <translation>à</translation>
    </message>
    <message>
        <source>dc_Pieces_spc</source>
        <extracomment>Pieces </extracomment>
        <translation>Pièces </translation>
    </message>
    <message>
        <source>dc_Piece_spc</source>
        <extracomment>Piece </extracomment>
        <translation>Pièce </translation>
    </message>
    <message>
        <source>dc_About</source>
        <extracomment>About</extracomment>
        <translation>À propos</translation>
    </message>
    <message>
        <source>dc_OK</source>
        <extracomment>OK</extracomment>
        <translation>OK</translation>
    </message>
    <message>
        <source>dc_MBS_PDF</source>
        <extracomment>uses Qt, QPDF, HarfBuzz, FriBidi, fontconfig and zlib</extracomment>
        <translation>utilise Qt, QPDF, HarfBuzz, FriBidi, fontconfig et zlib</translation>
    </message>
    <message>
        <source>dc_files_to_stamp</source>
        <extracomment>Files to stamp</extracomment>
        <translation>Fichiers à tamponner</translation>
    </message>
    <message>
        <source>dc_ordo_list</source>
        <extracomment>Ordering the list</extracomment>
        <translation>Trier la liste</translation>
    </message>
    <message>
        <source>dc_stamp_option</source>
        <extracomment>Stamp option:</extracomment>
        <translation>Option de tampon:</translation>
    </message>
    <message>
        <source>dc_remove_the</source>
        <extracomment>Remove the</extracomment>
        <translation>Retirer les</translation>
    </message>
    <message>
        <source>dc_first_chara</source>
        <extracomment>first characters</extracomment>
        <translation>premiers caractères</translation>
    </message>
    <message>
        <source>dc_Stamp</source>
        <extracomment>Stamp</extracomment>
        <translation>Tamponner</translation>
    </message>
    <message>
        <source>dc_reset_list</source>
        <extracomment>Reset list...</extracomment>
        <translation>Vider la liste...</translation>
    </message>
    <message>
        <source>dc_MsgRAZList</source>
        <extracomment>Clear the list of stamped pieces?
This command does not delete the pieces but only the list of stamped pieces, list copied to the clipboard after each new stamping.
It is cleared when you exit the program.</extracomment>
        <translation>Vider la liste des pièces tamponnées ?
Cette commande ne supprime pas les pièces mais seulement la liste des pièces tamponnées, liste copiée dans le presse-papiers après chaque nouveau tamponnage.
Elle est vidée quand vous quittez le programme.</translation>
    </message>
    <message>
        <source>dc_inc_Options</source>
        <extracomment>Incrementing options</extracomment>
        <translation>Options d&#x27;incrémentation</translation>
    </message>
    <message>
        <source>dc_inc_options_text1</source>
        <extracomment>This option only affects the incrementation of composed numbers.</extracomment>
        <translation>Cette option ne concerne que l&#x27;incrémentation des numéros composés.</translation>
    </message>
    <message>
        <source>dc_inc_options_text2</source>
        <extracomment>And only for the proposed number for the next document after stamping a document.</extracomment>
        <translation>Et seulement pour le numéro proposé au document suivant après un tamponnage.</translation>
    </message>
    <message>
        <source>dc_increment_2P</source>
        <extracomment>Increment :</extracomment>
        <translation>Incrémenter :</translation>
    </message>
    <message>
        <source>dc_always_first_member</source>
        <extracomment>Always the first member</extracomment>
        <translation>Toujours le premier membre</translation>
    </message>
    <message>
        <source>dc_automatic</source>
        <extracomment>Automatic</extracomment>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>dc_always_second_member</source>
        <extracomment>Always the second member</extracomment>
        <translation>Toujours le second membre</translation>
    </message>
    <message>
        <source>dc_result_2P</source>
        <extracomment>Result :</extracomment>
        <translation>Résultat :</translation>
    </message>
    <message>
        <source>dc_explain_result3</source>
        <extracomment>B-x -&gt; B-(x+1+nb pages stamped)</extracomment>
        <translation>B-x -&gt; B-(x+1+nb de pages tamponnées)</translation>
    </message>
    <message>
        <source>dc_explain_auto1</source>
        <extracomment>* The result with &quot;Automatic&quot; option depends of many parameters :</extracomment>
        <translation>* Le résultat avec l&#x27;option « Automatique » dépend de plusieurs paramètres :</translation>
    </message>
    <message>
        <source>dc_explain_auto2</source>
        <extracomment>If you stamp a document with many pages and the &quot;All pages&quot; and &quot;and incrementing&quot; options on, the new number will be like &quot;Always the first member&quot;.
In all other cases, it will be like &quot;Always the second member&quot;.</extracomment>
        <translation>Si vous tamponnez un document de plusieurs pages avec les options « Toutes les pages » et « et incrémenter », le nouveau numéro sera comme avec « Toujours le premier membre ».
Dans tous les autres cas, il sera comme avec « Toujours le second membre ».</translation>
    </message>
    <message>
        <source>dc_options_Num_Pages</source>
        <extracomment>Page numbering options</extracomment>
        <translation>Options de numérotation des pages</translation>
    </message>
    <message>
        <source>dc_options_2P</source>
        <extracomment>Options :</extracomment>
        <translation>Options :</translation>
    </message>
    <message>
        <source>dc_examples_2P</source>
        <extracomment>Examples :</extracomment>
        <translation>Exemples :</translation>
    </message>
    <message>
        <source>dc_page_stamped_2P</source>
        <extracomment>Stamped pages :</extracomment>
        <translation>Pages tamponnées :</translation>
    </message>
    <message>
        <source>dc_option1</source>
        <extracomment>Simple list</extracomment>
        <translation>Liste simple</translation>
    </message>
    <message>
        <source>dc_example1</source>
        <extracomment>1-4-6-7-10</extracomment>
        <translation>1-4-6-7-10</translation>
    </message>
    <message>
        <source>dc_result1</source>
        <extracomment>1, 4, 6, 7, 10</extracomment>
        <translation>1, 4, 6, 7, 10</translation>
    </message>
    <message>
        <source>dc_option2</source>
        <extracomment>Interval</extracomment>
        <translation>Intervalle</translation>
    </message>
    <message>
        <source>dc_example2</source>
        <extracomment>2&gt;10</extracomment>
        <translation>2&gt;10</translation>
    </message>
    <message>
        <source>dc_result2</source>
        <extracomment>2, 3, 4, 5, 6, 7, 8, 9, 10</extracomment>
        <translation>2, 3, 4, 5, 6, 7, 8, 9, 10</translation>
    </message>
    <message>
        <source>dc_option3</source>
        <extracomment>Increment</extracomment>
        <translation>Pas</translation>
    </message>
    <message>
        <source>dc_example3</source>
        <extracomment>2+3/15</extracomment>
        <translation>2+3/15</translation>
    </message>
    <message>
        <source>dc_result3</source>
        <extracomment>2, 5, 8, 11, 14</extracomment>
        <translation>2, 5, 8, 11, 14</translation>
    </message>
    <message>
        <source>dc_example4</source>
        <extracomment>2+3</extracomment>
        <translation>2+3</translation>
    </message>
    <message>
        <source>dc_result4</source>
        <extracomment>2, 5, 8, 11, 14, 17, etc...</extracomment>
        <translation>2, 5, 8, 11, 14, 17, etc...</translation>
    </message>
    <message>
        <source>dc_option5</source>
        <extracomment>Combined</extracomment>
        <translation>Combiné</translation>
    </message>
    <message>
        <source>dc_example5</source>
        <extracomment>1-3&gt;7-10+5/30-31</extracomment>
        <translation>1-3&gt;7-10+5/30-31</translation>
    </message>
    <message>
        <source>dc_result5</source>
        <extracomment>1, 3, 4, 5, 6, 7, 10, 15, 20, 25, 30, 31</extracomment>
        <translation>1, 3, 4, 5, 6, 7, 10, 15, 20, 25, 30, 31</translation>
    </message>
    <message>
        <source>dc_option6</source>
        <extracomment>And if you want to decompose the file with many pieces into several single pieces, add #d in the list.</extracomment>
        <translation>Et si vous voulez décomposer le fichier de plusieurs pièces en plusieurs pièces uniques, ajoutez #d dans la liste.</translation>
    </message>
    <message>
        <source>dc_file_name0</source>
        <extracomment>File name composition</extracomment>
        <translation>Composition des noms de fichiers</translation>
    </message>
    <message>
        <source>dc_file_name1</source>
        <extracomment>The file names of stamped pdf can be configured according to the following rules if the checkbox is enabled.</extracomment>
        <translation>Les noms des pdf tamponnés peuvent être configurés selon les règles suivantes si la case est cochée.</translation>
    </message>
    <message>
        <source>dc_file_name2</source>
        <extracomment>The file names of stamped pdf will contain EXACTLY the text entered by the user, paying attention to the characters forbidden by your computer&#x27;s OS, often / and or :, and to the total length of the text, in which the stamp number, with code #x, and the name of the original file, with code #f, can be inserted.</extracomment>
        <translation>Les noms des pdf tamponnés contiendront EXACTEMENT le texte saisi par l&#x27;utilisateur, en prenant garde aux caractères interdits par le système de votre ordinateur, souvent / et ou :, et à la longueur totale du texte, dans lequel le numéro du tampon, avec le code #x, et le nom du fichier d&#x27;origine, avec le code #f, peuvent être insérés.</translation>
    </message>
    <message>
        <source>dc_file_name3</source>
        <extracomment>For example, if you specify &quot;Piece n°#x - #f&quot;, the stamped file names will look like &quot;Piece n°1 - original_file_name&quot;.</extracomment>
        <translation>Par exemple, si vous indiquez « Pièce n°#x - #f », les noms des fichiers tamponnés ressembleront à « Pièce n°1 - nom_du_fichier_original ».</translation>
    </message>
    <message>
        <source>dc_file_name4</source>
        <extracomment>If the checkbox is not activated, the name of the stamped file will be the same as that of the original file.
In this case, the original files must not be in the destination folder.</extracomment>
        <translation>Si la case n&#x27;est pas cochée, le nom du fichier tamponné sera le même que celui du fichier d&#x27;origine.
Dans ce cas, les fichiers d&#x27;origine ne doivent pas être dans le dossier de destination.</translation>
    </message>
</context>
<context>
    <name>Stamping</name>
    <message>
        <source>The file &quot;%1&quot; cannot be found. It was not stamped.</source>
        <translation>Le fichier « %1 » est introuvable. Il n&#x27;a pas été tamponné.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a regular file (it is a folder, a device or a pipe). It was not stamped.</source>
        <translation>« %1 » n&#x27;est pas un fichier ordinaire (c&#x27;est un dossier, un périphérique ou un tube). Il n&#x27;a pas été tamponné.</translation>
    </message>
    <message>
        <source>Page %1 of the file &quot;%2&quot; cannot take the stamp (the page is damaged). The file was not stamped and nothing was written.</source>
        <translation>La page %1 du fichier « %2 » ne peut pas recevoir le tampon (la page est endommagée). Le fichier n&#x27;a pas été tamponné et rien n&#x27;a été écrit.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is not a PDF file. It was not stamped.</source>
        <translation>Le fichier « %1 » n&#x27;est pas un fichier PDF. Il n&#x27;a pas été tamponné.</translation>
    </message>
    <message>
        <source>Stamping of &quot;%1&quot; was stopped. Nothing was written.</source>
        <translation>Le tamponnage de « %1 » a été arrêté. Rien n&#x27;a été écrit.</translation>
    </message>
    <message>
        <source>The stamped copy of &quot;%1&quot; could not be written. Nothing was written.</source>
        <translation>La copie tamponnée de « %1 » n&#x27;a pas pu être écrite. Rien n&#x27;a été écrit.</translation>
    </message>
    <message>
        <source>The destination folder &quot;%1&quot; was moved, removed or replaced while &quot;%2&quot; was being stamped. Nothing was written.</source>
        <translation>Le dossier de destination « %1 » a été déplacé, supprimé ou remplacé pendant le tamponnage de « %2 ». Rien n&#x27;a été écrit.</translation>
    </message>
    <message>
        <source>%1
The stamped copy was to be &quot;%2&quot; in the folder &quot;%3&quot;.</source>
        <translation>%1
La copie tamponnée devait être « %2 » dans le dossier « %3 ».</translation>
    </message>
    <message>
        <source>The name rule gives the name &quot;%1&quot;, which begins with a dot: file managers hide such a file. Change the name rule. Nothing was written.</source>
        <translation>La règle de nom donne le nom « %1 », qui commence par un point : les gestionnaires de fichiers cachent un tel fichier. Modifiez la règle de nom. Rien n&#x27;a été écrit.</translation>
    </message>
    <message>
        <source>The stamp runs past the edge of page %1.</source>
        <translation>Le tampon dépasse le bord de la page %1.</translation>
    </message>
    <message>
        <source>The stamp runs past the edge of pages %1.</source>
        <translation>Le tampon dépasse le bord des pages %1.</translation>
    </message>
    <message>
        <source>The page list &quot;%1&quot; names no page of &quot;%2&quot;, whose last page is %3. The file was not stamped and nothing was written.</source>
        <translation>La liste de pages « %1 » ne désigne aucune page de « %2 », dont la dernière page est la page %3. Le fichier n&#x27;a pas été tamponné et rien n&#x27;a été écrit.</translation>
    </message>
    <message>
        <source>A file named &quot;%1&quot; already exists in the destination folder.</source>
        <translation>Un fichier nommé « %1 » existe déjà dans le dossier de destination.</translation>
    </message>
    <message>
        <source>Replace it with the stamped copy of &quot;%1&quot;, keep both (the new file is then named &quot;%2&quot;), or cancel the stamping of this file?</source>
        <translation>Le remplacer par la copie tamponnée de « %1 », conserver les deux (le nouveau fichier est alors nommé « %2 ») ou annuler le tamponnage de ce fichier ?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Conserver les deux</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Same answer for the rest of the list</source>
        <translation>Même réponse pour le reste de la liste</translation>
    </message>
    <message>
        <source>The stamped file could not be renamed &quot;%1&quot; (%2). It keeps the name &quot;%3&quot;.</source>
        <translation>Le fichier tamponné n&#x27;a pas pu être renommé « %1 » (%2). Il garde le nom « %3 ».</translation>
    </message>
    <message>
        <source>The stamped file could not be split into pieces (%1). No piece was kept. The stamped file &quot;%2&quot; is kept.</source>
        <translation>Le fichier tamponné n&#x27;a pas pu être décomposé en pièces (%1). Aucune pièce n&#x27;a été conservée. Le fichier tamponné « %2 » est conservé.</translation>
    </message>
    <message>
        <source>Several pieces carry the same number. These pieces were given a suffix: %1.</source>
        <translation>Plusieurs pièces portent le même numéro. Ces pièces ont reçu un suffixe : %1.</translation>
    </message>
    <message>
        <source>No application is set to open PDF files, so the stamped file is not displayed. It was written: &quot;%1&quot;.</source>
        <translation>Aucune application n&#x27;est définie pour ouvrir les fichiers PDF : le fichier tamponné n&#x27;est donc pas affiché. Il a bien été écrit : « %1 ».</translation>
    </message>
    <message>
        <source>Error : Nil value</source>
        <translation>Erreur : aucun nom possible</translation>
    </message>
    <message>
        <source>Nom : </source>
        <translation>Nom : </translation>
    </message>
    <message>
        <source> --- Fichier : </source>
        <translation> --- Fichier : </translation>
    </message>
    <message>
        <source> --- Error : </source>
        <translation> --- Erreur : </translation>
    </message>
    <message>
        <source>Nothing was stamped: no file can be written in the destination folder &quot;%1&quot;.</source>
        <translation>Rien n&#x27;a été tamponné : aucun fichier ne peut être écrit dans le dossier de destination « %1 ».</translation>
    </message>
    <message>
        <source>A warning occurred while processing your PDF code.</source>
        <translation>Un avertissement est survenu lors du traitement de votre code PDF.</translation>
    </message>
    <message>
        <source>An error occurred while processing your PDF code.</source>
        <translation>Une erreur est survenue lors du traitement de votre code PDF.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>Ignore warnings</source>
        <translation>Ignorer les avertissements</translation>
    </message>
    <message>
        <source>The stamp is empty: it has no document number, no text and no frame, so it would leave no mark on the page. &quot;%1&quot; was not stamped and nothing was written.</source>
        <translation>Le tampon est vide : il n&#x27;a ni numéro de document, ni texte, ni cadre, et ne laisserait donc aucune marque sur la page. « %1 » n&#x27;a pas été tamponné et rien n&#x27;a été écrit.</translation>
    </message>
    <message>
        <source>The destination folder &quot;%1&quot; was removed while the stamped file &quot;%2&quot; was being split into pieces. The stamped file and its pieces were removed with it.</source>
        <translation>Le dossier de destination « %1 » a été supprimé pendant que le fichier tamponné « %2 » était découpé en pièces. Le fichier tamponné et ses pièces ont été supprimés avec lui.</translation>
    </message>
    <message>
        <source>The destination folder &quot;%1&quot; was moved or replaced while the stamped file &quot;%2&quot; was being split into pieces. No piece was kept; the stamped file is in the folder where it was moved.</source>
        <translation>Le dossier de destination « %1 » a été déplacé ou remplacé pendant que le fichier tamponné « %2 » était découpé en pièces. Aucune pièce n&#x27;a été conservée ; le fichier tamponné se trouve dans le dossier à son nouvel emplacement.</translation>
    </message>
    <message>
        <source>the cross-reference table</source>
        <translation>la table des références croisées</translation>
    </message>
    <message>
        <source>the trailer</source>
        <translation>le dictionnaire de fin (trailer)</translation>
    </message>
    <message>
        <source>the document catalog</source>
        <translation>le catalogue du document</translation>
    </message>
    <message>
        <source>the document information</source>
        <translation>les informations du document</translation>
    </message>
    <message>
        <source>the page tree</source>
        <translation>l&#x27;arbre des pages</translation>
    </message>
    <message>
        <source>object %1</source>
        <translation>l&#x27;objet %1</translation>
    </message>
    <message>
        <source>page %1</source>
        <translation>la page %1</translation>
    </message>
    <message>
        <source>the content of page %1</source>
        <translation>le contenu de la page %1</translation>
    </message>
    <message>
        <source>the resources of page %1</source>
        <translation>les ressources de la page %1</translation>
    </message>
    <message>
        <source>the font %1 of page %2</source>
        <translation>la police %1 de la page %2</translation>
    </message>
    <message>
        <source>the form %1 of page %2</source>
        <translation>le formulaire %1 de la page %2</translation>
    </message>
    <message>
        <source>annotation %1 of page %2</source>
        <translation>l&#x27;annotation %1 de la page %2</translation>
    </message>
    <message>
        <source>the annotations of page %1</source>
        <translation>les annotations de la page %1</translation>
    </message>
    <message>
        <source>the file&#x27;s structure</source>
        <translation>la structure du fichier</translation>
    </message>
    <message>
        <source>a stream&#x27;s length is wrong</source>
        <translation>la longueur d&#x27;un flux est fausse</translation>
    </message>
    <message>
        <source>a word that cannot be read was read as text</source>
        <translation>un mot illisible a été lu comme du texte</translation>
    </message>
    <message>
        <source>a key is given twice</source>
        <translation>une clé est donnée deux fois</translation>
    </message>
    <message>
        <source>a value is not of the kind expected</source>
        <translation>une valeur n&#x27;est pas du type attendu</translation>
    </message>
    <message>
        <source>an object&#x27;s number or header is wrong</source>
        <translation>le numéro ou l&#x27;en-tête d&#x27;un objet est faux</translation>
    </message>
    <message>
        <source>an object or a stream is not closed</source>
        <translation>un objet ou un flux n&#x27;est pas fermé</translation>
    </message>
    <message>
        <source>a stream cannot be decoded</source>
        <translation>un flux ne peut pas être décodé</translation>
    </message>
    <message>
        <source>it is damaged</source>
        <translation>il est endommagé</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>Le fichier n&#x27;existe pas.</translation>
    </message>
    <message>
        <source>It is not a regular file (it is a folder, a device or a pipe).</source>
        <translation>Ce n&#x27;est pas un fichier ordinaire (c&#x27;est un dossier, un périphérique ou un tube).</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>Le fichier est vide.</translation>
    </message>
    <message>
        <source>The file cannot be opened: %1.</source>
        <translation>Le fichier ne peut pas être ouvert : %1.</translation>
    </message>
    <message>
        <source>It is protected by a password. Remove the password first.</source>
        <translation>Il est protégé par un mot de passe. Retirez d&#x27;abord le mot de passe.</translation>
    </message>
    <message>
        <source>It does not begin as a PDF document does.</source>
        <translation>Il ne commence pas comme un document PDF.</translation>
    </message>
    <message>
        <source>Its cross-reference table cannot be found, and its objects do not give it again.</source>
        <translation>Sa table des références croisées est introuvable, et ses objets ne permettent pas de la reconstituer.</translation>
    </message>
    <message>
        <source>Its document catalog cannot be found.</source>
        <translation>Son catalogue de document est introuvable.</translation>
    </message>
    <message>
        <source>Its structure cannot be read.</source>
        <translation>Sa structure est illisible.</translation>
    </message>
    <message>
        <source>It has no pages.</source>
        <translation>Il n&#x27;a aucune page.</translation>
    </message>
    <message>
        <source>Its page tree loops back on itself.</source>
        <translation>Son arbre des pages revient sur lui-même.</translation>
    </message>
    <message>
        <source>Page %1 cannot be read.</source>
        <translation>La page %1 est illisible.</translation>
    </message>
    <message>
        <source>Its page tree lists the document catalog as page %1.</source>
        <translation>Son arbre des pages donne le catalogue du document comme page %1.</translation>
    </message>
    <message>
        <source>Its page tree lists an entry that is not a page; it was left out.</source>
        <translation>Son arbre des pages contient une entrée qui n&#x27;est pas une page ; elle a été écartée.</translation>
    </message>
    <message>
        <source>Where the file says its cross-reference table starts (offset %1), it holds another object under the number of page %2 (%3).</source>
        <translation>Là où le fichier dit que sa table des références croisées commence (position %1), il contient un autre objet sous le numéro de la page %2 (%3).</translation>
    </message>
    <message>
        <source>Where the file says its cross-reference table starts (offset %1), it holds object %2, which the rest of the file places elsewhere; readers may take the object otherwise than a copy would hold it.</source>
        <translation>Là où le fichier dit que sa table des références croisées commence (position %1), il contient l&#x27;objet %2, que le reste du fichier place ailleurs ; les lecteurs peuvent comprendre l&#x27;objet autrement qu&#x27;une copie ne le contiendrait.</translation>
    </message>
    <message>
        <source>Its cross-reference table was rebuilt.</source>
        <translation>Sa table des références croisées a été reconstruite.</translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <translation>%1 : %2.</translation>
    </message>
    <message>
        <source>%1 (object %2) could be read only by repairing it (%3), and readers may show it otherwise.</source>
        <translation>%1 (objet %2) n&#x27;a pu être lu qu&#x27;en le réparant (%3), et les lecteurs peuvent l&#x27;afficher autrement.</translation>
    </message>
    <message>
        <source>%1 (object %2) gives the key %3 two different values, and readers may take another one than a copy would hold.</source>
        <translation>%1 (objet %2) donne deux valeurs différentes à la clé %3, et les lecteurs peuvent en prendre une autre que celle qu&#x27;une copie contiendrait.</translation>
    </message>
    <message>
        <source>Object %1 (%2) is kept in object stream %3, which is damaged.</source>
        <translation>L&#x27;objet %1 (%2) est rangé dans le flux d&#x27;objets %3, qui est endommagé.</translation>
    </message>
    <message>
        <source>The length of the embedded font %1 is wrong, and readers may take the font otherwise than a copy would hold it.</source>
        <translation>La longueur de la police incorporée %1 est fausse, et les lecteurs peuvent comprendre la police autrement qu&#x27;une copie ne la contiendrait.</translation>
    </message>
    <message>
        <source>%1 (object %2) holds a word that cannot be read, which readers take otherwise than a copy would hold it.</source>
        <translation>%1 (objet %2) contient un mot illisible, que les lecteurs comprennent autrement qu&#x27;une copie ne le contiendrait.</translation>
    </message>
    <message>
        <source>%1 (object %2) holds a word that cannot be read (&quot;%3&quot;, at offset %4), which readers take otherwise than a copy would hold it.</source>
        <translation>%1 (objet %2) contient un mot illisible (« %3 », à la position %4), que les lecteurs comprennent autrement qu&#x27;une copie ne le contiendrait.</translation>
    </message>
    <message>
        <source>Object %1 holds a number that cannot be read (&quot;%2&quot;, at offset %3), which readers take otherwise than a copy would hold it.</source>
        <translation>L&#x27;objet %1 contient un nombre illisible (« %2 », à la position %3), que les lecteurs comprennent autrement qu&#x27;une copie ne le contiendrait.</translation>
    </message>
    <message>
        <source>The fonts of page %1 cannot be read.</source>
        <translation>Les polices de la page %1 sont illisibles.</translation>
    </message>
    <message>
        <source>The content of page %1 cannot be read.</source>
        <translation>Le contenu de la page %1 est illisible.</translation>
    </message>
    <message>
        <source>The size of page %1 cannot be read: its %2 is damaged.</source>
        <translation>La taille de la page %1 est illisible : sa %2 est endommagée.</translation>
    </message>
    <message>
        <source>The content of page %1 is damaged: its graphic states are unbalanced beyond repair. The stamp may be out of place on that page.</source>
        <translation>Le contenu de la page %1 est endommagé : ses états graphiques sont déséquilibrés au point de ne pouvoir être réparés. Le tampon peut être mal placé sur cette page.</translation>
    </message>
    <message>
        <source>The content of page %1 is damaged: its marked-content sections are unbalanced beyond repair. The stamp may be hidden on that page.</source>
        <translation>Le contenu de la page %1 est endommagé : ses sections de contenu balisé sont déséquilibrées au point de ne pouvoir être réparées. Le tampon peut être masqué sur cette page.</translation>
    </message>
    <message>
        <source>The content of page %1 is damaged: an operator lacks operands, and readers stop drawing the page there. The page&#x27;s content was set apart so that the stamp shows above it.</source>
        <translation>Le contenu de la page %1 est endommagé : un opérateur manque d&#x27;opérandes, et les lecteurs cessent d&#x27;afficher la page à cet endroit. Le contenu de la page a été mis à part pour que le tampon s&#x27;affiche par-dessus.</translation>
    </message>
    <message>
        <source>The content of page %1 is damaged: it cannot be decoded. The page&#x27;s content was set apart so that the stamp shows above it.</source>
        <translation>Le contenu de la page %1 est endommagé : il ne peut pas être décodé. Le contenu de la page a été mis à part pour que le tampon s&#x27;affiche par-dessus.</translation>
    </message>
    <message>
        <source>The content of page %1 is damaged: it ends inside an unfinished string, array, dictionary or inline image, which would take in the stamp. The page&#x27;s content was set apart so that the stamp shows above it.</source>
        <translation>Le contenu de la page %1 est endommagé : il se termine à l&#x27;intérieur d&#x27;une chaîne, d&#x27;un tableau, d&#x27;un dictionnaire ou d&#x27;une image en ligne inachevés, qui absorberaient le tampon. Le contenu de la page a été mis à part pour que le tampon s&#x27;affiche par-dessus.</translation>
    </message>
    <message>
        <source>The stamped copy cannot be written: %1</source>
        <translation>La copie tamponnée ne peut pas être écrite : %1</translation>
    </message>
    <message>
        <source>The file was changed while it was being stamped.</source>
        <translation>Le fichier a été modifié pendant son tamponnage.</translation>
    </message>
    <message>
        <source>The stamped copy would take the place of the file itself, which is never overwritten.</source>
        <translation>La copie tamponnée prendrait la place du fichier lui-même, qui n&#x27;est jamais écrasé.</translation>
    </message>
    <message>
        <source>Page %1 cannot be read to its end: the file is damaged.</source>
        <translation>La page %1 ne peut pas être lue jusqu&#x27;au bout : le fichier est endommagé.</translation>
    </message>
    <message>
        <source>It cannot be read to its end: the file is damaged.</source>
        <translation>Il ne peut pas être lu jusqu&#x27;au bout : le fichier est endommagé.</translation>
    </message>
    <message>
        <source>It cannot be read as a PDF document.</source>
        <translation>Il ne peut pas être lu comme un document PDF.</translation>
    </message>
    <message>
        <source>Page %1 cannot be read as readers read it. %2</source>
        <translation>La page %1 ne peut pas être lue comme les lecteurs la lisent. %2</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; was not stamped. %2 Nothing was written.</source>
        <translation>Le fichier « %1 » n&#x27;a pas été tamponné. %2 Rien n&#x27;a été écrit.</translation>
    </message>
    <message>
        <source>Continue writes the stamped copy of &quot;%1&quot;; Cancel writes nothing.</source>
        <translation>Continuer écrit la copie tamponnée de « %1 » ; Annuler n&#x27;écrit rien.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is damaged; it was repaired to be stamped:
%2</source>
        <translation>Le fichier « %1 » est endommagé ; il a été réparé pour être tamponné :
%2</translation>
    </message>
    <message>
        <source>Continue writes the stamped copy with these repairs; Cancel writes nothing.</source>
        <translation>Continuer écrit la copie tamponnée avec ces réparations ; Annuler n&#x27;écrit rien.</translation>
    </message>
    <message numerus="yes">
        <source>Its page tree is nested more than %n levels deep.</source>
        <translation>
            <numerusform>Son arbre des pages a plus de %n niveau d&#x27;imbrication.</numerusform>
            <numerusform>Son arbre des pages a plus de %n niveaux d&#x27;imbrication.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Its page tree lists the same pages again more than %n times.</source>
        <translation>
            <numerusform>Son arbre des pages répète les mêmes pages plus de %n fois.</numerusform>
            <numerusform>Son arbre des pages répète les mêmes pages plus de %n fois.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Page %1 lists more than %n annotations.</source>
        <translation>
            <numerusform>La page %1 contient plus de %n annotation.</numerusform>
            <numerusform>La page %1 contient plus de %n annotations.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Its pages list more than %n annotations.</source>
        <translation>
            <numerusform>Ses pages contiennent plus de %n annotation.</numerusform>
            <numerusform>Ses pages contiennent plus de %n annotations.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Its page tree lists %n entries that are not pages; they were left out.</source>
        <translation>
            <numerusform>Son arbre des pages contient %n entrée qui n&#x27;est pas une page ; elle a été écartée.</numerusform>
            <numerusform>Son arbre des pages contient %n entrées qui ne sont pas des pages ; elles ont été écartées.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>(and %n more)</source>
        <translation>
            <numerusform>(et %n autre)</numerusform>
            <numerusform>(et %n autres)</numerusform>
        </translation>
    </message>
    <message>
        <source>The stamp (%1) does not fit on page %2 of &quot;%3&quot;: its text would run past the edge of the page and not show whole. Make the stamp smaller or move it (position, offset). The file was not stamped and nothing was written.</source>
        <translation>Le tampon (%1) ne tient pas sur la page %2 de « %3 » : son texte dépasserait le bord de la page et ne serait pas lisible en entier. Réduisez le tampon ou déplacez-le (position, décalage). Le fichier n&#x27;a pas été tamponné et rien n&#x27;a été écrit.</translation>
    </message>
    <message>
        <source>The stamp (%1) does not fit on pages %2 of &quot;%3&quot;: its text would run past the edge of these pages and not show whole. Make the stamp smaller or move it (position, offset). The file was not stamped and nothing was written.</source>
        <translation>Le tampon (%1) ne tient pas sur les pages %2 de « %3 » : son texte dépasserait le bord de ces pages et ne serait pas lisible en entier. Réduisez le tampon ou déplacez-le (position, décalage). Le fichier n&#x27;a pas été tamponné et rien n&#x27;a été écrit.</translation>
    </message>
    <message>
        <source>The font size %1 leaves no readable stamp: a font size must lie between %2 and %3 points.</source>
        <translation>La taille de police %1 ne laisse aucun tampon lisible : une taille de police doit être comprise entre %2 et %3 points.</translation>
    </message>
    <message>
        <source>The angle %1 leaves no readable stamp: an angle must lie between -%2 and %2 degrees.</source>
        <translation>L&#x27;angle %1 ne laisse aucun tampon lisible : un angle doit être compris entre -%2 et %2 degrés.</translation>
    </message>
    <message>
        <source>The stamped file &quot;%1&quot; was moved or removed from the destination folder &quot;%2&quot; while it was being split into pieces. No piece was kept.</source>
        <translation>Le fichier tamponné « %1 » a été déplacé ou supprimé du dossier de destination « %2 » pendant qu&#x27;il était découpé en pièces. Aucune pièce n&#x27;a été conservée.</translation>
    </message>
    <message>
        <source>The stamped copy of &quot;%1&quot; was written as &quot;%2&quot;, but it is no longer in the destination folder &quot;%3&quot;: the file or the folder was moved or removed meanwhile.</source>
        <translation>La copie tamponnée de « %1 » a été écrite sous le nom « %2 », mais elle n&#x27;est plus dans le dossier de destination « %3 » : le fichier ou le dossier a été déplacé ou supprimé entre-temps.</translation>
    </message>
    <message numerus="yes">
        <source>Its page tree counts %n pages but lists %1, and readers differ on the pages it has: some show as many as it counts, others all it lists.</source>
        <translation>
            <numerusform>Son arbre des pages compte %n page mais en liste %1, et les lecteurs diffèrent sur ses pages : certains n&#x27;en montrent que la première, d&#x27;autres toutes celles qu&#x27;il liste.</numerusform>
            <numerusform>Son arbre des pages compte %n pages mais en liste %1, et les lecteurs diffèrent sur ses pages : certains en montrent autant qu&#x27;il en compte, d&#x27;autres toutes celles qu&#x27;il liste.</numerusform>
        </translation>
    </message>
    <message>
        <source>Its page tree counts 1 page but lists %1, and readers differ on the pages it has: some show only the first, others all it lists.</source>
        <translation>Son arbre des pages compte 1 page mais en liste %1, et les lecteurs diffèrent sur ses pages : certains n&#x27;en montrent que la première, d&#x27;autres toutes celles qu&#x27;il liste.</translation>
    </message>
    <message>
        <source>Its page tree lists page %1 as object %2, which the file marks free; readers show that page, a blank page or none, each their own way.</source>
        <translation>Son arbre des pages donne la page %1 comme l&#x27;objet %2, que le fichier marque libre ; les lecteurs montrent cette page, une page blanche ou aucune, chacun à sa façon.</translation>
    </message>
    <message>
        <source>The resources of page %1 cannot be read: %2 (object %3) has a key without a value, where readers read on and take what follows for more of it; a copy would hold the page&#x27;s resources otherwise.</source>
        <translation>Les ressources de la page %1 sont illisibles : %2 (objet %3) a une clé sans valeur, où les lecteurs poursuivent la lecture et prennent ce qui suit pour sa suite ; une copie contiendrait autrement les ressources de la page.</translation>
    </message>
    <message>
        <source>The file claims to conform to %1; the stamped copy does not keep to PDF/A, and the claim was taken out of its metadata.</source>
        <translation>Le fichier se déclare conforme à %1 ; la copie tamponnée ne respecte pas PDF/A, et cette déclaration a été retirée de ses métadonnées.</translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>The file &quot;%1&quot;</source>
        <translation>Le fichier « %1 »</translation>
    </message>
    <message>
        <source>No import file is open.</source>
        <translation>Aucun fichier à importer n&#x27;est ouvert.</translation>
    </message>
    <message>
        <source>There is no page %1 in %2.</source>
        <translation>Il n&#x27;y a pas de page %1 dans %2.</translation>
    </message>
    <message>
        <source>No page is open.</source>
        <translation>Aucune page n&#x27;est ouverte.</translation>
    </message>
    <message>
        <source>No output document is open.</source>
        <translation>Aucun document de sortie n&#x27;est ouvert.</translation>
    </message>
    <message>
        <source>The fill mode %1 is not supported.</source>
        <translation>Le mode de remplissage %1 n&#x27;est pas pris en charge.</translation>
    </message>
    <message>
        <source>The content of page %1 is damaged: its graphic states are unbalanced beyond repair. The stamp may be out of place on that page.</source>
        <translation>Le contenu de la page %1 est endommagé : ses états graphiques sont déséquilibrés au point de ne pouvoir être réparés. Le tampon peut être mal placé sur cette page.</translation>
    </message>
    <message>
        <source>The content of page %1 is damaged: its marked-content sections are unbalanced beyond repair. The stamp may be hidden on that page.</source>
        <translation>Le contenu de la page %1 est endommagé : ses sections de contenu balisé sont déséquilibrées au point de ne pouvoir être réparées. Le tampon peut être masqué sur cette page.</translation>
    </message>
    <message>
        <source>The content of page %1 is damaged: an operator lacks operands, and readers stop drawing the page there. The page's content was set apart so that the stamp shows above it.</source>
        <translation>Le contenu de la page %1 est endommagé : un opérateur manque d&#x27;opérandes, et les lecteurs cessent d&#x27;afficher la page à cet endroit. Le contenu de la page a été mis à part pour que le tampon s&#x27;affiche par-dessus.</translation>
    </message>
    <message>
        <source>The content of page %1 is damaged: it cannot be decoded. The page's content was set apart so that the stamp shows above it.</source>
        <translation>Le contenu de la page %1 est endommagé : il ne peut pas être décodé. Le contenu de la page a été mis à part pour que le tampon s&#x27;affiche par-dessus.</translation>
    </message>
    <message>
        <source>The content of page %1 is damaged: it ends inside an unfinished string, array, dictionary or inline image, which would take in the stamp. The page's content was set apart so that the stamp shows above it.</source>
        <translation>Le contenu de la page %1 est endommagé : il se termine à l&#x27;intérieur d&#x27;une chaîne, d&#x27;un tableau, d&#x27;un dictionnaire ou d&#x27;une image en ligne inachevés, qui absorberaient le tampon. Le contenu de la page a été mis à part pour que le tampon s&#x27;affiche par-dessus.</translation>
    </message>
    <message>
        <source>No font is selected.</source>
        <translation>Aucune police n&#x27;est choisie.</translation>
    </message>
    <message>
        <source>%1 could not be written</source>
        <translation>%1 n&#x27;a pas pu être écrit</translation>
    </message>
    <message>
        <source>No output file was given.</source>
        <translation>Aucun fichier de sortie n&#x27;a été indiqué.</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be written.</source>
        <translation>Impossible d&#x27;écrire dans le dossier « %1 ».</translation>
    </message>
    <message>
        <source>The new document</source>
        <translation>Le nouveau document</translation>
    </message>
    <message>
        <source>Unknown document-information entry %1.</source>
        <translation>Entrée d&#x27;information du document inconnue : %1.</translation>
    </message>
    <message>
        <source>The annotations could not be flattened</source>
        <translation>Les annotations n&#x27;ont pas pu être aplaties</translation>
    </message>
    <message>
        <source>A new page</source>
        <translation>Une nouvelle page</translation>
    </message>
    <message>
        <source>There is no page %1 in the document.</source>
        <translation>Il n&#x27;y a pas de page %1 dans le document.</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>La page %1</translation>
    </message>
    <message>
        <source>The stamp could not be added to the page</source>
        <translation>Le tampon n&#x27;a pas pu être ajouté à la page</translation>
    </message>
    <message>
        <source>The orientation %1 is not a multiple of 90.</source>
        <translation>L&#x27;orientation %1 n&#x27;est pas un multiple de 90.</translation>
    </message>
    <message>
        <source>The line width %1 is not valid.</source>
        <translation>L&#x27;épaisseur de trait %1 n&#x27;est pas valable.</translation>
    </message>
    <message>
        <source>There is no saved graphic state to restore.</source>
        <translation>Aucun état graphique enregistré à restaurer.</translation>
    </message>
    <message>
        <source>The text could not be written</source>
        <translation>Le texte n&#x27;a pas pu être écrit</translation>
    </message>
    <message>
        <source>The font &quot;%1&quot; is not installed.</source>
        <translation>La police « %1 » n&#x27;est pas installée.</translation>
    </message>
    <message>
        <source>No font request %1 is waiting for a replacement.</source>
        <translation>Aucune demande de police %1 n&#x27;attend de remplacement.</translation>
    </message>
    <message>
        <source>No colour space %1 is waiting for a profile.</source>
        <translation>Aucun espace de couleur %1 n&#x27;attend de profil.</translation>
    </message>
    <message>
        <source>The colour profile &quot;%1&quot; cannot be read.</source>
        <translation>Le profil de couleur « %1 » ne peut pas être lu.</translation>
    </message>
    <message>
        <source>The colour profile</source>
        <translation>Le profil de couleur</translation>
    </message>
    <message>
        <source>the source file changed while the document was written</source>
        <translation>le fichier source a changé pendant l&#x27;écriture du document</translation>
    </message>
    <message>
        <source>the content of a page cannot be read</source>
        <translation>le contenu d&#x27;une page ne peut pas être lu</translation>
    </message>
    <message>
        <source>the content of a page changed while the document was written</source>
        <translation>le contenu d&#x27;une page a changé pendant l&#x27;écriture du document</translation>
    </message>
    <message>
        <source>the stamp of a page could not be read back</source>
        <translation>le tampon d&#x27;une page n&#x27;a pas pu être relu</translation>
    </message>
    <message>
        <source>the content of a page could not be compressed</source>
        <translation>le contenu d&#x27;une page n&#x27;a pas pu être compressé</translation>
    </message>
    <message>
        <source>The font file &quot;%1&quot; cannot be used: %2</source>
        <translation>Le fichier de police « %1 » ne peut pas être utilisé : %2</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>il ne peut pas être lu</translation>
    </message>
    <message>
        <source>it is not a TrueType or OpenType font</source>
        <translation>ce n&#x27;est pas une police TrueType ou OpenType</translation>
    </message>
    <message>
        <source>it has no outlines</source>
        <translation>il n&#x27;a pas de contours</translation>
    </message>
    <message>
        <source>The font &quot;%1&quot; cannot be embedded (%2): the stamp is written in &quot;%3&quot; instead.</source>
        <translation>La police « %1 » ne peut pas être incorporée (%2) : le tampon est écrit en « %3 » à la place.</translation>
    </message>
    <message>
        <source>it is a variable font</source>
        <translation>c&#x27;est une police variable</translation>
    </message>
    <message>
        <source>it is a generic name, which stands for whichever installed font the system prefers</source>
        <translation>c&#x27;est un nom générique, qui désigne la police installée que le système préfère</translation>
    </message>
    <message>
        <source>its characters are pictures (colour or bitmap), not outlines</source>
        <translation>ses caractères sont des images (en couleur ou bitmap), pas des contours</translation>
    </message>
    <message>
        <source>it is a %1 font, which is not embedded</source>
        <translation>c&#x27;est une police %1, qui n&#x27;est pas incorporée</translation>
    </message>
    <message>
        <source>The font &quot;%1&quot; cannot be embedded: %2</source>
        <translation>La police « %1 » ne peut pas être incorporée : %2</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>mémoire insuffisante</translation>
    </message>
    <message>
        <source>the subset could not be made</source>
        <translation>le sous-ensemble n&#x27;a pas pu être créé</translation>
    </message>
    <message>
        <source>the subset is empty</source>
        <translation>le sous-ensemble est vide</translation>
    </message>
    <message>
        <source> The whole font is embedded instead.</source>
        <translation> La police entière est incorporée à la place.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a folder.</source>
        <translation>« %1 » est un dossier.</translation>
    </message>
    <message>
        <source>The annotations could not be counted</source>
        <translation>Les annotations n&#x27;ont pas pu être comptées</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a colour profile.</source>
        <translation>« %1 » n&#x27;est pas un profil de couleur.</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> et %1 autres</translation>
    </message>
    <message>
        <source>The font %1 has no character %2, and no other installed font has it: it is drawn as an empty box.</source>
        <translation>La police %1 n&#x27;a pas le caractère %2, et aucune autre police installée ne l&#x27;a : il est dessiné comme un rectangle vide.</translation>
    </message>
    <message>
        <source>The font %1 has no characters %2, and no other installed font has them: they are drawn as empty boxes.</source>
        <translation>La police %1 n&#x27;a pas les caractères %2, et aucune autre police installée ne les a : ils sont dessinés comme des rectangles vides.</translation>
    </message>
    <message>
        <source>The font %1 lacks part of %2, and no installed font has all of it: its characters are drawn from different fonts, and a mark may not sit on its letter.</source>
        <translation>Il manque à la police %1 une partie de %2, et aucune police installée ne l&#x27;a en entier : ses caractères sont dessinés dans des polices différentes, et un signe peut ne pas être à sa place sur sa lettre.</translation>
    </message>
    <message>
        <source>The font %1 lacks part of each of %2, and no installed font has all of any of them: their characters are drawn from different fonts, and a mark may not sit on its letter.</source>
        <translation>Il manque à la police %1 une partie de chacun de %2, et aucune police installée n&#x27;en a un en entier : leurs caractères sont dessinés dans des polices différentes, et un signe peut ne pas être à sa place sur sa lettre.</translation>
    </message>
    <message>
        <source>The font %1 has no character %2, and the installed font that has it cannot be embedded (%3): it is drawn as an empty box.</source>
        <translation>La police %1 n&#x27;a pas le caractère %2, et la police installée qui l&#x27;a ne peut pas être incorporée (%3) : il est dessiné comme un rectangle vide.</translation>
    </message>
    <message>
        <source>The font %1 has no characters %2, and the installed fonts that have them cannot be embedded (%3): they are drawn as empty boxes.</source>
        <translation>La police %1 n&#x27;a pas les caractères %2, et les polices installées qui les ont ne peuvent pas être incorporées (%3) : ils sont dessinés comme des rectangles vides.</translation>
    </message>
    <message>
        <source>The size of page %1 cannot be read: its %2 is damaged.</source>
        <translation>La taille de la page %1 ne peut pas être lue : son entrée %2 est endommagée.</translation>
    </message>
    <message>
        <source>the document information</source>
        <translation>les informations du document</translation>
    </message>
    <message>
        <source>the document catalog</source>
        <translation>le catalogue du document</translation>
    </message>
    <message>
        <source>the page tree</source>
        <translation>l&#x27;arbre des pages</translation>
    </message>
    <message>
        <source>the trailer</source>
        <translation>la fin du fichier (trailer)</translation>
    </message>
    <message>
        <source>the cross-reference table</source>
        <translation>la table des références croisées</translation>
    </message>
    <message>
        <source>the file&#x27;s structure</source>
        <translation>la structure du fichier</translation>
    </message>
    <message>
        <source>page %1</source>
        <translation>la page %1</translation>
    </message>
    <message>
        <source>the content of page %1</source>
        <translation>le contenu de la page %1</translation>
    </message>
    <message>
        <source>the resources of page %1</source>
        <translation>les ressources de la page %1</translation>
    </message>
    <message>
        <source>the form %1 of page %2</source>
        <translation>le formulaire graphique %1 de la page %2</translation>
    </message>
    <message>
        <source>the font %1 of page %2</source>
        <translation>la police %1 de la page %2</translation>
    </message>
    <message>
        <source>the annotations of page %1</source>
        <translation>les annotations de la page %1</translation>
    </message>
    <message>
        <source>annotation %1 of page %2</source>
        <translation>l&#x27;annotation %1 de la page %2</translation>
    </message>
    <message>
        <source>Page %1 was not checked before it was changed.</source>
        <translation>La page %1 n&#x27;a pas été vérifiée avant d&#x27;être modifiée.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>The stamp data could not be saved to the file &quot;%1&quot;.</source>
        <translation>Les données du tampon n&#x27;ont pas pu être enregistrées dans le fichier « %1 ».</translation>
    </message>
    <message>
        <source>The stamp data could not be read from the file &quot;%1&quot;.</source>
        <translation>Les données du tampon n&#x27;ont pas pu être lues dans le fichier « %1 ».</translation>
    </message>
    <message>
        <source>The preferences could not be saved to the file &quot;%1&quot;.</source>
        <translation>Les préférences n&#x27;ont pas pu être enregistrées dans le fichier « %1 ».</translation>
    </message>
    <message>
        <source>The preferences could not be read from the file &quot;%1&quot;.</source>
        <translation>Les préférences n&#x27;ont pas pu être lues dans le fichier « %1 ».</translation>
    </message>
    <message>
        <source>Unable to write a file : </source>
        <translation>Impossible d&#x27;écrire un fichier : </translation>
    </message>
    <message>
        <source>Stamping cancelled, no pdf file created : </source>
        <translation>Tamponnage annulé, aucun fichier pdf créé : </translation>
    </message>
    <message>
        <source>Stamping stopped, no pdf file created : </source>
        <translation>Tamponnage arrêté, aucun fichier pdf créé : </translation>
    </message>
    <message>
        <source>Not stamped, no pdf file created : </source>
        <translation>Non tamponné, aucun fichier pdf créé : </translation>
    </message>
    <message>
        <source>Stamped file gone, no pdf file kept : </source>
        <translation>Fichier tamponné disparu, aucun fichier pdf conservé : </translation>
    </message>
</context>
<context>
    <name>FileTypes</name>
    <message>
        <source>PDF files</source>
        <translation>Fichiers PDF</translation>
    </message>
    <message>
        <source>Vellox data</source>
        <translation>Données Vellox</translation>
    </message>
</context>
<context>
    <name>StampData</name>
    <message>
        <source>The file &quot;%1&quot; does not hold stamp data. Nothing was loaded: every setting stays as it was.</source>
        <translation>Le fichier « %1 » ne contient pas de données de tampon. Rien n&#x27;a été chargé : tous les réglages restent inchangés.</translation>
    </message>
    <message>
        <source>The preferences file &quot;%1&quot; does not hold Vellox settings and was not read. Vellox starts with its default settings.</source>
        <translation>Le fichier de préférences « %1 » ne contient pas de réglages de Vellox et n&#x27;a pas été lu. Vellox démarre avec ses réglages par défaut.</translation>
    </message>
    <message>
        <source>The preferences file &quot;%1&quot; does not hold Vellox settings and was not read; it is kept as &quot;%2&quot;. Vellox starts with its default settings.</source>
        <translation>Le fichier de préférences « %1 » ne contient pas de réglages de Vellox et n&#x27;a pas été lu ; il est conservé sous le nom « %2 ». Vellox démarre avec ses réglages par défaut.</translation>
    </message>
    <message>
        <source>a font size must lie between %1 and %2 points</source>
        <translation>une taille de police doit être comprise entre %1 et %2 points</translation>
    </message>
    <message>
        <source>The stamp data in &quot;%1&quot; cannot be used: the font size of the document number, %2, leaves no readable stamp (%3). Nothing was loaded: every setting stays as it was.</source>
        <translation>Les données de tampon de « %1 » ne peuvent pas être utilisées : la taille de police du numéro de document, %2, ne laisse aucun tampon lisible (%3). Rien n&#x27;a été chargé : tous les réglages restent inchangés.</translation>
    </message>
    <message>
        <source>The stamp data in &quot;%1&quot; cannot be used: the font size of line %2, %3, leaves no readable stamp (%4). Nothing was loaded: every setting stays as it was.</source>
        <translation>Les données de tampon de « %1 » ne peuvent pas être utilisées : la taille de police de la ligne %2, %3, ne laisse aucun tampon lisible (%4). Rien n&#x27;a été chargé : tous les réglages restent inchangés.</translation>
    </message>
    <message>
        <source>The stamp data in &quot;%1&quot; cannot be used: the angle %2 leaves no readable stamp (an angle must lie between -%3 and %3 degrees). Nothing was loaded: every setting stays as it was.</source>
        <translation>Les données de tampon de « %1 » ne peuvent pas être utilisées : l&#x27;angle %2 ne laisse aucun tampon lisible (un angle doit être compris entre -%3 et %3 degrés). Rien n&#x27;a été chargé : tous les réglages restent inchangés.</translation>
    </message>
</context>
<context>
    <name>App</name>
    <message>
        <source>The list of stamped pieces is on the clipboard only until Vellox quits: no clipboard manager keeps it afterwards. Paste it where you need it before closing this message, or copy it from here.</source>
        <translation>La liste des pièces tamponnées reste dans le presse-papiers seulement jusqu&#x27;à la fermeture de Vellox : aucun gestionnaire de presse-papiers ne la conserve ensuite. Collez-la où vous en avez besoin avant de fermer ce message, ou copiez-la d&#x27;ici.</translation>
    </message>
</context>
<context>
    <name>About</name>
    <message>
        <source>© The Vellox contributors</source>
        <translation>© Les contributeurs de Vellox</translation>
    </message>
</context>
<context>
    <name>Pictures</name>
    <message>
        <source>type1</source>
        <extracomment>The picture of the block stamp with French words (resources/type1_fr.png)</extracomment>
        <translation>type1_fr</translation>
    </message>
    <message>
        <source>type2</source>
        <extracomment>The picture of the circular stamp with French words (resources/type2_fr.png)</extracomment>
        <translation>type2_fr</translation>
    </message>
</context>
</TS>
