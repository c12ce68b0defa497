# cmake -DSOURCE=<probe project> -DBINARY=<folder> -DPARAGRID_SOURCE_DIR=<repository> -DCXX=<compiler> -DGENERATOR=<name>
#       -P check_widget_probe.cmake
# Configures the probe project and builds each probe: each must stop on the widget include with the
# message of cmake/no-widgets, not build and not fail for another reason.
file(REMOVE_RECURSE ${BINARY})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -DPARAGRID_SOURCE_DIR=${PARAGRID_SOURCE_DIR}
                        -DCMAKE_CXX_COMPILER=${CXX} -G ${GENERATOR}
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the probe project did not configure:\n${out}")
endif()
foreach(probe probe_include_root probe_transitive)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target ${probe}
                  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
  if(status EQUAL 0)
    message(FATAL_ERROR "${probe} included a widget header and still compiled")
  endif()
  if(NOT out MATCHES "This library builds without Qt Widgets")
    message(FATAL_ERROR "${probe} failed, but not on the widget include:\n${out}")
  endif()
  message(STATUS "${probe}: refused as it should be")
endforeach()
