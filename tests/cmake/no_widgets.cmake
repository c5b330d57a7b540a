# Run by CTest (cmake -P): the test executables of the lower layers load no
# Qt Widgets (nor Qt Network), neither directly nor through another library.
#   -DEXECUTABLES=<list of executables>
cmake_minimum_required(VERSION 3.25)
set(faults)
foreach(exe IN LISTS EXECUTABLES)
  execute_process(COMMAND ldd ${exe} RESULT_VARIABLE listed OUTPUT_VARIABLE libraries ERROR_VARIABLE libraries)
  if(NOT listed EQUAL 0)
    list(APPEND faults "${exe}: ldd fails: ${libraries}")
  elseif(libraries MATCHES "libQt6(Widgets|Network)[^ ]*")
    list(APPEND faults "${exe} loads ${CMAKE_MATCH_0}")
  elseif(NOT libraries MATCHES "libQt6Core")
    list(APPEND faults "${exe}: no Qt Core among its libraries, so ldd was not read right:\n${libraries}")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
