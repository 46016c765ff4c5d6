#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

/** What the project's command-line tools share: one table of the values a tool
    takes drives both its --help text and its checks, every value is checked
    before any work starts, and the one file a tool writes goes through a
    temporary file beside it, so nothing else the user has is touched.

    Exit codes: 0 on success and for --help, 2 when the command line is
    refused, 1 when the work itself fails. */
namespace commandline
{
    constexpr int refusedExitCode = 2;
    constexpr int failedExitCode = 1;

    /** One value a tool takes: an option such as "--rate HZ", or a positional
        argument when the name does not start with a dash. */
    struct Setting
    {
        juce::String name;          // "--rate", or "OUTPUT.png" for a positional argument
        juce::String valueName;     // "HZ"; unused for a positional argument
        juce::String description;
        juce::String range;         // what it accepts, as --help shows it
        juce::String defaultValue;  // empty: the value must be given

        /** Checks the text and keeps the value; returns why the text is
            refused, or nothing. The caller puts the setting's name in front.
            A setting left out takes its default through here too. */
        std::function<juce::String (const juce::String& text)> take;

        /** What the user can do when the default itself is refused. */
        juce::String adviceIfDefaultIsRefused;

        bool isOption() const     { return name.startsWith ("-"); }
        bool isRequired() const   { return defaultValue.isEmpty(); }
    };

    /** A decimal number in [minimum, maximum]; its default is the value held. */
    Setting numberSetting (juce::String name, juce::String valueName, juce::String description,
                           double minimum, double maximum, double& value);

    /** A whole number in [minimum, maximum]; its default is the value held. */
    Setting wholeNumberSetting (juce::String name, juce::String valueName, juce::String description,
                                int minimum, int maximum, int& value);

    /** A file or folder that must exist; its default is the path held, and
        the advice is for when that one is missing. */
    Setting existingPathSetting (juce::String name, juce::String valueName, juce::String description,
                                 juce::File& path, juce::String adviceIfDefaultIsMissing);

    /** The one file a tool writes. Nothing is created until every setting is
        in; then a temporary file is made beside the target, which proves the
        folder can be written before any work, and only a complete file
        replaces the target. */
    class OutputFile
    {
    public:
        /** An empty default path makes the file a required argument. */
        OutputFile (juce::String settingName, juce::String defaultPath);

        const juce::String& getSettingName() const   { return settingName; }
        const juce::File& getTarget() const          { return target; }

        Setting setting (juce::String valueName, juce::String description);

        /** Refuses a target that is a folder or another thing than a file, or
            whose folder is missing, then creates the temporary file; returns
            why that failed, or nothing. */
        juce::String reserve();

        /** Lets the writer fill the temporary file, then moves it over the
            target. On failure the target is left as it was. */
        juce::Result replaceTarget (const std::function<juce::Result (const juce::File& temporary)>& writer);

    private:
        juce::String settingName, defaultPath;
        juce::File target;
        std::unique_ptr<juce::TemporaryFile> temporary;
    };

    struct Tool
    {
        juce::String name;       // as the user types it, e.g. "morvane-host"
        juce::String summary;    // what it does, for --help
        std::vector<Setting> settings;
        OutputFile& output;

        /** Runs once every setting is in and the output is reserved. */
        std::function<juce::Result()> work;
    };

    /** Answers --help or -h with the usage on stdout; otherwise takes every
        setting, reserves the output and runs the work. A refusal or a failure
        prints one line on stderr that starts with the tool's name. */
    int run (const Tool& tool, int argc, char* argv[]);
}
