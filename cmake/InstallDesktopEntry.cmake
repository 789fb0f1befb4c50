# Run by `cmake --install`: writes the desktop entry with the installed program's absolute path
# in Exec, so that the browser's hand-back of a velto:// address starts this Velto even when its
# bin folder is not on the search path. Takes VELTO_DESKTOP_TEMPLATE, VELTO_INSTALL_BINDIR,
# VELTO_INSTALL_DATADIR and VELTO_ENTRY_DIR (a folder of the build tree to write into).

set(bindir "${VELTO_INSTALL_BINDIR}")
if(NOT IS_ABSOLUTE "${bindir}")
    set(bindir "${CMAKE_INSTALL_PREFIX}/${bindir}")
endif()
set(exec "${bindir}/velto")

# The Exec key's own rules: an argument with a reserved character is quoted, and inside the
# quotes \ " ` $ take a backslash; then the string value doubles every backslash. A literal %
# would be written %%, which GLib's loader does not take for a path: such a folder keeps the
# bare name, found on the search path.
if(exec MATCHES "%")
    set(exec "velto")
elseif(exec MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\"" exec "${exec}")
    string(REPLACE "`" "\\`" exec "${exec}")
    string(REPLACE "$" "\\$" exec "${exec}")
    set(exec "\"${exec}\"")
    string(REPLACE "\\" "\\\\" exec "${exec}")
endif()

set(VELTO_EXEC "${exec}")
string(MD5 folder "${CMAKE_INSTALL_PREFIX}")
configure_file("${VELTO_DESKTOP_TEMPLATE}" "${VELTO_ENTRY_DIR}/${folder}/velto.desktop" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${VELTO_INSTALL_DATADIR}/applications"
     TYPE FILE FILES "${VELTO_ENTRY_DIR}/${folder}/velto.desktop")
