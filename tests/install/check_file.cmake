# Checks a desktop entry with desktop-file-validate, or a manual page with groff's warnings on.
# Usage: cmake -DFILE=<path> -P check_file.cmake. Says "SKIPPED:" without the tool.
cmake_minimum_required(VERSION 3.21)
if(FILE MATCHES "\\.desktop$")
  set(tool desktop-file-validate)
  set(package desktop-file-utils)
  set(arguments "${FILE}")
else()
  set(tool groff)
  set(package groff-base)
  # -z: only parse; -ww: every warning (unknown macros, bad escapes, ...).
  set(arguments -t -man -ww -z "${FILE}")
endif()

find_program(tool_path ${tool})
if(NOT tool_path)
  message("SKIPPED: ${tool} is not installed (Debian package ${package}; tools/setup-debian.sh installs it)")
  return()
endif()

execute_process(COMMAND ${tool_path} ${arguments}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
# desktop-file-validate returns 0 on hints and some warnings; any message is a fault here.
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
  message(FATAL_ERROR "${tool} ${FILE}: exit ${result}\n${output}")
endif()
message("${tool} accepts ${FILE}")
