# gn_module(NAME DEPS...): a static library of every .cpp in the current folder.
# Globbing keeps modules independent: adding a file touches no shared list.
function(gn_module name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# gn_test(NAME DEPS...): one GoogleTest binary of every .cpp in tests/NAME/.
# GN_SERIAL_TESTS lists the binaries whose tests run alone (real-time sound,
# which a loaded machine would make drop out).
function(gn_test name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(test_${name} ${_src})
  target_link_libraries(test_${name} PRIVATE ${ARGN} testsupport GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    GARNEL_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  include(GoogleTest)
  # Discovered when ctest runs, so a new case file needs no rebuild.
  set(_serial FALSE)
  if(name IN_LIST GN_SERIAL_TESTS)
    set(_serial TRUE)
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 600 RUN_SERIAL ${_serial})
endfunction()
