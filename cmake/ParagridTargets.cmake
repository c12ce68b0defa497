# Shared settings for our own targets: strict warnings, errors on warnings.
function(paragrid_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(PARAGRID_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# paragrid_library(name SOURCES ... [PUBLIC libs...] [PRIVATE libs...]): one static library per source
# folder. PUBLIC lists what the library's own headers need (its users get it too); PRIVATE what only
# its sources use.
function(paragrid_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "paragrid_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS} "
                        "(libraries go after PUBLIC, for what the headers need, or PRIVATE)")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  paragrid_target_options(${name})
endfunction()

# paragrid_forbid_widgets(target...): these libraries build without Qt Widgets. A widget header
# included there is a compile error: every Qt Widgets header includes <QtWidgets/qtwidgetsglobal.h>,
# and cmake/no-widgets holds one, found first, that stops with an #error (the include root of Qt
# would otherwise resolve <QtWidgets/...> for any Qt target). Linking Qt Widgets directly is refused
# when the build is configured.
set(PARAGRID_NO_WIDGETS_DIR ${CMAKE_CURRENT_LIST_DIR}/no-widgets)
function(paragrid_forbid_widgets)
  foreach(target ${ARGN})
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links AND "Qt6::Widgets" IN_LIST links)
      message(FATAL_ERROR "${target} builds without Qt Widgets but links Qt6::Widgets")
    endif()
    target_include_directories(${target} BEFORE PRIVATE ${PARAGRID_NO_WIDGETS_DIR})
  endforeach()
endfunction()

# paragrid_test(name SOURCES ... LIBS ... [TIMEOUT s]): one test program, run headless with a private
# config folder so no test touches the real user's settings.
function(paragrid_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(NOT TARGET paragrid_all_tests)
    add_custom_target(paragrid_all_tests)
  endif()
  add_dependencies(paragrid_all_tests ${name})
  target_link_libraries(${name} PRIVATE Qt6::Test test_support ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE PARAGRID_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
                                             PARAGRID_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  paragrid_target_options(${name})
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${home}/config)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=60000;HOME=${home};XDG_CONFIG_HOME=${home}/config;TMPDIR=${home}")
endfunction()

# `format`: clang-format over our own sources.
find_program(CLANG_FORMAT_EXECUTABLE NAMES clang-format clang-format-14)
if(CLANG_FORMAT_EXECUTABLE)
  file(GLOB_RECURSE PARAGRID_FORMAT_SOURCES CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h
       ${CMAKE_SOURCE_DIR}/tests/*.cpp ${CMAKE_SOURCE_DIR}/tests/*.h
       ${CMAKE_SOURCE_DIR}/bench/*.cpp ${CMAKE_SOURCE_DIR}/bench/*.h)
  add_custom_target(format COMMAND ${CLANG_FORMAT_EXECUTABLE} -i ${PARAGRID_FORMAT_SOURCES}
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} COMMENT "Formatting the sources")
endif()
