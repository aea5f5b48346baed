# Debian packages: `cpack -G DEB` in a build folder makes two, installed
# under /usr:
#   tarsel-gl      component runtime: the four libraries and the licence;
#   tarsel-gl-dev  components development, standin and smoke: headers, the
#                  CMake package, the pkg-config file, the link names, the
#                  stand-in runtime for module tests and the smoke program.
# Depends names the Debian packages that hold the libraries each package's
# files link (dpkg -S on what readelf -d lists; tests/install/check.sh checks
# it).  The VM's own libtarsel_lang and libtsl_rttools, which the modules
# link, come with the VM and belong to no Debian package.
set(CPACK_PACKAGE_NAME tarsel-gl)
set(CPACK_PACKAGE_VENDOR "tarsel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "tarsel GL bindings maintainers")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME tarsel-gl)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS
    "libc6, libgcc-s1, libstdc++6, libgl1, libglu1-mesa, libglut3.12, libopengl0, libx11-6")
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "The GL, GLU and GLUT modules that the tarsel VM loads, and the converter library they share.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME tarsel-gl-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# The stand-in runtime and the smoke program link libstdc++; the smoke
# program draws through EGL.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "tarsel-gl (= ${PROJECT_VERSION}), libc6, libgcc-s1, libstdc++6, libegl1")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "Development files: headers, the CMake package TarselGL and tarsel-argconv.pc for module authors, the stand-in runtime with its host API for testing a module, and tarsel_smoke, which checks an installed tree.")

include(CPack)
cpack_add_component_group(runtime)
cpack_add_component_group(development)
cpack_add_component(runtime GROUP runtime)
foreach(component development standin smoke)
  cpack_add_component(${component} GROUP development)
endforeach()
