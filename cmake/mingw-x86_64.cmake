# 64-bit Windows: always built (with warnings as errors) so that the sources stay sound on both;
# its tests run only where neither the kernel nor qemu-user can run 32-bit Wine. The program
# itself ships as i686.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
