# 64-bit Windows: used to run the tests on hosts whose kernel cannot execute 32-bit code
# (and so cannot run 32-bit Wine). The program itself ships as i686.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
