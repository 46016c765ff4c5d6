/*
 * Parses a tool's command line into its settings, then runs the tool's work with the result
 * written through a temporary file beside the output. run checks for help first, then takeSettings
 * matches options by name and positional values by order. Each value goes through its Setting's
 * take callback, which writes into a variable held by reference, and every setting not given then
 * takes its default. Only after that does OutputFile::reserve test the target and create a hidden
 * temporary, and replaceTarget later moves the written temporary over the target. Every refusal
 * and failure goes through ConsoleApplication::fail, which throws, and invokeCatchingFailures in
 * run turns that into the exit code.
 */
#include "CommandLine.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>

namespace commandline
{
    namespace
    {
        // The shortest text that reads back as the same number (48000, 0.25,
        // 8): a default is taken from its text as a given value is.
        juce::String formatNumber (double number)
        {
            // The shortest round-trip form of any double fits well within 32 characters, so
            // to_chars cannot run out of room here and ptr marks the end of the text.
            char text[32];
            const auto end = std::to_chars (text, text + sizeof (text), number).ptr;
            return juce::String (text, (size_t) (end - text));
        }

        juce::String describeRange (double minimum, double maximum)
        {
            return formatNumber (minimum) + " to " + formatNumber (maximum);
        }

        // A relative path is joined to the current folder; an absolute path is kept as given.
        juce::File resolveAgainstCurrentFolder (const juce::String& path)
        {
            return juce::File::getCurrentWorkingDirectory().getChildFile (path);
        }

        // std::from_chars rather than juce::String::getDoubleValue, which reads
        // "abc" as 0 and "12abc" as 12: a typo must be refused, not guessed at.
        template <typename Number>
        juce::String takeNumberInRange (const juce::String& text, Number minimum, Number maximum,
                                        const char* kindOfNumber, Number& value)
        {
            // from_chars works on chars, so any non-ASCII text fails to parse and is refused as
            // not a number.
            const auto utf8 = text.toStdString();
            const auto* end = utf8.data() + utf8.size();
            Number parsed {};
            // from_chars takes no leading '+' or whitespace. For int, "5.0" stops at '.', so stop
            // != end and the text is refused as not a whole number.
            const auto [stop, error] = std::from_chars (utf8.data(), end, parsed);
            // A number too large for the type still counts as a number, so "1e999" is reported as
            // out of range, not as unreadable.
            const auto tooLarge = error == std::errc::result_out_of_range;

            // from_chars accepts "nan", which would slip past the range test because every
            // comparison with NaN is false. "inf" parses and is then refused by the range test.
            if ((error != std::errc() && ! tooLarge) || stop != end || std::isnan ((double) parsed))
                return "'" + text + "' is not " + kindOfNumber;

            // The test is written negated so that any value failing either bound, including
            // infinity, is refused.
            if (tooLarge || ! (parsed >= minimum && parsed <= maximum))
                return text + " is out of range (" + describeRange ((double) minimum, (double) maximum) + ")";

            // The caller's variable is only written once the text has passed every check.
            value = parsed;
            return {};
        }

        template <typename Number>
        Setting settingInRange (juce::String name, juce::String valueName, juce::String description,
                                Number minimum, Number maximum, const char* kindOfNumber, Number& value)
        {
            // The default text is formatted from the variable's current value, so the variable
            // must already hold its default when the Setting is built. The lambda keeps a
            // reference to it, so the variable must outlive the Setting.
            return { std::move (name), std::move (valueName), std::move (description),
                     describeRange ((double) minimum, (double) maximum), formatNumber ((double) value),
                     [minimum, maximum, kindOfNumber, &value] (const juce::String& text)
                     { return takeNumberInRange (text, minimum, maximum, kindOfNumber, value); },
                     {} };
        }

        // If the status cannot be read, the error is dropped and the type comes back as none,
        // which whyTargetIsRefused lets through.
        std::filesystem::file_type typeOf (const juce::File& file)
        {
            std::error_code ignored;
            return std::filesystem::status (std::filesystem::u8path (file.getFullPathName().toStdString()), ignored).type();
        }

