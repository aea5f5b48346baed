# The VM's own runtime in place of the stand-in: its headers (tarsel.h,
# tsl_base.h, tsl_packed_array.h) and its two libraries, found under
# TARSEL_VM_ROOT or given one by one.  The imported targets carry the
# stand-in's target names, so each module links the same library either way,
# under the NEEDED name (SONAME) the VM's library declares.
set(TARSEL_VM_ROOT "" CACHE PATH "Prefix of the VM's runtime (include/ and lib/ below it)")
# Where a VM's libraries lie: the multiarch folder, as Debian puts them, lib64 or lib.
set(vm_library_dirs lib64 lib)
if(CMAKE_LIBRARY_ARCHITECTURE)
  list(PREPEND vm_library_dirs lib/${CMAKE_LIBRARY_ARCHITECTURE})
endif()
find_path(TARSEL_VM_INCLUDE_DIR tarsel.h HINTS ${TARSEL_VM_ROOT} PATH_SUFFIXES include include/tarsel
          DOC "Folder of the VM's tarsel.h, tsl_base.h and tsl_packed_array.h")
find_library(TARSEL_VM_LANG_LIBRARY tarsel_lang HINTS ${TARSEL_VM_ROOT} PATH_SUFFIXES ${vm_library_dirs}
             DOC "The VM's libtarsel_lang")
find_library(TARSEL_VM_RTTOOLS_LIBRARY tsl_rttools HINTS ${TARSEL_VM_ROOT} PATH_SUFFIXES ${vm_library_dirs}
             DOC "The VM's libtsl_rttools")
foreach(var TARSEL_VM_INCLUDE_DIR TARSEL_VM_LANG_LIBRARY TARSEL_VM_RTTOOLS_LIBRARY)
  if(NOT ${var})
    message(FATAL_ERROR "TARSEL_BUILD_STANDIN_RUNTIME=OFF needs the VM's runtime: ${var} not found; "
                        "set TARSEL_VM_ROOT or ${var}")
  endif()
endforeach()
foreach(header tarsel.h tsl_base.h tsl_packed_array.h)
  if(NOT EXISTS ${TARSEL_VM_INCLUDE_DIR}/${header})
    message(FATAL_ERROR "${TARSEL_VM_INCLUDE_DIR} has no ${header}")
  endif()
endforeach()
message(STATUS "Linking the modules against the VM's runtime: ${TARSEL_VM_LANG_LIBRARY}, "
               "${TARSEL_VM_RTTOOLS_LIBRARY}, headers in ${TARSEL_VM_INCLUDE_DIR}")

add_library(tarsel_lang SHARED IMPORTED)
set_target_properties(tarsel_lang PROPERTIES IMPORTED_LOCATION ${TARSEL_VM_LANG_LIBRARY})
add_library(tsl_rttools SHARED IMPORTED)
set_target_properties(tsl_rttools PROPERTIES IMPORTED_LOCATION ${TARSEL_VM_RTTOOLS_LIBRARY})
