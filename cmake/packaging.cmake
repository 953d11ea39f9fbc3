# Installation (binary, man page, bash completion, document schema, example boards) and the
# Debian package.
# Included at the end of the top-level CMakeLists.txt. The version comes from project().

include(GNUInstallDirs)

install(TARGETS wirebrief wirebrief-diff RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Man page: the date is the page's last commit date, so a given commit always gives the same
# page; outside a git checkout (or for an uncommitted page) it is the configure date, which
# follows SOURCE_DATE_EPOCH when that is set.
set(WIREBRIEF_MAN_SOURCE ${CMAKE_SOURCE_DIR}/man/wirebrief.1.in)
set(WIREBRIEF_MAN_DATE "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/.git)
    execute_process(
        COMMAND ${GIT_EXECUTABLE} log -1 --format=%cs -- man/wirebrief.1.in
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        OUTPUT_VARIABLE WIREBRIEF_MAN_DATE
        OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET)
endif()
if(NOT WIREBRIEF_MAN_DATE MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
    string(TIMESTAMP WIREBRIEF_MAN_DATE "%Y-%m-%d" UTC)
endif()
configure_file(${WIREBRIEF_MAN_SOURCE} ${CMAKE_BINARY_DIR}/man/wirebrief.1 @ONLY)

# Installed compressed, as Debian policy asks; man reads it as it is.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/wirebrief.1.gz
    COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${CMAKE_BINARY_DIR}/man/wirebrief.1 > ${CMAKE_BINARY_DIR}/man/wirebrief.1.gz
    DEPENDS ${CMAKE_BINARY_DIR}/man/wirebrief.1
    COMMENT "Compressing the man page"
    VERBATIM)
add_custom_target(wirebrief_man ALL DEPENDS ${CMAKE_BINARY_DIR}/man/wirebrief.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/man/wirebrief.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# bash-completion loads completions/<command> on first use.
install(FILES ${CMAKE_SOURCE_DIR}/completion/wirebrief.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME wirebrief)

# The JSON Schema of the document.
install(FILES ${CMAKE_SOURCE_DIR}/schema/wirebrief-document.schema.json
    DESTINATION ${CMAKE_INSTALL_DATADIR}/wirebrief)

# wirebrief-diff: its man page, completion and the schema of its change document.
include(${CMAKE_SOURCE_DIR}/cmake/packaging_diff.cmake)

# The example boards, to try the installed tool on (their documents are not shipped).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
    FILES_MATCHING PATTERN "*.asc" PATTERN "*.txt" PATTERN "*.xlsx"
    PATTERN "outputs" EXCLUDE)

# Debian package: cpack -G DEB in the build directory gives wirebrief_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME wirebrief)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "wirebrief developers")
set(CPACK_PACKAGE_CONTACT "wirebrief developers <wirebrief@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a circuit-board netlist into a compact YAML brief")
set(CPACK_PACKAGE_DESCRIPTION
    "wirebrief reads the netlist of a printed-circuit board (a Standard ASCII netlist, or a Pro \
netlist together with a BOM workbook in .xlsx form) and writes one deterministic YAML document \
listing every component with its description, part number, depopulation mark and the net on \
each pin, and every net with the pins it joins. wirebrief-diff compares two such documents and \
reports what changed between the two revisions of the board.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from the libraries the binary links (libre2, libzip, libexpat, libutf8proc,
# libstdc++, libc), as dpkg-shlibdeps (package dpkg-dev) finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
find_program(WIREBRIEF_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT WIREBRIEF_DPKG_SHLIBDEPS)
    message(WARNING "dpkg-shlibdeps not found (package dpkg-dev): a Debian package built now "
                    "would declare no dependencies. Run scripts/install-deps.sh.")
endif()
include(CPack)

# The package test builds the package into a scratch directory, unpacks it and runs the
# installed binary.
if(WIREBRIEF_TESTS)
    add_test(NAME package
        COMMAND ${CMAKE_SOURCE_DIR}/tests/package/check_package.sh
                --build-dir ${CMAKE_BINARY_DIR}
                --version ${PROJECT_VERSION}
                --binary $<TARGET_FILE:wirebrief>
                --board ${CMAKE_SOURCE_DIR}/tests/package/small-board.asc)
    set_tests_properties(package PROPERTIES TIMEOUT 300)
endif()
