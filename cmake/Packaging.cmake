# `cpack -G DEB` in a build folder makes a Debian package of what
# `cmake --install` installs: both programs, their manual pages, the bash
# completion, the desktop file and the icon.

include(GNUInstallDirs)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/rozideve RENAME copyright)

set(CPACK_PACKAGE_NAME rozideve)
set(CPACK_PACKAGE_VENDOR "Rozideve developers")
set(CPACK_PACKAGE_CONTACT "Rozideve developers <rozideve@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Haplotype tables of aligned DNA sequences as Excel workbooks")
set(CPACK_PACKAGE_DESCRIPTION
    "Rozideve reads aligned DNA sequences (FASTA, NEXUS, PHYLIP or Clustal, plain or\n\
compressed), groups them into haplotypes (? and N match any base), finds the variable\n\
positions and writes the haplotype table as an Excel 97 workbook, from a small dialog\n\
(rozideve) or the command line (rozideve-convert).")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# Dependencies of the linked libraries come from dpkg-shlibdeps (libncl2 for
# NEXUS, PHYLIP and Clustal input among them).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# libgsf is opened at run time, so dpkg-shlibdeps cannot see it: name the
# package that holds the library the build found.
set(gsf_package "")
get_filename_component(gsf_library_file "${ROZIDEVE_GSF_FILE}" REALPATH)
find_program(ROZIDEVE_DPKG_QUERY dpkg-query)
if(ROZIDEVE_DPKG_QUERY AND EXISTS "${gsf_library_file}")
  execute_process(COMMAND ${ROZIDEVE_DPKG_QUERY} -S "${gsf_library_file}"
                  OUTPUT_VARIABLE gsf_owner ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(gsf_owner MATCHES "^([^:, ]+)")
    set(gsf_package "${CMAKE_MATCH_1}")
  endif()
endif()
if(gsf_package)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${gsf_package}")
else()
  message(WARNING "No Debian package found for ${gsf_library_file}; the package will not depend on libgsf")
endif()
# The network figure's layouts and renderers (neato, sfdp, cairo for PDF and
# PNG) are Graphviz plugins that libgvc opens at run time, which
# dpkg-shlibdeps cannot see either: libgvc6 holds them.
if(CPACK_DEBIAN_PACKAGE_DEPENDS)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libgvc6")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgvc6")
endif()

include(CPack)
