# The plug-in's own sources, compiled once into the shared-code target that
# the VST3 bundle, the tests and the benchmarks all link.
file(GLOB MORVANE_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_LIST_DIR}/../processor/*.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/../editor/*.cpp")
