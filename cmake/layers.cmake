# The layers of src/, from the bottom up, read by CMakeLists.txt and by
# check_layers.cmake: which folders each folder may include from, and the
# files of src/app that form the shared layer (the stored settings, the
# user's texts and the file types), which the stamping layer uses.
set(VELLOX_SHARED_FILES
  app/globals.h app/globals.cpp
  app/translation.h app/translation.cpp app/translation_tables.cpp
  app/file_types.h app/file_types.cpp)

set(may_include_base base)
set(may_include_numbering numbering base)
set(may_include_pdf pdf base)
set(may_include_platform platform base)
# The shared files of src/app, and the stamping run with its drawers and
# preview, also include the shared headers of src/app (and no other).
set(may_include_shared numbering platform base)
set(may_include_stamping stamping numbering pdf platform base)
# Qt Core only; and no widgets, no network (Qt Gui at most).
set(core_only base numbering pdf)
set(no_widgets platform shared stamping)
# The top layer may include from every folder.
set(top_folders app main_window dialogs)
