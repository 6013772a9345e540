# make deb: the Debian package of the program and what `make install` installs with it, its
# dependencies computed from the libraries the program links (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brivane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Brivane)
set(CPACK_PACKAGE_CONTACT "Brivane maintainers <maintainers@brivane.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "private journal that stays on your computer")
# The extended description: CPack writes the summary above it as the synopsis line, and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Brivane is a personal journal for the desktop: dated entries in coloured
folders, tags, moods, photos, a month calendar and a search that ignores
accents. Everything stays on your computer unless you export the journal or
synchronise it with your own Nextcloud or ownCloud server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://brivane.app/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the SVG loader that draws the window
# icon. The Secret Service keeps the sync password; the colour emoji font draws the moods.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "librsvg2-common")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager, fonts-noto-color-emoji")
# Packages hold no build-tree paths, and the tests are not part of them.
set(CPACK_SOURCE_IGNORE_FILES "/build.*/;/\\\\.git/;/node_modules/")
include(CPack)
