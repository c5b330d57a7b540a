# The layers of src/, from the bottom up, read by check_layers.cmake: which
# folders each folder may include from.

set(may_include_base base)
set(may_include_numbering numbering base)
set(may_include_pdf pdf base)
set(may_include_platform platform base)
set(may_include_shared shared numbering platform base)
set(may_include_stamping stamping shared numbering pdf platform base)
# Qt Core only; and no widgets, no network (Qt Gui at most).
set(core_only base numbering pdf)
set(no_widgets platform shared stamping)
# The top layer may include from every folder.
set(top_folders app main_window dialogs)
