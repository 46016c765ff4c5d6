// The command-line tools as a user meets them: each test starts the built
// program as its own process, inside a scratch folder that already holds
// things of the user's, and checks what it prints, how it exits and that it
// leaves everything but its named output file as it was.
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    // hostWithoutBundle is morvane-host built with a default bundle that is
    // never built, so that a missing default can be met while the real
    // bundle stays where other tests load it.
    enum class Tool { host, hostWithoutBundle, screenshot };

    juce::String executableOf (Tool tool)
    {
        switch (tool)
        {
            case Tool::host:               return MORVANE_HOST_EXECUTABLE;
            case Tool::hostWithoutBundle:  return MORVANE_HOST_WITHOUT_BUNDLE_EXECUTABLE;
            case Tool::screenshot:         return MORVANE_SCREENSHOT_EXECUTABLE;
        }

        return {};
    }

    enum class Stream { standardOutput, standardError };

    /** How a tool's process ended, and what it printed on the stream asked
        for. JUCE's ChildProcess cannot be used here: it reports exit code 0
        for a child that a signal killed, so a tool that crashed after
        printing or writing would pass as a success. */
    struct ToolRun
    {
        std::optional<int> exitStatus; // only when the tool returned or called exit()
        int signal = 0;                // the signal that killed it
        bool timedOut = false;
        juce::String printed;

        ::testing::AssertionResult exitedWith (int expectedStatus) const
        {
            if (exitStatus == expectedStatus)
                return ::testing::AssertionSuccess();

            auto failure = ::testing::AssertionFailure() << "expected exit status " << expectedStatus << ", but the tool ";

            if (timedOut)
                return failure << "did not finish in " << timeout.count() << " s and was killed";

            if (signal != 0)
                return failure << "was killed by signal " << signal << " (" << strsignal (signal) << ")";

            if (exitStatus.has_value())
                return failure << "exited with status " << *exitStatus;

            return failure << "could not be run";
        }

        // Far beyond the few seconds a run takes on a loaded machine; a tool
        // that hangs must fail its test rather than stall the whole suite.
        static constexpr std::chrono::seconds timeout { 300 };
    };

    // Reads everything the child writes to the pipe, then waits for it to end;
    // past the deadline it is killed. Returns the wait status, or nothing on a
    // timeout.
    std::optional<int> collectUntilEnd (pid_t child, int pipeEnd, std::string& printed)
    {
        const auto deadline = std::chrono::steady_clock::now() + ToolRun::timeout;
        const auto millisecondsLeft = [deadline]
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
            return (int) std::max (left, std::chrono::milliseconds::zero()).count();
        };

        for (pollfd readable { pipeEnd, POLLIN, 0 }; millisecondsLeft() > 0;)
        {
            if (poll (&readable, 1, millisecondsLeft()) <= 0)
                continue; // interrupted, or the deadline: the loop condition decides

            char chunk[4096];
            const auto length = read (pipeEnd, chunk, sizeof (chunk));

            if (length > 0)
                printed.append (chunk, (size_t) length);
            else if (length == 0 || errno != EINTR)
                break; // every writer has closed its end
        }

        for (int status = 0;; std::this_thread::sleep_for (std::chrono::milliseconds (10)))
        {
            if (waitpid (child, &status, WNOHANG) == child)
                return status;

            if (millisecondsLeft() == 0)
            {
                kill (child, SIGKILL);
                waitpid (child, &status, 0);
                return {};
            }
        }
    }

    ToolRun runTool (Tool tool, const std::vector<const char*>& arguments, Stream captured)
    {
        const auto executable = executableOf (tool).toStdString();
        std::vector<char*> argv { const_cast<char*> (executable.c_str()) };

        for (const auto* argument : arguments)
            argv.push_back (const_cast<char*> (argument));

        argv.push_back (nullptr);

        int pipeEnds[2];

        if (pipe2 (pipeEnds, O_CLOEXEC) != 0)
        {
            ADD_FAILURE() << "could not make a pipe: " << strerror (errno);
            return {};
        }

        // The stream not asked for goes nowhere, so that it cannot be mistaken
        // for the one that is.
        const auto [capturedStream, silencedStream] = captured == Stream::standardOutput
                                                        ? std::pair (STDOUT_FILENO, STDERR_FILENO)
                                                        : std::pair (STDERR_FILENO, STDOUT_FILENO);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], capturedStream);
        posix_spawn_file_actions_addopen (&actions, silencedStream, "/dev/null", O_WRONLY, 0);

        pid_t child = -1;
        const auto spawnError = posix_spawn (&child, executable.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);
        close (pipeEnds[1]); // the child holds its own copy; ours would keep the pipe open forever

        if (spawnError != 0)
        {
            close (pipeEnds[0]);
            ADD_FAILURE() << "could not start " << executable << ": " << strerror (spawnError);
            return {};
        }

        std::string printed;
        const auto status = collectUntilEnd (child, pipeEnds[0], printed);
        close (pipeEnds[0]);

        ToolRun run;
        run.printed = juce::String::fromUTF8 (printed.data(), (int) printed.size());

        // JUCE's debug builds print its version on stderr before main() runs.
        if (run.printed.startsWith ("JUCE v"))
            run.printed = run.printed.fromFirstOccurrenceOf ("\n", false, false);

        if (! status.has_value())
            run.timedOut = true;
        else if (WIFEXITED (*status))
            run.exitStatus = WEXITSTATUS (*status);
        else if (WIFSIGNALED (*status))
            run.signal = WTERMSIG (*status);

        return run;
    }

    /** A fresh folder, made the current one, holding what a user might
        already have where a tool is pointed: an empty folder whose name is the
        host's default output, a file, and a named pipe. */
    class ScratchFolder : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (folder.createDirectory());
            ASSERT_TRUE (folder.getChildFile ("morvane-demo.wav").createDirectory());
            ASSERT_TRUE (folder.getChildFile ("keep.txt").replaceWithText ("the user's own words"));
            ASSERT_EQ (mkfifo (folder.getChildFile ("pipe").getFullPathName().toRawUTF8(), 0644), 0);
            ASSERT_TRUE (folder.setAsCurrentWorkingDirectory());
            before = describeContents();
        }

        void TearDown() override
        {
            previousFolder.setAsCurrentWorkingDirectory(); // the scratch folder goes with the fixture
        }

        /** Every entry below the folder, hidden ones included, with its kind,
            size and time of last change. */
        juce::StringArray describeContents() const
        {
            juce::StringArray entries;

            for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            {
                const auto file = entry.getFile();
                const auto kind = std::filesystem::symlink_status (file.getFullPathName().toStdString()).type();
                entries.add (file.getRelativePathFrom (folder) + " kind " + juce::String ((int) kind)
                             + " size " + juce::String (file.getSize())
                             + " changed " + juce::String (file.getLastModificationTime().toMilliseconds()));
            }

            entries.sort (false);
            return entries;
        }

        /** Everything is as it was, apart from the one entry named. */
        void expectUntouchedExcept (const juce::String& changedEntry = {}) const
        {
            EXPECT_EQ (leaveOut (describeContents(), changedEntry), leaveOut (before, changedEntry));
            EXPECT_EQ (folder.getChildFile ("keep.txt").loadFileAsString(), "the user's own words");
        }

        static juce::String leaveOut (const juce::StringArray& entries, const juce::String& name)
        {
            juce::StringArray kept;

            for (const auto& entry : entries)
                if (name.isEmpty() || ! entry.startsWith (name + " "))
                    kept.add (entry);

            return kept.joinIntoString ("\n");
        }

        const juce::File previousFolder = juce::File::getCurrentWorkingDirectory();
        const juce::TemporaryFile scratch; // a random name: CTest runs these tests side by side
        const juce::File folder = scratch.getFile();
        juce::StringArray before;
    };

    //==============================================================================
    struct RefusedCommandLine
    {
        const char* name;
        Tool tool;
        std::vector<const char*> arguments;
        const char* message; // the start of the one line on stderr; {} stands for the scratch folder
    };

    std::ostream& operator<< (std::ostream& stream, const RefusedCommandLine& row)
    {
        return stream << row.name;
    }

    const RefusedCommandLine refusedCommandLines[] = {
        { "HostUnknownOption", Tool::host, { "--bogus" }, "morvane-host: unknown option --bogus (see morvane-host --help)" },
        { "HostUnknownShortOption", Tool::host, { "-x" }, "morvane-host: unknown option -x" },
        { "HostStrayArgument", Tool::host, { "demo.wav" }, "morvane-host: unexpected argument 'demo.wav'" },
        { "HostRateWithoutValue", Tool::host, { "--rate" }, "morvane-host: --rate needs a value (HZ)" },
        { "HostOutWithoutValue", Tool::host, { "--out" }, "morvane-host: --out needs a value (FILE)" },
        { "HostOutFollowedByOption", Tool::host, { "--out", "--rate", "48000" }, "morvane-host: --out needs a value (FILE)" },
        { "HostOutWithEmptyValue", Tool::host, { "--out=" }, "morvane-host: --out needs a value (FILE)" },
        { "HostRateNotANumber", Tool::host, { "--rate", "abc", "--block", "-5" }, "morvane-host: --rate: 'abc' is not a number" },
        { "HostRateWithTrailingText", Tool::host, { "--rate", "48000x" }, "morvane-host: --rate: '48000x' is not a number" },
        { "HostRateNaN", Tool::host, { "--rate", "nan" }, "morvane-host: --rate: 'nan' is not a number" },
        { "HostRateTooLow", Tool::host, { "--rate", "1000" }, "morvane-host: --rate: 1000 is out of range (8000 to 384000)" },
        { "HostRateTooHigh", Tool::host, { "--rate=384001" }, "morvane-host: --rate: 384001 is out of range (8000 to 384000)" },
        { "HostRateInfinite", Tool::host, { "--rate", "1e999" }, "morvane-host: --rate: 1e999 is out of range (8000 to 384000)" },
        { "HostBlockNegative", Tool::host, { "--block", "-5" }, "morvane-host: --block: -5 is out of range (1 to 8192)" },
        { "HostBlockZero", Tool::host, { "--block", "0" }, "morvane-host: --block: 0 is out of range (1 to 8192)" },
        { "HostBlockTooLarge", Tool::host, { "--block", "99999999999" }, "morvane-host: --block: 99999999999 is out of range (1 to 8192)" },
        { "HostBlockFraction", Tool::host, { "--block", "1.5" }, "morvane-host: --block: '1.5' is not a whole number" },
        { "HostRepeatedOption", Tool::host, { "--rate", "44100", "--rate=48000" }, "morvane-host: --rate is given more than once" },
        { "HostMissingBundle", Tool::host, { "--bundle", "nowhere.vst3" }, "morvane-host: --bundle: {}/nowhere.vst3 does not exist" },
        // Refused before the output, which could be written, is created.
        { "HostMissingDefaultBundle", Tool::hostWithoutBundle, { "--out", "demo.wav" },
          "morvane-host: --bundle: the default " MORVANE_NEVER_BUILT_BUNDLE " does not exist; "
          "build it first (bash scripts/build.sh) or name one with --bundle PATH" },
        { "HostDefaultOutIsFolder", Tool::host, {}, "morvane-host: --out: {}/morvane-demo.wav is a folder" },
        { "HostOutIsFolder", Tool::host, { "--out", "morvane-demo.wav" }, "morvane-host: --out: {}/morvane-demo.wav is a folder" },
        { "HostOutIsPipe", Tool::host, { "--out", "pipe" }, "morvane-host: --out: {}/pipe is not a regular file" },
        { "HostOutInMissingFolder", Tool::host, { "--out", "missing/demo.wav" }, "morvane-host: --out: the folder {}/missing does not exist" },
        { "HostOutInsideAFile", Tool::host, { "--out", "keep.txt/demo.wav" }, "morvane-host: --out: {}/keep.txt is not a folder" },
        // Not even root may create files in /sys.
        { "HostOutInUnwritableFolder", Tool::host, { "--out", "/sys/demo.wav" }, "morvane-host: --out: cannot write in the folder /sys: " },
        { "ScreenshotWithoutOutput", Tool::screenshot, {}, "morvane-screenshot: OUTPUT.png is missing (see morvane-screenshot --help)" },
        { "ScreenshotUnknownOption", Tool::screenshot, { "--scale", "2", "shot.png" }, "morvane-screenshot: unknown option --scale" },
        { "ScreenshotExtraArgument", Tool::screenshot, { "shot.png", "2", "3" }, "morvane-screenshot: unexpected argument '3'" },
        { "ScreenshotScaleNotANumber", Tool::screenshot, { "shot.png", "big" }, "morvane-screenshot: SCALE: 'big' is not a number" },
        { "ScreenshotScaleZero", Tool::screenshot, { "shot.png", "0" }, "morvane-screenshot: SCALE: 0 is out of range (0.25 to 8)" },
        { "ScreenshotScaleNegative", Tool::screenshot, { "shot.png", "-1" }, "morvane-screenshot: SCALE: -1 is out of range (0.25 to 8)" },
        { "ScreenshotScaleTooLarge", Tool::screenshot, { "shot.png", "8.5" }, "morvane-screenshot: SCALE: 8.5 is out of range (0.25 to 8)" },
        { "ScreenshotOutputIsFolder", Tool::screenshot, { "morvane-demo.wav" }, "morvane-screenshot: OUTPUT.png: {}/morvane-demo.wav is a folder" },
        { "ScreenshotOutputInMissingFolder", Tool::screenshot, { "missing/shot.png" }, "morvane-screenshot: OUTPUT.png: the folder {}/missing does not exist" },
    };

    class RefusedCommandLineTest : public ScratchFolder,
                                   public ::testing::WithParamInterface<RefusedCommandLine>
    {
    };

    TEST_P (RefusedCommandLineTest, exitsWithOneLineNamingTheProblemAndWritesNothing)
    {
        const auto& row = GetParam();
        const auto run = runTool (row.tool, row.arguments, Stream::standardError);
        const auto expected = juce::String (row.message).replace ("{}", folder.getFullPathName());

        EXPECT_TRUE (run.exitedWith (2));
        EXPECT_TRUE (run.printed.startsWith (expected)) << run.printed;
        EXPECT_FALSE (run.printed.trimEnd().containsChar ('\n')) << run.printed;
        expectUntouchedExcept();
    }

    INSTANTIATE_TEST_SUITE_P (Tools, RefusedCommandLineTest, ::testing::ValuesIn (refusedCommandLines),
                              [] (const auto& test) { return std::string (test.param.name); });

    //==============================================================================
    struct HelpRequest
    {
        const char* name;
        Tool tool;
        std::vector<const char*> arguments;
        std::vector<const char*> mentions; // every setting with its range, and the defaults that are fixed
    };

    std::ostream& operator<< (std::ostream& stream, const HelpRequest& row)
    {
        return stream << row.name;
    }

    const std::vector<const char*> hostHelp { "Usage: morvane-host [--bundle PATH] [--out FILE] [--rate HZ] [--block N]",
                                              "--bundle PATH", "Morvane.vst3",
                                              "--out FILE", "default morvane-demo.wav",
                                              "--rate HZ", "8000 to 384000; default 48000",
                                              "--block N", "1 to 8192; default 512",
                                              "-h, --help" };

    const std::vector<const char*> screenshotHelp { "Usage: morvane-screenshot OUTPUT.png [SCALE]",
                                                    "OUTPUT.png", "; required",
                                                    "SCALE", "0.25 to 8; default 1",
                                                    "-h, --help" };

    const HelpRequest helpRequests[] = {
        { "HostLongForm", Tool::host, { "--help" }, hostHelp },
        { "HostShortForm", Tool::host, { "-h" }, hostHelp },
        { "HostAmongBadOptions", Tool::host, { "--rate", "abc", "--help", "--bogus" }, hostHelp },
        { "ScreenshotLongForm", Tool::screenshot, { "--help" }, screenshotHelp },
        { "ScreenshotShortForm", Tool::screenshot, { "-h" }, screenshotHelp },
    };

    class HelpRequestTest : public ScratchFolder,
                            public ::testing::WithParamInterface<HelpRequest>
    {
    };

    TEST_P (HelpRequestTest, printsTheUsageAndDoesNothingElse)
    {
        const auto& row = GetParam();
        const auto run = runTool (row.tool, row.arguments, Stream::standardOutput);

        EXPECT_TRUE (run.exitedWith (0));

        for (const auto* mention : row.mentions)
            EXPECT_TRUE (run.printed.contains (mention)) << "missing \"" << mention << "\" in:\n" << run.printed;

        expectUntouchedExcept();
    }

    INSTANTIATE_TEST_SUITE_P (Tools, HelpRequestTest, ::testing::ValuesIn (helpRequests),
                              [] (const auto& test) { return std::string (test.param.name); });

    //==============================================================================
    using ToolOutputTest = ScratchFolder;

    TEST_F (ToolOutputTest, hostReplacesOnlyTheNamedFileWithAWavThatEndsQuietly)
    {
        ASSERT_TRUE (folder.getChildFile ("old.wav").replaceWithText ("an earlier take"));
        before = describeContents();

        const auto run = runTool (Tool::host, { "--out", "old.wav", "--rate", "44100", "--block", "300" },
                                  Stream::standardError);
        ASSERT_TRUE (run.exitedWith (0)) << run.printed;
        expectUntouchedExcept ("old.wav");

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (folder.getChildFile ("old.wav").createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, 44100.0);
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->bitsPerSample, 24u);
        ASSERT_EQ (reader->lengthInSamples, 88200);

        // The last millisecond, after the fade: no step to silence.
        const int tail = 44;
        juce::AudioBuffer<float> ending (2, tail);
        ASSERT_TRUE (reader->read (&ending, 0, tail, reader->lengthInSamples - tail, true, true));
        EXPECT_LT (ending.getMagnitude (0, tail), 0.01f);
    }

    TEST_F (ToolOutputTest, hostThatCannotLoadTheBundleLeavesTheNamedFileAsItWas)
    {
        const auto run = runTool (Tool::host, { "--bundle", "morvane-demo.wav", "--out", "keep.txt" },
                                  Stream::standardError);

        EXPECT_TRUE (run.exitedWith (1));
        EXPECT_TRUE (run.printed.startsWith ("morvane-host: could not load " + folder.getFullPathName()
                                             + "/morvane-demo.wav: ")) << run.printed;
        expectUntouchedExcept();
    }

    TEST_F (ToolOutputTest, hostGivenABundleDoesNotNeedItsDefault)
    {
        const auto run = runTool (Tool::hostWithoutBundle, { "--bundle", MORVANE_VST3_BUNDLE, "--out", "demo.wav" },
                                  Stream::standardError);
        ASSERT_TRUE (run.exitedWith (0)) << run.printed;
        expectUntouchedExcept ("demo.wav");
        EXPECT_TRUE (folder.getChildFile ("demo.wav").existsAsFile());
    }

    TEST_F (ToolOutputTest, screenshotWritesThePictureAtTheGivenScale)
    {
        const auto run = runTool (Tool::screenshot, { "shot.png", "0.5" }, Stream::standardError);
        ASSERT_TRUE (run.exitedWith (0)) << run.printed;
        expectUntouchedExcept ("shot.png");

        const auto picture = juce::ImageFileFormat::loadFrom (folder.getChildFile ("shot.png"));
        EXPECT_EQ (picture.getWidth(), 192);
        EXPECT_EQ (picture.getHeight(), 203);
    }
}
