# What an install puts where, by component:
#   runtime      libtarsel_argconv, with its SONAME, in the library folder;
#                the three modules, which the VM loads by file name and so
#                carry no version, in the module folder below it; the licence;
#   development  the headers, libtarsel_argconv's link name, the CMake package
#                TarselGL and the pkg-config file tarsel-argconv.pc;
#   standin      the stand-in runtime as libtarsel_standin, in a folder of
#                its own where no program finds it by chance, with its host
#                API vm.h, for module authors' tests: the CMake package's
#                TarselGL::standin;
#   smoke        the smoke program, its manual page and the stand-in runtime
#                it runs on (smoke/CMakeLists.txt).
include(CMakePackageConfigHelpers)

set(TARSEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/TarselGL)
set(TARSEL_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS tarsel_argconv EXPORT TarselGLTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development)
# The modules find libtarsel_argconv in the library folder, wherever the tree is.
file(RELATIVE_PATH argconv_from_modules ${CMAKE_INSTALL_PREFIX}/${TARSEL_INSTALL_MODULEDIR}
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR})
string(REGEX REPLACE "/$" "" argconv_from_modules ${argconv_from_modules})
set_target_properties(${TARSEL_MODULES} PROPERTIES INSTALL_RPATH "$ORIGIN/${argconv_from_modules}")
install(TARGETS ${TARSEL_MODULES} LIBRARY DESTINATION ${TARSEL_INSTALL_MODULEDIR} COMPONENT runtime)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)

set(headers include/tsl_native.h argconv/argconv.h ${PROJECT_BINARY_DIR}/include/tarsel_gl_version.h)
if(TARSEL_BUILD_STANDIN_RUNTIME)
  # The runtime interface as the modules use it; a VM brings its own.
  list(APPEND headers include/tarsel.h include/tsl_base.h include/tsl_packed_array.h)
endif()
install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tarsel COMPONENT development)

set(vm_include_dir "")
if(NOT TARSEL_BUILD_STANDIN_RUNTIME)
  set(vm_include_dir ${TARSEL_VM_INCLUDE_DIR})
endif()
install(EXPORT TarselGLTargets NAMESPACE TarselGL:: DESTINATION ${TARSEL_CMAKE_DIR}
        COMPONENT development)
if(TARSEL_BUILD_STANDIN_RUNTIME)
  # Its own export set, which TarselGLConfig.cmake includes when it is there.
  install(TARGETS tarsel_standin EXPORT TarselGLStandinTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tarsel-standin COMPONENT standin
          NAMELINK_COMPONENT standin)
  install(FILES runtime/vm.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tarsel COMPONENT standin)
  install(EXPORT TarselGLStandinTargets NAMESPACE TarselGL:: DESTINATION ${TARSEL_CMAKE_DIR}
          COMPONENT standin)
endif()
configure_package_config_file(cmake/TarselGLConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/TarselGLConfig.cmake
                              INSTALL_DESTINATION ${TARSEL_CMAKE_DIR}
                              PATH_VARS TARSEL_INSTALL_MODULEDIR)
# The converters' ABI changes only with the major version, as their SONAME does.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TarselGLConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TarselGLConfig.cmake
              ${PROJECT_BINARY_DIR}/TarselGLConfigVersion.cmake
        DESTINATION ${TARSEL_CMAKE_DIR} COMPONENT development)

# The .pc file finds the prefix from its own place, so the tree can move.
file(RELATIVE_PATH pc_prefix ${CMAKE_INSTALL_PREFIX}/${TARSEL_PKGCONFIG_DIR} ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" pc_prefix "\${pcfiledir}/${pc_prefix}")
set(pc_vm_cflags "")
if(NOT TARSEL_BUILD_STANDIN_RUNTIME)
  set(pc_vm_cflags " -I${vm_include_dir}")
endif()
configure_file(cmake/tarsel-argconv.pc.in ${PROJECT_BINARY_DIR}/tarsel-argconv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tarsel-argconv.pc DESTINATION ${TARSEL_PKGCONFIG_DIR}
        COMPONENT development)
