# Fails when the executable needs, directly or through another library, a
# library the home screen does not use: Qt WebEngine, Qt Quick or QML, Qt
# Multimedia, FFmpeg or libzip. Those come with the modules loaded on first use.
# Run as: cmake -DEXECUTABLE=<file> -P ExecutableLibraries.cmake
execute_process(COMMAND ldd ${EXECUTABLE} OUTPUT_VARIABLE needed ERROR_VARIABLE error
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd ${EXECUTABLE} failed: ${error}")
endif()
string(REGEX MATCHALL "[^\n]*(WebEngine|Quick|Qml|Multimedia|libav|libsw|libpostproc|libzip)[^\n]*"
  heavy "${needed}")
if(heavy)
  string(REPLACE ";" "\n" heavy "${heavy}")
  message(FATAL_ERROR "${EXECUTABLE} loads at start:\n${heavy}")
endif()
string(REGEX MATCHALL "\n" lines "${needed}")
list(LENGTH lines count)
message(STATUS "${EXECUTABLE} needs ${count} libraries, none of the screens' own")
