# A library that compiles JUCE's modules links them privately, so that the
# module sources are built only once. Programs linking such a library still
# need JUCE's headers and settings: this takes them from the library.
function(morvane_link_juce_library consumer library)
    target_link_libraries(${consumer} PRIVATE ${library})
    target_include_directories(${consumer} PRIVATE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${consumer} PRIVATE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
endfunction()
