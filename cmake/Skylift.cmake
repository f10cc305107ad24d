# Shared build settings and the helpers every engine piece, test and benchmark uses.

# skylift_library(NAME SOURCES ... DEPS ...): one static library per engine piece.
function(skylift_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# skylift_test(NAME SOURCES ... DEPS ...): a GoogleTest program registered with CTest.
# Tests run with the source tree's assets and a scratch data folder per test program.
function(skylift_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/test_environment.cpp)
  target_compile_features(${name} PRIVATE cxx_std_20)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    SKYLIFT_TEST_ASSETS="${CMAKE_SOURCE_DIR}/assets"
    SKYLIFT_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
    SKYLIFT_TEST_SCRATCH="${CMAKE_CURRENT_BINARY_DIR}/scratch_${name}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# skylift_bench(NAME SOURCES ... DEPS ...): a Google Benchmark program (never part of CTest).
function(skylift_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_features(${name} PRIVATE cxx_std_20)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
