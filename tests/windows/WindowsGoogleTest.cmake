# Debian's libgtest-dev carries GoogleTest's sources too: the Windows test
# programs link a copy built from them with the cross compiler.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)

# Listing a program's tests runs it under Wine: do that when CTest starts,
# under the display the tests get, rather than while building. The prefix
# tells them from the same tests of the Linux build in a CI log.
set(host_test_discovery DISCOVERY_MODE PRE_TEST TEST_PREFIX "windows.")
