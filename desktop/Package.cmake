# `make package`: a Debian package of what `cmake --install` installs, under /usr.
# The shared libraries' packages come from dpkg-shlibdeps; the fonts the game
# opens by file name are declared by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvarro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Qorvanta)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "slot machine game with three themed five-reel machines")
# Lines of the long description stay within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "A single-player social-casino slot game: a pirate, a jaguar and a deer
machine, free spins, super spins, a progressive jackpot and levels. Coins and
gems are play money, kept locally.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Qorvanta <games@qorvanta.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-leckerli-one, fonts-dejavu-core")
# Stripped by the install step itself (desktop/CMakeLists.txt), as dh_strip strips.
set(CPACK_STRIP_FILES OFF)
set(CPACK_CUSTOM_INSTALL_VARIABLES KELVARRO_DEBIAN_PACKAGE=TRUE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
