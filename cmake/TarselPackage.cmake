# Debian packages: `cpack -G DEB` in a build folder makes, under /usr:
#   libtarsel-argconv0     component runtime: libtarsel_argconv, named after
#                          its SONAME, with its symbols, shlibs and ldconfig
#                          trigger, and the three modules in the module folder;
#   libtarsel-argconv-dev  components development, standin and smoke: headers,
#                          the CMake package, the pkg-config file, the link
#                          name, the stand-in runtime for module tests and the
#                          smoke program;
# and beside each a -dbgsym package with the debug information stripped from
# its files (a RelWithDebInfo build has debug information to give it).
# dpkg-shlibdeps writes Depends, with versions, from what the files link.  The
# VM's own libtarsel_lang and libtsl_rttools, which the modules link, come with
# the VM and belong to no Debian package: dpkg-shlibdeps warns that it finds
# them nowhere, and leaves them out.
set(TARSEL_MAINTAINER "tarsel GL bindings maintainers <gl-bindings@tarsel.example.org>")
# The Debian revision: a package of the same release made again differently.
set(TARSEL_DEBIAN_REVISION 1)
set(debian_version ${PROJECT_VERSION}-${TARSEL_DEBIAN_REVISION})
set(runtime_package libtarsel-argconv${PROJECT_VERSION_MAJOR})
set(development_package libtarsel-argconv-dev)
set(debian_dir ${PROJECT_BINARY_DIR}/debian)

set(CPACK_PACKAGE_NAME tarsel-gl)
set(CPACK_PACKAGE_VENDOR "tarsel")
# Each package's description begins with its own summary line.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TARSEL_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TARSEL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/TarselDebianPackages.cmake)

# The policy files of one package, in its documentation folder: the licence
# in the machine-readable copyright format, and the Debian changelog.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${licence}")
set(copyright_holders ${CMAKE_MATCH_1})
string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" licence_text "${licence}")
string(REGEX REPLACE "\n+$" "" licence_text "${licence_text}")
string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REPLACE "\n" "\n " licence_text " ${licence_text}")
# The entry's date is the release notes', which a configure leaves alone.
file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CHANGELOG.md changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(policy_files "")
# debian_policy_files PACKAGE COMPONENT [OVERRIDE...]: OVERRIDEs are more
# lintian overrides, each a comment line saying why and the override.
function(debian_policy_files package component)
  set(dir ${debian_dir}/${package})
  file(CONFIGURE OUTPUT ${dir}/copyright CONTENT [[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: @PROJECT_NAME@
Upstream-Contact: @TARSEL_MAINTAINER@

Files: *
Copyright: @copyright_holders@
License: Expat
@licence_text@
]] @ONLY)
  file(CONFIGURE OUTPUT ${dir}/changelog.Debian CONTENT [[
@package@ (@debian_version@) unstable; urgency=medium

  * Release @PROJECT_VERSION@: CHANGELOG.md of the source says what it holds.

 -- @TARSEL_MAINTAINER@  @changelog_date@
]] @ONLY)
  add_custom_command(OUTPUT ${dir}/changelog.Debian.gz COMMAND gzip -9nkf ${dir}/changelog.Debian
                     DEPENDS ${dir}/changelog.Debian VERBATIM)
  # Debian's rule that a first upload closes the bug asking for it does not
  # fit packages made outside Debian's archive.
  string(CONCAT overrides "# Made outside Debian's archive: no bug asks for this package to be uploaded.\n"
                "initial-upload-closes-no-bugs\n")
  foreach(line IN LISTS ARGN)
    string(APPEND overrides "${line}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${dir}/lintian-overrides CONTENT "${overrides}")
  set(policy_files ${policy_files} ${dir}/changelog.Debian.gz PARENT_SCOPE)
  # Only the packages hold them: a plain install has the licence as it is.
  set(files_of_package COMPONENT ${component}-debian EXCLUDE_FROM_ALL)
  install(FILES ${dir}/copyright ${dir}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
          ${files_of_package})
  install(FILES ${dir}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME ${package} ${files_of_package})
endfunction()
debian_policy_files(${runtime_package} runtime)
debian_policy_files(${development_package} development
  "# The smoke program's stand-in libtsl_rttools has no code: it forwards to libtarsel_lang, and uses nothing of libc."
  "library-not-linked-against-libc [usr/${CMAKE_INSTALL_LIBDIR}/tarsel-smoke/libtsl_rttools.so]")
add_custom_target(tarsel_debian_policy_files ALL DEPENDS ${policy_files})

# libtarsel_argconv's symbols come from the list of its exports that the
# exports test checks it against; each has the version of the build, so that
# a module built on this one asks for at least this one.
file(STRINGS ${PROJECT_SOURCE_DIR}/tests/exports/argconv.txt argconv_exports)
set(argconv_soname libtarsel_argconv.so.${PROJECT_VERSION_MAJOR})
set(symbols "${argconv_soname} ${runtime_package} #MINVER#\n* Build-Depends-Package: ${development_package}\n")
foreach(name IN LISTS argconv_exports)
  string(APPEND symbols " ${name}@Base ${PROJECT_VERSION}\n")
endforeach()
file(CONFIGURE OUTPUT ${debian_dir}/runtime/symbols CONTENT "${symbols}")
file(CONFIGURE OUTPUT ${debian_dir}/runtime/shlibs CONTENT
     "libtarsel_argconv ${PROJECT_VERSION_MAJOR} ${runtime_package} (>= ${PROJECT_VERSION})\n")
file(CONFIGURE OUTPUT ${debian_dir}/runtime/triggers CONTENT "activate-noawait ldconfig\n")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${runtime_package})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${debian_dir}/runtime/symbols ${debian_dir}/runtime/shlibs ${debian_dir}/runtime/triggers)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "OpenGL, GLU and GLUT modules of the tarsel VM
The native half of the tarsel language's OpenGL 1.x, GLU and GLUT bindings:
the three modules the VM loads for the packages GL, GLU and GLUT, from
/usr/${TARSEL_INSTALL_MODULEDIR}/, and libtarsel_argconv, the argument
converters they share, which modules of other packages link too.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${development_package})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${runtime_package} (= ${debian_version})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "tarsel GL bindings: files for writing and testing modules
The headers of libtarsel_argconv and the native method convention, its link
name, the CMake package TarselGL and the pkg-config file tarsel-argconv.pc,
for authors of tarsel modules; the stand-in runtime with its host API, which
a module's test program links to play the VM; and tarsel_smoke, which checks
the installed modules by drawing one frame headless.")

include(CPack)
cpack_add_component_group(runtime)
cpack_add_component_group(development)
foreach(component runtime runtime-debian)
  cpack_add_component(${component} GROUP runtime)
endforeach()
foreach(component development development-debian standin smoke)
  cpack_add_component(${component} GROUP development)
endforeach()
