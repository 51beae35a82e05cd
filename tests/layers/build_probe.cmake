# SPDX-License-Identifier: MIT
# Builds one layer probe: -DBUILD_DIR, -DTARGET, and -DREFUSES=<header> when
# the build must fail, and fail because that header cannot be found.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT REFUSES)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET} does not build:\n${out}")
  endif()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} builds, but it includes ${REFUSES} across a layer boundary")
endif()
string(REPLACE "." "\\." pattern "${REFUSES}")
# GCC: "rf/x.h: No such file or directory"; Clang: "'rf/x.h' file not found".
if(NOT out MATCHES "${pattern}'?(: No such file or directory| file not found)")
  message(FATAL_ERROR "${TARGET} failed, but not on ${REFUSES}:\n${out}")
endif()
