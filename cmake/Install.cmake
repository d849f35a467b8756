# Install rules: the game under lib/games/tavrin, its data under share/games/tavrin, the launcher
# under games, the bank tool, the desktop entry, AppStream metadata, icons, manual pages and the
# licence notes, laid out as Debian lays out its games; any prefix and DESTDIR work.
include(GNUInstallDirs)

set(TAVRIN_APP_ID io.github.tavrin.Tavrin)
set(TAVRIN_INSTALL_GAMEDIR lib/games/tavrin CACHE STRING "Folder of the game binary, under the prefix")
set(TAVRIN_INSTALL_GAMEDATADIR ${CMAKE_INSTALL_DATADIR}/games/tavrin
    CACHE STRING "Folder of the shipped data, under the prefix")
set(TAVRIN_INSTALL_LAUNCHERDIR games CACHE STRING "Folder of the launcher, under the prefix")
# The launcher finds everything from its own place, so the three must stay inside the prefix.
foreach(dir TAVRIN_INSTALL_GAMEDIR TAVRIN_INSTALL_GAMEDATADIR TAVRIN_INSTALL_LAUNCHERDIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} must be relative to the install prefix")
  endif()
endforeach()
file(RELATIVE_PATH TAVRIN_LAUNCHER_TO_ROOT /root/${TAVRIN_INSTALL_LAUNCHERDIR} /root)

set(staged ${CMAKE_BINARY_DIR}/install)
configure_file(${CMAKE_SOURCE_DIR}/packaging/tavrin.sh.in ${staged}/tavrin @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${TAVRIN_APP_ID}.metainfo.xml
               ${staged}/${TAVRIN_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${staged}/changelog @ONLY)
# The licence notes: the project's own licence, then the fonts'.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/LICENSE.fonts)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE project_licence)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE.fonts fonts_licence)
file(WRITE ${staged}/copyright
     "Tavrin\n\nThe project's code and everything its tools generate:\n\n${project_licence}\n"
     "The fonts:\n\n${fonts_licence}")

# Manual pages and the changelog go compressed, without a time stamp, as Debian wants them.
set(compressed)
foreach(page docs/tavrin.6 docs/tavrin-bank.1 changelog)
  get_filename_component(name ${page} NAME)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${page})
    set(source ${CMAKE_SOURCE_DIR}/${page})
  else()
    set(source ${staged}/${page})
  endif()
  add_custom_command(OUTPUT ${staged}/${name}.gz
                     COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${source} ${staged}/${name}.gz
                     DEPENDS ${source} VERBATIM)
  list(APPEND compressed ${staged}/${name}.gz)
endforeach()
add_custom_target(installdocs ALL DEPENDS ${compressed})

install(TARGETS tavrin RUNTIME DESTINATION ${TAVRIN_INSTALL_GAMEDIR})
install(PROGRAMS ${staged}/tavrin DESTINATION ${TAVRIN_INSTALL_LAUNCHERDIR})
install(TARGETS tavrin-bank RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Only the files the data generator lists: a game played in the data folder writes its
# settings and levels there too.
if(TARGET gamedata)
  install(CODE "
    file(STRINGS \"${CMAKE_BINARY_DIR}/data/.shipped\" names)
    set(files)
    foreach(name IN LISTS names)
      list(APPEND files \"${CMAKE_BINARY_DIR}/data/\${name}\")
    endforeach()
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${TAVRIN_INSTALL_GAMEDATADIR}\"
         TYPE FILE PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES \${files})")
  foreach(size IN LISTS TAVRIN_ICON_SIZES)
    install(FILES ${CMAKE_BINARY_DIR}/icons/icon${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${TAVRIN_APP_ID}.png)
  endforeach()
endif()

install(FILES ${CMAKE_SOURCE_DIR}/packaging/${TAVRIN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${staged}/${TAVRIN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${staged}/tavrin.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${staged}/tavrin-bank.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${staged}/copyright ${staged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
