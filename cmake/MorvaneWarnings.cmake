# The project's own code compiles under JUCE's recommended warnings, and any
# warning in it fails the build. Only the project's own files get these
# options: JUCE compiles its module sources inside the targets that use them,
# and those keep JUCE's own settings, warnings and all.
get_target_property(morvane_warning_options juce_recommended_warning_flags INTERFACE_COMPILE_OPTIONS)
list(APPEND morvane_warning_options -Werror)

function(morvane_strict_warnings_for_target target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(target_source_dir ${target} SOURCE_DIR)

    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${target_source_dir}" NORMALIZE OUTPUT_VARIABLE file)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${file}" NORMALIZE in_project)
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${file}" NORMALIZE generated)

        if(NOT in_project OR generated)
            continue()
        endif()

        # A file shared by two targets of one folder is given them once.
        get_property(options SOURCE "${file}" TARGET_DIRECTORY ${target} PROPERTY COMPILE_OPTIONS)
        if(NOT "-Werror" IN_LIST options)
            set_property(SOURCE "${file}" TARGET_DIRECTORY ${target}
                         APPEND PROPERTY COMPILE_OPTIONS ${morvane_warning_options})
        endif()
    endforeach()
endfunction()

# Every target made in the given folders of the project, so that a new one
# is covered without being named here.
function(morvane_strict_warnings)
    foreach(directory IN LISTS ARGN)
        get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)

        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)

            if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
                morvane_strict_warnings_for_target(${target})
            endif()
        endforeach()
    endforeach()
endfunction()
