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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quillmere)
set(CPACK_PACKAGE_CONTACT "Quillmere <packages@quillmere.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Plan one day and focus on its tasks, with a local API for AI coding agents")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
# libgl1-mesa-dri is a hard run-time need of the web views that their packages only recommend.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libgtk-3-0, libwebkit2gtk-4.1-0, libayatana-appindicator3-1, libkeybinder-3.0-0, libnotify4, libsqlite3-0, libbrotli1, libuuid1, libx11-6, libxext6, libgl1-mesa-dri, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