        juce::String whyTargetIsRefused (const juce::File& target)
        {
            const auto type = typeOf (target);

            if (type == std::filesystem::file_type::directory)
                return target.getFullPathName() + " is a folder";

            // Moving a file over a device or a pipe would replace it. Nothing
            // there, or a path that cannot be looked at, is for creating the
            // temporary file to find out.
            if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::not_found
                && type != std::filesystem::file_type::none)
                return target.getFullPathName() + " is not a regular file";

            // For a bare name such as "out.wav", this is the current folder, because the target
            // was resolved against it.
            const auto folder = target.getParentDirectory();

            if (! folder.isDirectory())
                return folder.exists() ? folder.getFullPathName() + " is not a folder"
                                       : "the folder " + folder.getFullPathName() + " does not exist";

            return {};
        }

        //==============================================================================
        [[noreturn]] void refuse (const Tool& tool, const juce::String& reason)
        {
            // fail throws, so nothing after a refusal runs; the throw is caught by
            // invokeCatchingFailures in run.
            juce::ConsoleApplication::fail (tool.name + ": " + reason, refusedExitCode);
        }

        [[noreturn]] void refuseWithHint (const Tool& tool, const juce::String& reason)
        {
            refuse (tool, reason + " (see " + tool.name + " --help)");
        }

        // "-5" and "-" are values; "-x", "--rate" and "--rate=5" are options.
        bool looksLikeOption (const juce::ArgumentList::Argument& argument)
        {
            // For "-", text[1] is the terminating zero. So "-5" and "-.5" are values even though
            // isOption is true.
            const auto afterDash = argument.text[1];
            return argument.isOption() && afterDash != 0 && afterDash != '.'
                && ! juce::CharacterFunctions::isDigit (afterDash);
        }

        const Setting* findOption (const Tool& tool, const juce::ArgumentList::Argument& argument)
        {
            for (const auto& setting : tool.settings)
                if (setting.isOption() && argument == setting.name)
                    return &setting;

            return nullptr;
        }

        void take (const Tool& tool, const Setting& setting, const juce::String& text)
        {
            const auto whyRefused = setting.take (text);

            if (whyRefused.isNotEmpty())
                refuse (tool, setting.name + ": " + whyRefused);
        }

        // A default can be wrong on the day, as a bundle that is not built yet
        // is, so it is checked as a given value would be.
        void takeDefault (const Tool& tool, const Setting& setting)
        {
            const auto whyRefused = setting.take (setting.defaultValue);

            if (whyRefused.isEmpty())
                return;

            const auto advice = setting.adviceIfDefaultIsRefused;
            refuse (tool, setting.name + ": the default " + whyRefused + (advice.isEmpty() ? "" : "; " + advice));
        }

