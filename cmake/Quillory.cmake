# Shared settings for every target of ours.
function(quillory_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
endfunction()

# One static library per folder of src/: every .cpp in it is a source, but
# the file names given after EXCLUDE.
function(quillory_folder_library target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  foreach(name ${arg_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "/${folder}/${name}$")
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  quillory_warnings(${target})
endfunction()

# One test executable per folder of tests/, discovered by CTest.
function(quillory_folder_tests target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE quillory_test_support ${ARGN})
  quillory_warnings(${target})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;QUILLORY_SOURCE_DIR=${PROJECT_SOURCE_DIR};QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox"
    TIMEOUT 300)
endfunction()

# A static library of the given files of src/ (paths relative to src/),
# built position-independent so that a screen module can take its objects.
function(quillory_files_library target)
  list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/src/)
  add_library(${target} STATIC ${ARGN})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  quillory_warnings(${target})
endfunction()
