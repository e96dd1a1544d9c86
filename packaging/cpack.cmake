# The Debian package: `cpack -G DEB` in the build folder gives lumar_<version>_<arch>.deb.

set(CPACK_PACKAGE_NAME lumar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "LUMAR developers")
set(CPACK_PACKAGE_CONTACT "LUMAR developers <lumar@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "repairs Russian text that arrived in the wrong character encoding")
set(CPACK_PACKAGE_DESCRIPTION
    "LUMAR finds out in which of the Cyrillic code pages Windows-1251, CP866, KOI8-R and
ISO 8859-5 a Russian text was written, even when it was converted wrongly two or
three times on its way, and converts it into the code page you need or into UTF-8.
It also decodes Base64, quoted-printable, HTML and UTF-8 text.
.
The package holds the desktop program lumar, which sits in the system tray and
repairs the clipboard's text, and the command-line program lumar-cli, which
repairs files and reports what it found, also as JSON for scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "LUMAR developers <lumar@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# dpkg-shlibdeps (from dpkg-dev) derives the exact library dependencies of the programs. The
# Qt plugins are loaded at run time and never show up there: the xcb and wayland platform
# plugins (qt6-qpa-plugins, without which a fresh system shows no window) and the SVG icon
# engine of libqt6svg6 that draws the tool bar, so those are always named.
# -DLUMAR_DPKG_SHLIBDEPS=OFF builds the package with the hand-written list alone.
find_program(LUMAR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(LUMAR_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(lumar_base_depends)
else()
  message(STATUS "packaging: dpkg-shlibdeps not found; listing the package dependencies by hand")
  set(lumar_base_depends "libc6 (>= 2.34)" "libstdc++6 (>= 12)" "libgcc-s1")
endif()

set(lumar_qt_depends)
if(TARGET lumar)
  find_package(Qt6 QUIET COMPONENTS Core)
  set(qt_floor "")
  if(Qt6_VERSION)
    set(qt_floor " (>= ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR})")
  endif()
  # Each package once: what dpkg-shlibdeps finds in the programs it names itself, so only the
  # plugins' packages are added then.
  if(LUMAR_DPKG_SHLIBDEPS)
    set(qt_packages libqt6svg6)
  else()
    set(qt_packages libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6svg6)
  endif()
  foreach(qt_package ${qt_packages})
    list(APPEND lumar_qt_depends "${qt_package}${qt_floor}")
  endforeach()
  list(APPEND lumar_qt_depends qt6-qpa-plugins)
else()
  message(STATUS "packaging: no desktop program in this build; the package holds lumar-cli only")
endif()

set(lumar_depends ${lumar_base_depends} ${lumar_qt_depends})
list(JOIN lumar_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/" "\\\\.user$")

include(CPack)
