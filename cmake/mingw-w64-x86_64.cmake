# Cross toolchain for the Windows x64 module: Debian's MinGW-w64 GCC 12 with
# POSIX threads, compiling against the MinGW-w64 12 headers and import
# libraries that scripts/windows/fetch-mingw-w64.sh unpacks into the project's
# cache, in front of Debian 12's older system copies, which stay untouched.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

# The toolchain file is read again for every try-compile: fetch (or find in
# the cache) once, and hand the folders on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MORVANE_MINGW_ROOT MORVANE_MINGW_THIRD_PARTY)
if(NOT MORVANE_MINGW_ROOT)
    execute_process(
        COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/fetch-mingw-w64.sh"
        OUTPUT_VARIABLE MORVANE_MINGW_ROOT
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE fetch_result)
    if(NOT fetch_result EQUAL 0)
        message(FATAL_ERROR "Could not fetch the MinGW-w64 headers; see scripts/windows/fetch-mingw-w64.sh")
    endif()
    set(MORVANE_MINGW_ROOT "${MORVANE_MINGW_ROOT}" CACHE PATH "The unpacked MinGW-w64 12 headers and libraries")
endif()

set(mingw_dir "${MORVANE_MINGW_ROOT}/usr/${triple}")

# GCC looks in the system's MinGW-w64 folder after its own: a plain -isystem
# would come before libstdc++'s headers and break their #include_next. So the
# standard folders are dropped and listed again, in GCC's order, with the new
# MinGW-w64 headers where the system's were.
execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=include
                OUTPUT_VARIABLE gcc_include OUTPUT_STRIP_TRAILING_WHITESPACE)
set(c_includes "-isystem ${gcc_include} -isystem ${gcc_include}-fixed -isystem ${mingw_dir}/include")
set(cxx_includes "-isystem ${gcc_include}/c++ -isystem ${gcc_include}/c++/${triple} -isystem ${gcc_include}/c++/backward")
set(CMAKE_C_FLAGS_INIT "-nostdinc ${c_includes}")
set(CMAKE_CXX_FLAGS_INIT "-nostdinc ${cxx_includes} ${c_includes}")
set(CMAKE_RC_FLAGS_INIT "-I ${mingw_dir}/include")

# -B makes the start-up objects come from the same MinGW-w64 as the import
# libraries. Everything is linked statically, so that the module and the test
# programs need only Windows' own DLLs: no libstdc++, libgcc or winpthread DLL
# has to travel with them.
set(link_flags "-B ${mingw_dir}/lib -L ${mingw_dir}/lib -static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${link_flags}")

# Libraries and packages come only from the new MinGW-w64 and from the
# third-party libraries built for it, never from the build machine.
set(CMAKE_FIND_ROOT_PATH "${mingw_dir}" ${MORVANE_MINGW_THIRD_PARTY})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