        void takeSettings (const Tool& tool, const juce::ArgumentList& args)
        {
            // given holds both the positionals and the options taken, so that repeats are caught
            // and defaults are skipped for anything given.
            std::vector<const Setting*> positionals, given;

            for (const auto& setting : tool.settings)
                if (! setting.isOption())
                    positionals.push_back (&setting);

            size_t nextPositional = 0;

            for (int i = 0; i < args.size(); ++i)
            {
                const auto argument = args[i];

                if (! looksLikeOption (argument))
                {
                    // Every positional slot is already filled, so there is nowhere to put this
                    // value.
                    if (nextPositional == positionals.size())
                        refuseWithHint (tool, "unexpected argument '" + argument.text + "'");

                    given.push_back (positionals[nextPositional]);
                    // Positionals are filled in the order they are declared in tool.settings.
                    take (tool, *positionals[nextPositional++], argument.text);
                    continue;
                }

                const auto* option = findOption (tool, argument);

                if (option == nullptr)
                    refuseWithHint (tool, "unknown option " + argument.text.upToFirstOccurrenceOf ("=", false, false));

                // Settings are compared by address, so a repeat is caught whether it is written as
                // "--rate 1" or "--rate=1".
                if (std::find (given.begin(), given.end(), option) != given.end())
                    refuse (tool, option->name + " is given more than once");

                given.push_back (option);

                // Both "--rate 48000" and JUCE's own "--rate=48000".
                auto value = argument.getLongOptionValue();

                // Without '=', the next argument is taken unless it looks like an option. So
                // "--gain -3" gives -3, while "--rate --out x" leaves the value empty and is
                // refused below, as is "--rate=".
                if (! argument.text.containsChar ('=') && i + 1 < args.size() && ! looksLikeOption (args[i + 1]))
                    value = args[++i].text;

                if (value.isEmpty())
                    refuse (tool, option->name + " needs a value (" + option->valueName + ")");

                take (tool, *option, value);
            }

            // Only the positionals never reached are checked; those that are not required fall
            // through to their defaults below.
            for (; nextPositional < positionals.size(); ++nextPositional)
                if (positionals[nextPositional]->isRequired())
                    refuseWithHint (tool, positionals[nextPositional]->name + " is missing");

            // Defaults are taken only after every given value, in declaration order. Required
            // settings have no default and are skipped.
            for (const auto& setting : tool.settings)
                if (! setting.isRequired() && std::find (given.begin(), given.end(), &setting) == given.end())
                    takeDefault (tool, setting);
        }

        juce::String describeUsage (const Tool& tool)
        {
            juce::String synopsis, table;

            for (const auto& setting : tool.settings)
            {
                const auto call = setting.isOption() ? setting.name + " " + setting.valueName : setting.name;
                // Settings that are not required appear in brackets, e.g. "[--rate hz]".
                synopsis << " " << (setting.isRequired() ? call : "[" + call + "]");

                // The second table line says what is accepted and either "required" or the default
                // text.
                const auto accepts = setting.range + "; " + (setting.isRequired() ? "required" : "default " + setting.defaultValue);
                table << "  " << call.paddedRight (' ', 16) << "  " << setting.description << "\n"
                      << juce::String().paddedRight (' ', 20) << accepts << "\n";
            }

            return "Usage: " + tool.name + synopsis + "\n"
                 + "       " + tool.name + " --help\n\n"
                 + tool.summary + "\n\n"
                 + table
                 + "  " + juce::String ("-h, --help").paddedRight (' ', 16) + "  print this help and exit\n\n"
                 + "Exit status: 0 on success, 2 when the command line is refused (before any work,\n"
                   "nothing written), 1 when the work fails (the output file is left as it was).\n";
        }

