# The Windows module against the Linux one. Each side's MorvaneExchangeTests
# writes what its module renders and saves into one folder, then reads what
# the other side wrote: the Windows side under Wine, the Linux side from the
# Linux build, which must be built first (scripts/test.sh does).
set(MORVANE_LINUX_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/release"
    CACHE PATH "The Linux build whose module the Windows module is compared with")

set(linux_exchange "${MORVANE_LINUX_BUILD_DIR}/tests/MorvaneExchangeTests")
set(write_filter --gtest_filter=Exchange.writesThisPlatform)
set(read_filter --gtest_filter=Exchange.*OtherPlatform*)

add_test(NAME exchange.linuxWrites COMMAND "${linux_exchange}" ${write_filter})
add_test(NAME exchange.windowsWrites COMMAND MorvaneExchangeTests ${write_filter})
add_test(NAME exchange.windowsReadsLinux COMMAND MorvaneExchangeTests ${read_filter})
add_test(NAME exchange.linuxReadsWindows COMMAND "${linux_exchange}" ${read_filter})

set_tests_properties(exchange.linuxWrites exchange.windowsWrites exchange.windowsReadsLinux exchange.linuxReadsWindows
    PROPERTIES
        ENVIRONMENT "MORVANE_EXCHANGE_DIR=${CMAKE_BINARY_DIR}/exchange"
        LABELS "exchange")
set_tests_properties(exchange.linuxWrites PROPERTIES FIXTURES_SETUP LinuxExchange)
set_tests_properties(exchange.windowsWrites PROPERTIES FIXTURES_SETUP WindowsExchange)
set_tests_properties(exchange.windowsReadsLinux PROPERTIES FIXTURES_REQUIRED LinuxExchange)
set_tests_properties(exchange.linuxReadsWindows PROPERTIES FIXTURES_REQUIRED WindowsExchange)

# The module must run on any Windows machine without DLLs of its own.
add_test(NAME windows.moduleImportsOnlyWindowsSystemDlls
    COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/windows/check-imports.sh"
            "$<TARGET_FILE:Morvane_VST3>")

# The module offers a host no programs: its factory presets are applied by
# index from its editor's preset bar. That code runs here under Wine through
# the in-process preset tests, built for Windows.
add_executable(MorvanePresetTests TestMain.cpp XAtoms.cpp processor/FactoryPresetsTests.cpp)
morvane_link_juce_library(MorvanePresetTests Morvane)
target_link_libraries(MorvanePresetTests PRIVATE GTest::gtest)
target_include_directories(MorvanePresetTests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
gtest_discover_tests(MorvanePresetTests DISCOVERY_TIMEOUT 60 ${host_test_discovery} PROPERTIES LABELS "unit")
