# Run at build time (cmake -P): each folder of src/ includes headers only from
# its own layer and the layers below it, in either form of #include, so a
# lower layer never comes to depend on a higher one. Fails the build with the
# offending lines.
#   -DSOURCE_DIR=<src folder> -DSTAMP=<file touched when all is well>
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

# The folders of src/ named by the layers: <folder/name.h> with one of these
# is a header of ours, any other (<QtCore/QString>, <qpdf/QPDF.hh>) a library's.
set(our_folders ${top_folders})
get_cmake_property(variables VARIABLES)
foreach(variable IN LISTS variables)
  if(variable MATCHES "^may_include_")
    list(APPEND our_folders ${${variable}})
  endif()
endforeach()
set(faults)
# Checks the #include lines of `file` against what layer `layer` may include.
function(check_file file layer)
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    # A header of a folder of src/, written "folder/name.h" or <folder/name.h>
    # (a quoted name in some other folder is refused too).
    set(folder)
    if(line MATCHES "include[ \t]*\"([^/\"]+)/[^\"]+\"")
      set(folder ${CMAKE_MATCH_1})
    elseif(line MATCHES "include[ \t]*<([^/>]+)/[^>]+>" AND CMAKE_MATCH_1 IN_LIST our_folders)
      set(folder ${CMAKE_MATCH_1})
    endif()
    if(folder)
      if(NOT folder IN_LIST may_include_${layer})
        list(APPEND faults "src/${file}: ${line} (the ${layer} layer may include from: ${may_include_${layer}})")
      endif()
    elseif(layer IN_LIST core_only AND line MATCHES "include[ \t]*<Qt(Gui|Widgets|Network|PrintSupport|Svg|Test)")
      list(APPEND faults "src/${file}: ${line} (the ${layer} layer uses Qt Core only)")
    elseif(layer IN_LIST no_widgets AND line MATCHES "include[ \t]*<Qt(Widgets|Network|PrintSupport|Test)")
      list(APPEND faults "src/${file}: ${line} (the ${layer} layer uses no widgets)")
    endif()
  endforeach()
  set(faults ${faults} PARENT_SCOPE)
endfunction()

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder} OR folder IN_LIST top_folders)
    continue()
  endif()
  if(NOT DEFINED may_include_${folder})
    list(APPEND faults "src/${folder}: a folder of no layer (name it in CMakeLists.txt and cmake/layers.cmake)")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(file IN LISTS files)
    check_file(${file} ${folder})
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "A layer includes from a layer above it:\n  ${text}")
endif()
file(TOUCH ${STAMP})
