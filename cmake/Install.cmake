# Install rules: the game under lib/games/tavrin, its data under share/games/tavrin, the launcher
# under games, the bank and replay tools, the desktop entry, AppStream metadata, icons, manual pages and the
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
# The licence notes in Debian's machine-readable copyright format (DEP-5): the project's own
# licence for everything, the fonts' for the three font banks drawn from DejaVu.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/LICENSE.fonts)
# A licence text as the body of a DEP-5 field: every line indented, empty lines as " .".
function(tavrin_dep5_text file out)
  file(READ ${file} text)
  string(STRIP "${text}" text)
  string(REPLACE "\n" "\n " text " ${text}")
  string(REGEX REPLACE "\n +\n" "\n .\n" text "${text}")
  string(REGEX REPLACE "\n +\n" "\n .\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
tavrin_dep5_text(${CMAKE_SOURCE_DIR}/LICENSE project_licence)
tavrin_dep5_text(${CMAKE_SOURCE_DIR}/LICENSE.fonts fonts_licence)
set(font_banks)
foreach(bank fntbigb.spr fntmdlw.spr fntltlw.spr)
  string(APPEND font_banks " usr/share/games/tavrin/${bank}")
endforeach()
file(WRITE ${staged}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: Tavrin\n"
     "Upstream-Contact: The Tavrin developers <tavrin@users.noreply.github.io>\n"
     "Comment: The project's code and everything its tools generate are under the\n"
     " MIT (Expat) licence; the three font banks are pictures of glyphs rendered at\n"
     " build time from DejaVu Sans and DejaVu Sans Bold.\n"
     "\n"
     "Files: *\n"
     "Copyright: 2026 The Tavrin developers\n"
     "License: Expat\n"
     "\n"
     "Files:${font_banks}\n"
     "Copyright: 2003 Bitstream, Inc.\n"
     "License: Bitstream-Vera\n"
     "${fonts_licence}\n"
     "\n"
     "License: Expat\n"
     "${project_licence}\n")

# Manual pages and the changelog go compressed, without a time stamp, as Debian wants them.
set(compressed)
foreach(page docs/tavrin.6 docs/tavrin-bank.1 docs/tavrin-replay.1 changelog)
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
install(TARGETS tavrin-bank tavrin-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) also drops the compiler's notes in .comment, as Debian's own
# packages have them dropped.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${TAVRIN_INSTALL_GAMEDIR}/tavrin ${CMAKE_INSTALL_BINDIR}/tavrin-bank
                    ${CMAKE_INSTALL_BINDIR}/tavrin-replay)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\"
                      RESULT_VARIABLE stripped)
      if(NOT stripped EQUAL 0)
        message(FATAL_ERROR \"cannot remove .comment from \${program}\")
      endif()
    endforeach()
  endif()")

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
install(FILES ${staged}/tavrin-bank.1.gz ${staged}/tavrin-replay.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${staged}/copyright ${staged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
