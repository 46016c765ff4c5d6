# What the Windows x64 cross build (the "windows" preset, with
# cmake/mingw-w64-x86_64.cmake) adds to the one build description.

# MinGW's linker ignores the `#pragma comment (lib, ...)` lines by which JUCE
# names the Windows libraries it needs, so they are named here, on the core
# module that every JUCE target uses. Debian's JUCE tree also leaves out its
# copies of libpng and libjpeg: those come from
# scripts/windows/build-third-party-libs.sh, with zlib and expat.
execute_process(
    COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/windows/build-third-party-libs.sh" "${CMAKE_TOOLCHAIN_FILE}"
    OUTPUT_VARIABLE third_party_libs
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE third_party_libs_result)
if(NOT third_party_libs_result EQUAL 0)
    message(FATAL_ERROR "Could not build libpng, libjpeg and expat; see scripts/windows/build-third-party-libs.sh")
endif()

# The script builds the libraries again when what builds them changes: run it
# whenever it or the MinGW-w64 headers' script does, as for the toolchain file.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/scripts/windows/build-third-party-libs.sh"
    "${PROJECT_SOURCE_DIR}/scripts/windows/fetch-mingw-w64.sh")

target_include_directories(juce_core INTERFACE "${third_party_libs}/include")

# For find_package(EXPAT): the static build of it above.
set(EXPAT_INCLUDE_DIR "${third_party_libs}/include")
set(EXPAT_LIBRARY "${third_party_libs}/lib/libexpat.a")
# By full path, so that a library built again links every target again: a bare
# name is left to the linker's search and is no file the build depends on.
target_link_libraries(juce_core INTERFACE
    "${third_party_libs}/lib/libpng16.a" "${third_party_libs}/lib/libjpeg.a" "${third_party_libs}/lib/libz.a"
    d2d1 d3d11 dcomp dxgi dwrite dxguid dbghelp dwmapi
    advapi32 comctl32 comdlg32 gdi32 imm32 kernel32 ole32 oleaut32 rpcrt4 sapi shell32 shlwapi
    user32 uuid version winmm wininet ws2_32)

# The largest of JUCE's translation units pass the COFF section limit. The
# `#pragma comment` lines are meant for MSVC, and their libraries named above.
add_compile_options(-Wa,-mbig-obj -Wno-unknown-pragmas)

# Test programs run under Wine, each in the build tree's own Wine prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/windows/wine.sh;${CMAKE_BINARY_DIR}/wineprefix")
