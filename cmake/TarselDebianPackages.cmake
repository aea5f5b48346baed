# Run by cpack after it made the Debian packages (CPACK_POST_BUILD_SCRIPTS):
# puts right what its DEB generator leaves as Debian would not have it.
#   - A package with a library in the loader's folders gets maintainer scripts
#     that run ldconfig; the package's ldconfig trigger does that already.
#   - A -dbgsym package lists its files in md5sums by their path in cpack's
#     staging folder, keeps them executable, holds the file of a library with
#     no debug information, and has no documentation folder: Debian's point to
#     the one of the package they belong to.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "/([^/_]+)_[^/]*\\.(deb|ddeb)$")
    continue()
  endif()
  set(name ${CMAKE_MATCH_1})
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb -R ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  if(name MATCHES "^(.*)-dbgsym$")
    file(MAKE_DIRECTORY ${tree}/usr/share/doc)
    file(CREATE_LINK ${CMAKE_MATCH_1} ${tree}/usr/share/doc/${name} SYMBOLIC)
    file(GLOB_RECURSE debug_files RELATIVE ${tree} ${tree}/usr/lib/debug/*)
    file(READ ${tree}/DEBIAN/control control)
    set(md5sums "")
    foreach(file IN LISTS debug_files)
      # A library with no code of its own (libtsl_rttools) can have no
      # debug information: its file is left out, as Debian leaves it out.
      execute_process(COMMAND readelf -S --wide ${tree}/${file} OUTPUT_VARIABLE sections
                      COMMAND_ERROR_IS_FATAL ANY)
      if(NOT sections MATCHES "\\.debug_info")
        string(REGEX REPLACE "^.*/([0-9a-f]+)/([0-9a-f]+)\\.debug$" "\\1\\2" build_id ${file})
        string(REGEX REPLACE " ${build_id}" "" control "${control}")
        file(REMOVE ${tree}/${file})
        get_filename_component(folder ${tree}/${file} DIRECTORY)
        execute_process(COMMAND rmdir --ignore-fail-on-non-empty ${folder})
        continue()
      endif()
      file(CHMOD ${tree}/${file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
      file(MD5 ${tree}/${file} sum)
      string(APPEND md5sums "${sum}  ${file}\n")
    endforeach()
    file(WRITE ${tree}/DEBIAN/md5sums "${md5sums}")
    file(WRITE ${tree}/DEBIAN/control "${control}")
  endif()
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -b ${tree} ${package}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
