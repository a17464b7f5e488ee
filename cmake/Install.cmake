# Installing like a Linux application: the executable and its desktop module in a private
# folder with a link in bin, the desktop entry and the icon in the hicolor theme; and the
# Debian package of the same files (cpack -G DEB).
set(QM_PRIVATE_DIR lib/quillmere)

install(TARGETS quillmere RUNTIME DESTINATION ${QM_PRIVATE_DIR})
install(TARGETS quillmere_desktop LIBRARY DESTINATION ${QM_PRIVATE_DIR})
# The executable finds its module beside itself (it resolves /proc/self/exe), so bin holds a link.
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(CREATE_LINK ../${QM_PRIVATE_DIR}/quillmere \"\${bin}/quillmere\" SYMBOLIC)
  message(STATUS \"Installing: \${bin}/quillmere\")
")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/com.quillmere.desktop.desktop DESTINATION share/applications)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor DESTINATION share/icons)

# The package's documents as Debian keeps them: the copyright file, and the changelog compressed
# without a name or time stamp in its header so that builds of the same text give the same file.
set(QM_DOC_DIR share/doc/quillmere)
set(QM_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QM_CHANGELOG})
execute_process(COMMAND gzip -9nc ${QM_CHANGELOG} OUTPUT_FILE ${PROJECT_BINARY_DIR}/changelog.gz
                RESULT_VARIABLE QM_GZIP_STATUS)
if(NOT QM_GZIP_STATUS EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${QM_CHANGELOG}")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${QM_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quillmere)
set(CPACK_PACKAGE_CONTACT "Quillmere <packages@quillmere.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Plan one day and focus on its tasks, with a local API for AI coding agents")
# The synopsis is the summary above; this is the extended description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quillmere is a small desktop companion for planning one day and focusing on
its tasks. The tasks live in a local SQLite database and show in a floating
window that stays above others: a compact panel, or a slim capsule docked to a
screen edge. Up to four tasks are focused at once and their time is booked per
day, with reminders, break reminders, recurring tasks, a Markdown day report,
export, import and daily backups.
.
The same program serves AI coding agents: a local HTTP JSON API on loopback
with a bearer token, a command-line client (quillmere cli) and an MCP server
(quillmere mcp).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
# The libraries the files link come from dpkg-shlibdeps; Depends adds what is loaded at run time
# without a link: the GL drivers, a hard need of the web views that their packages only recommend,
# and the CJK fonts of the pages' Chinese texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