        // Not ConsoleApplication::addHelpCommand: JUCE 8.0.6 matches "-h" by
        // turning the letter into a juce::String through its int constructor, so
        // any short option holding a '1' would ask for help, "-1" among them.
        bool asksForHelp (const juce::ArgumentList& args)
        {
            // This runs before any parsing, so --help prints the usage even when the other
            // arguments would be refused.
            for (const auto& argument : args.arguments)
                if (argument.text == "-h" || argument.isLongOption ("--help"))
                    return true;

            return false;
        }
    }

    //==============================================================================
    Setting numberSetting (juce::String name, juce::String valueName, juce::String description,
                           double minimum, double maximum, double& value)
    {
        return settingInRange (std::move (name), std::move (valueName), std::move (description),
                               minimum, maximum, "a number", value);
    }

    Setting wholeNumberSetting (juce::String name, juce::String valueName, juce::String description,
                                int minimum, int maximum, int& value)
    {
        return settingInRange (std::move (name), std::move (valueName), std::move (description),
                               minimum, maximum, "a whole number", value);
    }

    Setting existingPathSetting (juce::String name, juce::String valueName, juce::String description,
                                 juce::File& path, juce::String adviceIfDefaultIsMissing)
    {
        // The default text is the path's current full name, so the variable must hold the default
        // before this is built.
        return { std::move (name), std::move (valueName), std::move (description),
                 "a path that exists", path.getFullPathName(),
                 [&path] (const juce::String& text) -> juce::String
                 {
                     const auto file = resolveAgainstCurrentFolder (text);

                     if (! file.exists())
                         return file.getFullPathName() + " does not exist";

                     // path changes only when the file exists; a refused value leaves it as it
                     // was.
                     path = file;
                     return {};
                 },
                 std::move (adviceIfDefaultIsMissing) };
    }

    //==============================================================================
    OutputFile::OutputFile (juce::String name, juce::String defaultPathToUse)
        : settingName (std::move (name)),
          defaultPath (std::move (defaultPathToUse)),
          target (defaultPath.isEmpty() ? juce::File() : resolveAgainstCurrentFolder (defaultPath))
    {
    }

    Setting OutputFile::setting (juce::String valueName, juce::String description)
    {
        // The lambda captures this, so the OutputFile must outlive the Setting. It never refuses:
        // the target is checked in reserve, after all settings and defaults are taken.
        return { settingName, std::move (valueName), std::move (description),
                 "a file in an existing folder that can be written", defaultPath,
                 [this] (const juce::String& text)
                 {
                     target = resolveAgainstCurrentFolder (text);
                     return juce::String();
                 },
                 {} };
    }

    juce::String OutputFile::reserve()
    {
        // target holds either the given path or the default set in the constructor, so this must
        // run after takeSettings.
        const auto whyRefused = whyTargetIsRefused (target);

        if (whyRefused.isNotEmpty())
            return whyRefused;

        // Hidden, so that a file browser does not show it while the work runs.
        temporary = std::make_unique<juce::TemporaryFile> (target, juce::TemporaryFile::useHiddenFile);
        // Opening a stream on the temporary shows whether the folder can be written, before any
        // work is done.
        const juce::FileOutputStream stream (temporary->getFile());

        if (stream.failedToOpen())
        {
            // No temporary is kept after a failed reserve.
            temporary.reset();
            return "cannot write in the folder " + target.getParentDirectory().getFullPathName() + ": "
                 + stream.getStatus().getErrorMessage();
        }

        return {};
    }

    juce::Result OutputFile::replaceTarget (const std::function<juce::Result (const juce::File&)>& writer)
    {
        jassert (temporary != nullptr); // reserve() comes first

        // The writer only ever sees the temporary; the target keeps its old contents until the
        // move below.
        const auto written = writer (temporary->getFile());

        if (written.failed())
            return juce::Result::fail ("could not write " + target.getFullPathName() + ": " + written.getErrorMessage());

        // If the move fails, the target is left as it was, as the usage text promises for exit
        // status 1.
        if (! temporary->overwriteTargetFileWithTemporary())
            return juce::Result::fail ("could not move the finished file over " + target.getFullPathName());

        return juce::Result::ok();
    }

    //==============================================================================
    int run (const Tool& tool, int argc, char* argv[])
    {
        const juce::ArgumentList args (argc, argv);

        // The refusals and failures thrown by fail come back from this call as the returned exit
        // code.
        return juce::ConsoleApplication::invokeCatchingFailures ([&tool, &args]
        {
            if (asksForHelp (args))
            {
                std::cout << describeUsage (tool);
                return 0;
            }

            // Any bad argument exits here, before reserve, so nothing is created on disk.
            takeSettings (tool, args);

            const auto whyRefused = tool.output.reserve();

            if (whyRefused.isNotEmpty())
                refuse (tool, tool.output.getSettingName() + ": " + whyRefused);

            // A failure of the work exits with failedExitCode, which is kept apart from the code
            // for a refused command line.
            const auto result = tool.work();

            if (result.failed())
                juce::ConsoleApplication::fail (tool.name + ": " + result.getErrorMessage(), failedExitCode);

            return 0;
        });
    }
}
