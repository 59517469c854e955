# qv_client_folder(<test target> [EXCLUDE <regex>])
# A folder of the client beside core/: the .cpp files of its rooms (its
# sub-folders, except testing/) join the client library qv_client, its tests
# (*_test.cpp) form one test executable. Files matching EXCLUDE join neither;
# the folder builds them itself. Includes name folder and room from the
# repository root, the only include root of the project's headers.
function(qv_client_folder test_target)
  cmake_parse_arguments(ARG "" "EXCLUDE" "" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/testing/[^/]*$")
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  set(tests ${sources})
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
  if(sources)
    target_sources(qv_client PRIVATE ${sources})
  endif()
  if(QV_TESTS AND tests)
    qv_add_tests(${test_target} SOURCES ${tests} LIBS qv_client)
  endif()
endfunction()
