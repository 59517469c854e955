# qv_add_tests(<target> SOURCES <files...> LIBS <libs...> [PROPERTIES <name value...>])
# One GoogleTest executable per folder; each test case becomes a CTest test,
# with the given test properties. Tests find their files through the paths the
# build gives them, never through the working directory: QV_ASSETS_DIR (assets/) and
# QV_TESTDATA_DIR (the folder's testdata/). CTest runs them in the build folder.
function(qv_add_tests target)
  if(NOT QV_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE QV_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets"
                                               QV_TESTDATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/testdata")
  set(properties)
  if(ARG_PROPERTIES)
    set(properties PROPERTIES ${ARG_PROPERTIES})
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} ${properties})
endfunction()
