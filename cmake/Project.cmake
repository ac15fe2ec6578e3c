# Flags and helpers shared by every target of the project.

add_library(cv_flags INTERFACE)
target_compile_options(cv_flags INTERFACE
  -Wall -Wextra -ffp-contract=off -fno-fast-math
  $<$<CXX_COMPILER_ID:GNU>:-fno-associative-math>)
target_include_directories(cv_flags INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(cv_flags INTERFACE
  CV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  CV_VERSION="${PROJECT_VERSION}"
  GLM_FORCE_CTOR_INIT GLM_ENABLE_EXPERIMENTAL)

if(CV_SANITIZE)
  target_compile_options(cv_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(cv_flags INTERFACE -fsanitize=address,undefined)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# cv_library(NAME folder-name SOURCES ... DEPS ...): one static library per folder.
function(cv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC cv_flags ${ARG_DEPS})
endfunction()

# cv_test(NAME SOURCES ... DEPS ...): one GoogleTest executable, its cases discovered by ctest.
function(cv_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE cv_flags ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # The document driver keeps its counters in a shared-memory segment named after the process
  # id; a test process that is killed leaves its segment behind, and a later process given the
  # same id complains on its console. Tests run without the counters.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "MONGOC_DISABLE_SHM=1" LABELS "${ARG_LABELS}"
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()

# cv_bench(NAME SOURCES ... DEPS ...): a Google Benchmark program or load driver under bench/.
function(cv_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE cv_flags ${ARG_DEPS} benchmark::benchmark)
  # Exported names let the allocation counter's stack samples name their functions.
  set_property(TARGET ${name} PROPERTY ENABLE_EXPORTS ON)
endfunction()
