# Desktop integration: the program, its menu entry, icons, the file types of
# the two list files and AppStream metadata under the usual freedesktop
# places, and a Debian package.
include(GNUInstallDirs)

install(FILES packaging/quorvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The shared MIME database is rebuilt from share/mime/packages by the
# package's trigger (shared-mime-info) or by update-mime-database.
install(FILES packaging/quorvane-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME quorvane.xml)
install(FILES packaging/io.github.quorvane.Quorvane.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/icons/quorvane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES packaging/icons/hicolor/${size}x${size}/quorvane.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quorvane team <quorvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Decision support with criteria and alternatives")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), libc6, libstdc++6, liborcus-0.17-0, liborcus-parser-0.17-0, libxlsxwriter4, fonts-liberation, hicolor-icon-theme, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
