# Run by CPack on the staged tree of the Debian package, before it packs
# it (CPACK_PRE_BUILD_SCRIPTS in cmake/paquet.cmake): what Debian's policy
# asks of a binary package and a plain `cmake --install` has no use for.
set(arrel "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(documents "${arrel}/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${documents}")

# gzip -9n: the most compression and no name or time in the header, so
# that the same files give the same package.
function(comprimeix fitxer)
  execute_process(COMMAND gzip -9nf "${fitxer}" RESULT_VARIABLE estat)
  if(NOT estat EQUAL 0)
    message(FATAL_ERROR "debian.cmake: gzip ${fitxer}: ${estat}")
  endif()
endfunction()

# The copyright file, in the machine-readable format, made from LICENSE:
# its "Copyright (c) ..." line, and the licence's text after it.
file(STRINGS "${CPACK_MORVASK_LLICENCIA}" linies)
set(autors "")
set(text "")
foreach(linia IN LISTS linies)
  if(autors STREQUAL "" AND linia MATCHES "^Copyright \\(c\\) (.+)$")
    set(autors "${CMAKE_MATCH_1}")
  elseif(NOT autors STREQUAL "")
    if(linia STREQUAL "")
      string(APPEND text "\n .")
    else()
      string(APPEND text "\n ${linia}")
    endif()
  endif()
endforeach()
# (the blank line after the copyright line)
string(REGEX REPLACE "^\n \\." "" text "${text}")
if(autors STREQUAL "" OR text STREQUAL "")
  message(FATAL_ERROR "debian.cmake: no copyright line and text in ${CPACK_MORVASK_LLICENCIA}")
endif()
# Debian's name for this licence is Expat.
file(WRITE "${documents}/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ${CPACK_PACKAGE_NAME}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${autors}\n"
  "License: Expat${text}\n")

# A version without a Debian revision is a native package, whose changelog
# is changelog.gz. The date is SOURCE_DATE_EPOCH's where it is set.
string(TIMESTAMP data "%a, %d %b %Y %H:%M:%S +0000" UTC)
if(EXISTS "${documents}/CHANGELOG.md")
  set(canvis "the changes are in /usr/share/doc/${CPACK_PACKAGE_NAME}/CHANGELOG.md")
else()
  set(canvis "the first release")
endif()
file(WRITE "${documents}/changelog"
  "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n"
  "\n"
  "  * Release ${CPACK_PACKAGE_VERSION}: ${canvis}.\n"
  "\n"
  " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${data}\n")
comprimeix("${documents}/changelog")

# Manual pages are compressed on a Debian system.
file(GLOB_RECURSE pagines LIST_DIRECTORIES false "${arrel}/share/man/*")
foreach(pagina IN LISTS pagines)
  if(NOT IS_SYMLINK "${pagina}" AND NOT pagina MATCHES "\\.gz$")
    comprimeix("${pagina}")
  endif()
endforeach()

# The compiler's notes are no part of a program (as Debian's own strip
# step leaves them out).
file(GLOB programes LIST_DIRECTORIES false "${arrel}/bin/*")
foreach(programa IN LISTS programes)
  file(READ "${programa}" cap LIMIT 4 HEX)
  if(cap STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_MORVASK_STRIP}" --remove-section=.comment --remove-section=.note "${programa}"
      RESULT_VARIABLE estat)
    if(NOT estat EQUAL 0)
      message(FATAL_ERROR "debian.cmake: strip ${programa}: ${estat}")
    endif()
  endif()
endforeach()
