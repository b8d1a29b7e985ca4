# Runs when installing, once the prefix is known: makes the files that name the installed
# program by its full path and installs them, and links bin/prism-chorus to the program.
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(saver "${prefix}/libexec/xscreensaver/prism-chorus")
set(program "${prefix}/bin/prism-chorus")
# One scratch folder per destination: the end-to-end cases install into several prefixes at
# once, and a shared one would be emptied under another install's feet.
string(MD5 destination "$ENV{DESTDIR}${prefix}")
set(made "${PRISM_PACKAGING_BINARY_DIR}/made-when-installing/${destination}")
file(REMOVE_RECURSE "${made}")

configure_file("${PRISM_PACKAGING_DIR}/prism-chorus.desktop.in" "${made}/screensavers/prism-chorus.desktop" @ONLY)
file(INSTALL "${made}/screensavers/prism-chorus.desktop" DESTINATION "${prefix}/share/applications/screensavers")
configure_file("${PRISM_PACKAGING_DIR}/prism-chorus-settings.desktop.in" "${made}/prism-chorus-settings.desktop" @ONLY)
file(INSTALL "${made}/prism-chorus-settings.desktop" DESTINATION "${prefix}/share/applications")
configure_file("${PRISM_PACKAGING_DIR}/saver_prism-chorus.in" "${made}/saver_prism-chorus" @ONLY)
file(INSTALL "${made}/saver_prism-chorus" DESTINATION "${prefix}/libexec/xsecurelock"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The manual page and the changelog go gzipped, as Debian keeps them; -n leaves the name and
# time out of the archive, so the same source makes the same package.
# The changelog is both the package's and the program's (there is no other upstream), so
# Debian's name for it is changelog.gz. It and the copyright file name the build's maintainer
# and home page.
set(PROJECT_VERSION "${PRISM_VERSION}")
configure_file("${PRISM_PACKAGING_DIR}/prism-chorus.6.in" "${made}/prism-chorus.6" @ONLY)
configure_file("${PRISM_PACKAGING_DIR}/debian/changelog.in" "${made}/changelog" @ONLY)
# The licence's terms come from LICENSE, the one copy of them in the source, as the
# machine-readable copyright format writes a paragraph: each line indented by a space, an
# empty line as " .". What LICENSE says above its terms (the title and the copyright line) is
# stated in the file's own fields.
file(READ "${PRISM_PACKAGING_DIR}/../LICENSE" licence)
string(REGEX REPLACE "^.*\nCopyright [^\n]*\n" "" terms "${licence}")
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")
set(PRISM_LICENSE_TEXT " ${terms}")
configure_file("${PRISM_PACKAGING_DIR}/debian/copyright.in" "${made}/copyright" @ONLY)
file(INSTALL "${made}/copyright" DESTINATION "${prefix}/share/doc/prism-chorus")
foreach(from IN ITEMS "${made}/prism-chorus.6" "${made}/changelog")
  get_filename_component(name "${from}" NAME)
  execute_process(COMMAND gzip -9nc "${from}" OUTPUT_FILE "${made}/${name}.gz" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${from} failed")
  endif()
endforeach()
file(INSTALL "${made}/prism-chorus.6.gz" DESTINATION "${prefix}/share/man/man6")
file(INSTALL "${made}/changelog.gz" DESTINATION "${prefix}/share/doc/prism-chorus")

# One program in two places: a relative link keeps the tree movable.
set(link "$ENV{DESTDIR}${program}")
message(STATUS "Installing: ${link}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${prefix}/bin")
file(CREATE_LINK "../libexec/xscreensaver/prism-chorus" "${link}" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${program}")
