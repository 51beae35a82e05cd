# SPDX-License-Identifier: MIT
# What `cmake --install` puts under the prefix (debian/rules builds the
# Debian package from it; CPack makes a quick local one):
#   bin/                the programs
#   libexec/rfdesk/     rfdesk-plot, which rfdesk hands a plot to
#   share/rfdesk/       sample tubes and devices, DAT.CFG, helva.fon and its licence
#   share/man/man1/     a page per program, made from man/*.1.scd by scdoc
#   share/doc/rfdesk/   README and licences
#   share/bash-completion/completions/   rfdesk's, linked under each program's name
# The programs find share/rfdesk from their own folder, wherever the prefix is.
include_guard(GLOBAL)
include(GNUInstallDirs)

set(RF_INSTALLED_PROGRAMS atten triode wideband netdraw devfile rfdesk4 rfdesk)
set(RF_DATA_DIR ${CMAKE_INSTALL_DATADIR}/rfdesk)

foreach(program ${RF_INSTALLED_PROGRAMS})
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# rfdesk finds it from its own folder, through the same relative path.
if(TARGET rfdesk-plot)
  install(TARGETS rfdesk-plot RUNTIME DESTINATION ${RFDESK_PLOT_INSTALL_DIR})
endif()

file(GLOB RF_SAMPLE_TUBES ${CMAKE_SOURCE_DIR}/examples/*.TUB)
install(FILES ${RF_SAMPLE_TUBES} ${CMAKE_SOURCE_DIR}/examples/DAT.CFG
        ${CMAKE_SOURCE_DIR}/examples/helva.fon ${CMAKE_SOURCE_DIR}/examples/helva.fon.LICENSE
        DESTINATION ${RF_DATA_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/DATA DESTINATION ${RF_DATA_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/examples/helva.fon.LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Bash completion where bash-completion loads it on demand, by command name.
set(RF_COMPLETIONS_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${CMAKE_SOURCE_DIR}/completion/rfdesk.bash DESTINATION ${RF_COMPLETIONS_DIR} RENAME rfdesk)
foreach(program ${RF_INSTALLED_PROGRAMS})
  if(TARGET ${program} AND NOT program STREQUAL rfdesk)
    install(CODE "file(CREATE_LINK rfdesk \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${RF_COMPLETIONS_DIR}/${program}\" SYMBOLIC)")
  endif()
endforeach()

# Manual pages: plain scdoc sources, @VERSION@ filled in, formatted and
# compressed as Debian ships them. build/<preset>/man/ keeps the roff too.
# They carry the release's date, not the build's: SOURCE_DATE_EPOCH when the
# build has one (dpkg-buildpackage takes it from debian/changelog), else the
# date of debian/changelog's latest entry.
find_program(RF_SCDOC scdoc)
find_program(RF_GZIP gzip)
set(RF_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
set(rf_changelog ${CMAKE_SOURCE_DIR}/debian/changelog)
if(RF_SOURCE_DATE_EPOCH STREQUAL "" AND EXISTS ${rf_changelog})
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rf_changelog})
  find_program(RF_PARSECHANGELOG dpkg-parsechangelog)
  if(RF_PARSECHANGELOG)
    execute_process(COMMAND ${RF_PARSECHANGELOG} -l ${rf_changelog} -STimestamp
                    OUTPUT_VARIABLE RF_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(RF_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  set(rf_man_env ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${RF_SOURCE_DATE_EPOCH})
else()
  set(rf_man_env "")
endif()
if(RF_SCDOC AND RF_GZIP)
  set(RF_MAN_PAGES "")
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
  foreach(program ${RF_INSTALLED_PROGRAMS})
    set(source ${CMAKE_SOURCE_DIR}/man/${program}.1.scd)
    if(NOT TARGET ${program} OR NOT EXISTS ${source})
      continue()
    endif()
    set(roff ${CMAKE_BINARY_DIR}/man/${program}.1)
    add_custom_command(OUTPUT ${roff} ${roff}.gz
      COMMAND ${rf_man_env} sh -c "sed 's/@VERSION@/${PROJECT_VERSION}/g' \"$0\" | \"$1\" > \"$2.new\" && mv \"$2.new\" \"$2\" && \"$3\" -9nc \"$2\" > \"$2.gz\""
              ${source} ${RF_SCDOC} ${roff} ${RF_GZIP}
      DEPENDS ${source} VERBATIM)
    list(APPEND RF_MAN_PAGES ${roff}.gz)
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${RF_MAN_PAGES})
  install(FILES ${RF_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "scdoc or gzip not found: no manual pages (scripts/setup-deps.sh installs scdoc)")
endif()

# cpack -G DEB in the build folder: rfdesk_<version>_<arch>.deb, its
# dependencies found from the programs' shared libraries by dpkg-shlibdeps.
# Its Maintainer is the Debian package's (debian/control) unless set here;
# cpack refuses a placeholder in one line, as debian/rules does.
set(rf_control_maintainer "")
if(EXISTS ${CMAKE_SOURCE_DIR}/debian/control)
  file(STRINGS ${CMAKE_SOURCE_DIR}/debian/control rf_control_maintainer REGEX "^Maintainer:" LIMIT_COUNT 1)
  string(REGEX REPLACE "^Maintainer:[ \t]*" "" rf_control_maintainer "${rf_control_maintainer}")
endif()
set(RF_PACKAGE_MAINTAINER "${rf_control_maintainer}" CACHE STRING
    "The Maintainer field of the Debian package (default: that of debian/control)")
if(RF_PACKAGE_MAINTAINER STREQUAL "RF Desk developers <rfdesk@localhost>")
  # The placeholder earlier builds kept in their cache gives way to the real one.
  set_property(CACHE RF_PACKAGE_MAINTAINER PROPERTY VALUE "${rf_control_maintainer}")
endif()
set(CPACK_RF_CHECK_MAINTAINER ${CMAKE_SOURCE_DIR}/packaging/check-maintainer.sh)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/cpack_checks.cmake)
set(CPACK_PACKAGE_NAME rfdesk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "design calculators for radio-frequency work")
set(CPACK_PACKAGE_DESCRIPTION
    "Small interactive design calculators for RF engineers and radio amateurs on an\n"
    "80 x 25 colour text terminal: a grounded-grid triode amplifier designer, a\n"
    "broadband matching-ladder designer, a resistive attenuator calculator, a\n"
    "matching-circuit schematic viewer, a device data-file editor and the main\n"
    "menu that starts them, with sample tube and device files.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${RF_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "man-db")
include(CPack)

if(RF_BUILD_TESTS)
  # The install, checked from a temporary prefix as a user would meet it.
  add_test(NAME install_check COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/check_install.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install_check PROPERTIES LABELS e2e TIMEOUT 300 RUN_SERIAL TRUE)
endif()
