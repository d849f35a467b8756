# The Debian package made by CPack: tavrin_<version>_<arch>.deb, Section games, dependencies found
# by dpkg-shlibdeps; the lintian overrides of packaging/ go in with it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tavrin developers")
set(CPACK_PACKAGE_CONTACT "The Tavrin developers <tavrin@users.noreply.github.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "snake arcade game for up to eight players on one screen")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# CPack puts the summary in front and indents these lines as a Debian description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Each player steers a snake through a walled arena: eat meals to grow, pick
up bonuses for shots, and fire them at right angles to your course to break
walls and cut or kill the other snakes. The first player to reach the
winning score wins the match.

People play on two keyboard key sets and two joysticks, with absolute or
relative steering, and any player can be steered by the computer. The game
has thirteen settings, several snakes, levels and themes, tracker music,
and a level editor. The bank tool tavrin-bank turns PNG pictures into
snakes and themes of the player's own; tavrin-replay plays a recorded
match without a window and prints how it ended.")

# Lintian reads the overrides, each with its reason, from usr/share/lintian/overrides/<package>.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tavrin)

include(CPack)
