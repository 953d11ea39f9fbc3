# The files of wirebrief-diff beside wirebrief's (the binary is installed with wirebrief's):
# its man page, dated like wirebrief's by its last commit, its bash completion and the JSON
# Schema of its change document. Included from cmake/packaging.cmake.

set(WIREBRIEF_DIFF_MAN_DATE "")
if(GIT_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/.git)
    execute_process(
        COMMAND ${GIT_EXECUTABLE} log -1 --format=%cs -- man/wirebrief-diff.1.in
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        OUTPUT_VARIABLE WIREBRIEF_DIFF_MAN_DATE
        OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET)
endif()
if(NOT WIREBRIEF_DIFF_MAN_DATE MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
    string(TIMESTAMP WIREBRIEF_DIFF_MAN_DATE "%Y-%m-%d" UTC)
endif()
configure_file(${CMAKE_SOURCE_DIR}/man/wirebrief-diff.1.in ${CMAKE_BINARY_DIR}/man/wirebrief-diff.1 @ONLY)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/wirebrief-diff.1.gz
    COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${CMAKE_BINARY_DIR}/man/wirebrief-diff.1 > ${CMAKE_BINARY_DIR}/man/wirebrief-diff.1.gz
    DEPENDS ${CMAKE_BINARY_DIR}/man/wirebrief-diff.1
    COMMENT "Compressing the man page of wirebrief-diff"
    VERBATIM)
add_custom_target(wirebrief_diff_man ALL DEPENDS ${CMAKE_BINARY_DIR}/man/wirebrief-diff.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/man/wirebrief-diff.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${CMAKE_SOURCE_DIR}/completion/wirebrief-diff.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME wirebrief-diff)

install(FILES ${CMAKE_SOURCE_DIR}/schema/wirebrief-changes.schema.json
    DESTINATION ${CMAKE_INSTALL_DATADIR}/wirebrief)
