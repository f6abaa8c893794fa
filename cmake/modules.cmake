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
  set_property(GLOBAL APPEND PROPERTY GN_TEST_FOLDERS ${name})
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

# gn_check_test_folders(): called at the end of tests/CMakeLists.txt. A
# folder of tests/ whose tests nothing runs stops the configuration, naming
# it: *_test.cpp files need the folder's gn_test line, a *_test.sh or
# *_test.py script must be named by an add_test of that file.
function(gn_check_test_folders)
  get_property(_registered GLOBAL PROPERTY GN_TEST_FOLDERS)
  file(READ ${CMAKE_CURRENT_LIST_FILE} _list)
  file(GLOB _folders LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(_folder IN LISTS _folders)
    if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_folder})
      continue()
    endif()
    file(GLOB _cpp RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_folder}/*_test.cpp)
    if(_cpp AND NOT _folder IN_LIST _registered)
      message(FATAL_ERROR "tests/${_folder}/ holds tests (${_cpp}) but has no gn_test(${_folder} ...) line in "
                          "${CMAKE_CURRENT_LIST_FILE}: they would never run")
    endif()
    file(GLOB _scripts RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${_folder}/*_test.sh ${CMAKE_CURRENT_SOURCE_DIR}/${_folder}/*_test.py)
    foreach(_script IN LISTS _scripts)
      string(FIND "${_list}" "/${_script}" _at)
      if(_at EQUAL -1)
        message(FATAL_ERROR "tests/${_folder}/ holds the test ${_script}, which no add_test in "
                            "${CMAKE_CURRENT_LIST_FILE} runs")
      endif()
    endforeach()
  endforeach()
endfunction()
