# The Windows module against the Linux one. Each side's MorvaneExchangeTests
# writes what its module renders and saves into one folder, then reads what
# the other side wrote: the Windows side under Wine, the Linux side from the
# Linux build, which must be built first (scripts/test.sh does).
set(MORVANE_LINUX_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/release"
    CACHE PATH "The Linux build whose module the Windows module is compared with")

set(linux_exchange "${MORVANE_LINUX_BUILD_DIR}/tests/MorvaneExchangeTests")
set(exchange_dir "${CMAKE_BINARY_DIR}/exchange")

# Each step runs one test by its full name. GoogleTest 1.12 exits 0 when a
# filter matches nothing, so a renamed test would pass its step unseen, and
# the readers would compare files an earlier run left: a step that ran no test
# fails on gtest's own count, and the folder is emptied before either side
# writes.
function(morvane_add_exchange_step name program test)
    add_test(NAME exchange.${name} COMMAND "${program}" --gtest_filter=Exchange.${test})
    set_tests_properties(exchange.${name} PROPERTIES
        ENVIRONMENT "MORVANE_EXCHANGE_DIR=${exchange_dir}"
        FAIL_REGULAR_EXPRESSION "Running 0 tests"
        LABELS "exchange")
endfunction()

add_test(NAME exchange.clear COMMAND "${CMAKE_COMMAND}" -E rm -rf "${exchange_dir}")
set_tests_properties(exchange.clear PROPERTIES FIXTURES_SETUP ExchangeCleared LABELS "exchange")

morvane_add_exchange_step(linuxWrites "${linux_exchange}" writesThisPlatform)
morvane_add_exchange_step(windowsWrites MorvaneExchangeTests writesThisPlatform)
morvane_add_exchange_step(windowsRendersMatchLinux MorvaneExchangeTests rendersMatchTheOtherPlatform)
morvane_add_exchange_step(windowsRestoresLinuxState MorvaneExchangeTests restoresTheOtherPlatformsState)
morvane_add_exchange_step(linuxRendersMatchWindows "${linux_exchange}" rendersMatchTheOtherPlatform)
morvane_add_exchange_step(linuxRestoresWindowsState "${linux_exchange}" restoresTheOtherPlatformsState)

set_tests_properties(exchange.linuxWrites PROPERTIES
    FIXTURES_REQUIRED ExchangeCleared FIXTURES_SETUP LinuxExchange)
set_tests_properties(exchange.windowsWrites PROPERTIES
    FIXTURES_REQUIRED ExchangeCleared FIXTURES_SETUP WindowsExchange)
set_tests_properties(exchange.windowsRendersMatchLinux exchange.windowsRestoresLinuxState
    PROPERTIES FIXTURES_REQUIRED LinuxExchange)
set_tests_properties(exchange.linuxRendersMatchWindows exchange.linuxRestoresWindowsState
    PROPERTIES FIXTURES_REQUIRED WindowsExchange)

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
