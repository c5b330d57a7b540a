# Run by CTest (cmake -P): a rules file that includes a header of the PDF
# engine, in either form of #include, is refused twice over: by the layer
# check before anything builds, and by the compiler, which is given only the
# include folders of the rules layer and the layers below it. A file that
# includes only what the rules layer may use passes both.
#   -DWORK=<scratch folder> -DFLAGS=<file setting RULES_FLAGS, the rules layer's compile flags>
#   -DCXX=<compiler> -DCHECK=<cmake/check_layers.cmake>
cmake_minimum_required(VERSION 3.25)
include(${FLAGS})

set(allowed "#include \"numbering/increment.h\"\n#include <base/log.h>\n#include <QString>\n")
set(quoted "#include \"numbering/increment.h\"\n#include \"pdf/pdf_engine.h\"\n")
set(angled "#include \"numbering/increment.h\"\n#include <pdf/pdf_engine.h>\n")

set(faults)
foreach(kind allowed quoted angled)
  set(tree ${WORK}/${kind})
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree}/src/numbering)
  file(WRITE ${tree}/src/numbering/probe.cpp "${${kind}}int probe() { return 0; }\n")

  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree}/src -DSTAMP=${tree}/checked
                          -P ${CHECK}
                  RESULT_VARIABLE checked OUTPUT_VARIABLE check_out ERROR_VARIABLE check_out)
  execute_process(COMMAND ${CXX} ${RULES_FLAGS} -fsyntax-only ${tree}/src/numbering/probe.cpp
                  RESULT_VARIABLE compiled OUTPUT_VARIABLE compile_out ERROR_VARIABLE compile_out)
  if(kind STREQUAL "allowed")
    if(NOT checked EQUAL 0)
      list(APPEND faults "the layer check refuses an allowed include:\n${check_out}")
    endif()
    if(NOT compiled EQUAL 0)
      list(APPEND faults "the compiler refuses an allowed include:\n${compile_out}")
    endif()
  else()
    if(checked EQUAL 0 OR NOT check_out MATCHES "src/numbering/probe.cpp: #include .pdf/pdf_engine.h.")
      list(APPEND faults "the layer check lets the ${kind} engine include through:\n${check_out}")
    endif()
    if(compiled EQUAL 0 OR NOT compile_out MATCHES "pdf/pdf_engine.h: No such file")
      list(APPEND faults "the compiler lets the ${kind} engine include through:\n${compile_out}")
    endif()
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
