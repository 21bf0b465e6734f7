# qvn_module(<name> [LIBS <targets>...]): builds every .cpp below src/<name>/ into the static
# library qvn_<name>. Headers are included from src/, e.g. "model/download.hpp".
add_library(qvn_all_modules INTERFACE)

function(qvn_module name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(qvn_${name} STATIC ${sources})
    target_include_directories(qvn_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(qvn_${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(qvn_${name} INTERFACE)
    target_include_directories(qvn_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(qvn_${name} INTERFACE ${ARG_LIBS})
  endif()
  target_link_libraries(qvn_all_modules INTERFACE qvn_${name})
endfunction()

# qvn_test(<module> [LIBS <targets>...] [LABELS <labels>...]): one GoogleTest executable
# test_<module> from every .cpp in tests/<module>/, registered with CTest.
function(qvn_test module)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${module} ${sources})
  target_link_libraries(test_${module} PRIVATE ${ARG_LIBS} qvn_test_support GTest::gmock GTest::gtest_main)
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  gtest_discover_tests(test_${module}
    PROPERTIES LABELS "${ARG_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()
