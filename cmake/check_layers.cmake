# Run at build time (cmake -P): each folder of src/ includes headers only from
# its own layer and the layers below it, so a lower layer never comes to
# depend on a higher one. Fails the build with the offending lines.
#   -DSOURCE_DIR=<src folder> -DSTAMP=<file touched when all is well>
cmake_minimum_required(VERSION 3.25)

# The folders a lower layer may include from, and the Qt modules it may not
# use (Qt Core only, except the platform seam, which shows dialogs).
set(may_include_base base)
set(may_include_numbering numbering base)
set(may_include_pdf pdf base)
set(may_include_platform platform base)
set(core_only base numbering pdf)
# The top layer may include from every folder.
set(top_folders app main_window stamping dialogs)

set(faults)
file(GLOB folders RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder} OR folder IN_LIST top_folders)
    continue()
  endif()
  if(NOT DEFINED may_include_${folder})
    list(APPEND faults "src/${folder}: a folder of no layer (name it in CMakeLists.txt and cmake/check_layers.cmake)")
    continue()
  endif()
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "include[ \t]*\"([^/\"]+)/")
        if(NOT CMAKE_MATCH_1 IN_LIST may_include_${folder})
          list(APPEND faults "${file}: ${line} (src/${folder} may include from: ${may_include_${folder}})")
        endif()
      elseif(folder IN_LIST core_only AND line MATCHES "include[ \t]*<Qt(Gui|Widgets|Network|PrintSupport|Svg|Test)")
        list(APPEND faults "${file}: ${line} (src/${folder} uses Qt Core only)")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "A layer includes from a layer above it:\n  ${text}")
endif()
file(TOUCH ${STAMP})
