#include "processor/UntrustedState.h"

#include <cmath>
#include <cstring>

namespace
{
    using Text = juce::String::CharPointerType;

    bool startsWith (Text p, const char* prefix)
    {
        return juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII (prefix), (int) std::strlen (prefix)) == 0;
    }

    bool startsWithIgnoringCase (Text p, const char* prefix)
    {
        return juce::CharacterFunctions::compareIgnoreCaseUpTo (p, juce::CharPointer_ASCII (prefix), (int) std::strlen (prefix)) == 0;
    }

    /** Moves past an opener and then past the first occurrence of the
        terminator after it, as the parser does (so "<?>" does not close
        itself); false when there is no terminator. */
    bool skipPast (Text& p, const char* opener, const char* terminator)
    {
        p += (int) std::strlen (opener);
        const auto at = p.indexOf (juce::CharPointer_ASCII (terminator));

        if (at < 0)
            return false;

        p += at + (int) std::strlen (terminator);
        return true;
    }

    bool isNameCharacter (juce::juce_wchar c)
    {
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool skipName (Text& p)
    {
        const auto start = p;
        while (isNameCharacter (*p))
            ++p;
        return p != start;
    }

    void skipWhitespace (Text& p)
    {
        while (juce::CharacterFunctions::isWhitespace (*p))
            ++p;
    }

    template <typename Predicate>
    bool skipDigits (Text& p, int maximumDigits, Predicate isDigit)
    {
        int count = 0;
        for (; isDigit (*p); ++p)
            if (++count > maximumDigits)
                return false;
        return count > 0;
    }

    /** Moves past one character reference or predefined entity. JUCE's
        parser reads any other '&' in ways that can swallow the markup after
        it, so anything else is not plain. */
    bool skipEntity (Text& p)
    {
        ++p; // the '&'

        for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (startsWithIgnoringCase (p, name))
            {
                p += (int) std::strlen (name);
                return true;
            }
        }

        if (*p != '#')
            return false;

        ++p;
        const bool digitsOk = (*p == 'x' || *p == 'X')
            ? skipDigits (++p, 8, [] (juce::juce_wchar c) { return juce::CharacterFunctions::getHexDigitValue (c) >= 0; })
            : skipDigits (p, 12, [] (juce::juce_wchar c) { return c >= '0' && c <= '9'; });

        if (! digitsOk || *p != ';')
            return false;

        ++p;
        return true;
    }

    bool skipQuotedValue (Text& p)
    {
        const auto quote = *p;

        if (quote != '"' && quote != '\'')
            return false;

        for (++p; *p != quote; )
        {
            if (*p == 0)
                return false;

            if (*p == '&')
            {
                if (! skipEntity (p))
                    return false;
            }
            else
            {
                ++p;
            }
        }

        ++p;
        return true;
    }

    /** Strict UTF-8 up to the first zero byte, where every reader of the
        text stops: each lead byte followed by exactly its continuation bytes,
        no overlong forms, no surrogates, nothing beyond U+10FFFF. (JUCE's own
        check lets a lead byte go without its continuation bytes.) */
    bool isStrictUtf8 (const char* bytes, int numBytes)
    {
        for (int i = 0; i < numBytes;)
        {
            const auto lead = (juce::uint8) bytes[i];

            if (lead == 0)
                return true;

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            const int extra = (lead & 0xe0) == 0xc0 ? 1 : (lead & 0xf0) == 0xe0 ? 2 : (lead & 0xf8) == 0xf0 ? 3 : 0;

            if (extra == 0 || i + extra >= numBytes)
                return false;

            auto codePoint = (juce::uint32) (lead & (0x3f >> extra));

            for (int k = 1; k <= extra; ++k)
            {
                const auto next = (juce::uint8) bytes[i + k];

                if ((next & 0xc0) != 0x80)
                    return false;

                codePoint = (codePoint << 6) | (juce::uint32) (next & 0x3f);
            }

            constexpr juce::uint32 smallestOfLength[] { 0, 0x80, 0x800, 0x10000 };

            if (codePoint < smallestOfLength[extra] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
                return false;

            i += extra + 1;
        }

        return true;
    }

    /** Whether a number's text has an exponent of more than nine significant
        digits, which JUCE's reading of numbers accumulates in an int until it
        overflows (undefined behaviour). Read the way that reading goes:
        whitespace, a sign, digits with one decimal point, then the exponent. */
    bool hasOverlongExponent (const juce::String& text)
    {
        auto p = text.getCharPointer().findEndOfWhitespace();

        if (*p == '-' || *p == '+')
            ++p;

        for (bool pointSeen = false; p.isDigit() || (*p == '.' && ! pointSeen); ++p)
            pointSeen = pointSeen || *p == '.';

        if (*p != 'e' && *p != 'E')
            return false;

        ++p;
        if (*p == '-' || *p == '+')
            ++p;

        while (*p == '0')
            ++p;

        int significantDigits = 0;
        for (; p.isDigit(); ++p)
            ++significantDigits;

        return significantDigits > 9;
    }

    enum class Tag { opens, closesItself, notPlain };

    /** Moves past an opening tag from its '<': a name, then attributes, each
        a name, '=' and a quoted value, with nothing but whitespace between. */
    Tag skipOpeningTag (Text& p)
    {
        ++p;
        if (! skipName (p))
            return Tag::notPlain;

        for (;;)
        {
            skipWhitespace (p);

            if (startsWith (p, "/>"))
            {
                p += 2;
                return Tag::closesItself;
            }

            if (*p == '>')
            {
                ++p;
                return Tag::opens;
            }

            if (! skipName (p))
                return Tag::notPlain;

            skipWhitespace (p);
            if (*p != '=')
                return Tag::notPlain;

            ++p;
            skipWhitespace (p);
            if (! skipQuotedValue (p))
                return Tag::notPlain;
        }
    }

    /** Whether an XML text is plain (elements, quoted attributes, text,
        comments, the predefined entities and character references, and
        before the root an XML declaration) with elements nested no deeper
        than maximumStateNesting, up to the end of its root element, where
        JUCE's parser stops reading. Plain XML is what every JUCE writer
        produces, and on it the parser does the obvious thing. */
    bool isPlainAndShallow (const juce::String& text)
    {
        int depth = 0;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            if (*p == '&')
            {
                if (! skipEntity (p))
                    return false;
            }
            else if (*p != '<')
            {
                ++p;
            }
            else if (startsWith (p, "<!--"))
            {
                if (! skipPast (p, "<!--", "-->"))
                    return true; // the parser stops at an unterminated comment
            }
            else if (startsWith (p, "<?"))
            {
                // Before the root, the parser steps over declarations; inside
                // an element it can go round one for ever.
                if (depth > 0 || ! skipPast (p, "<?", "?>"))
                    return false;
            }
            else if (startsWith (p, "</"))
            {
                p += 2;
                skipName (p);
                skipWhitespace (p);

                if (depth == 0 || *p != '>')
                    return false;

                ++p;
                if (--depth == 0)
                    return true;
            }
            else
            {
                switch (skipOpeningTag (p))
                {
                    case Tag::notPlain:     return false;
                    case Tag::closesItself: if (depth == 0) return true; break;
                    case Tag::opens:        if (++depth > maximumStateNesting) return false; break;
                }
            }
        }

        return true; // unclosed, which the parser refuses by itself
    }
}

bool stateIsUnsafeToParse (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return false;

    // The text as AudioProcessor::getXmlFromBinary takes it.
    const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (textLength <= 0)
        return false;

    const auto* textBytes = static_cast<const char*> (data) + 8;
    const auto numTextBytes = juce::jmin (sizeInBytes - 8, textLength);

    // JUCE's UTF-8 reading trusts its input: a cut-off sequence makes it step
    // past the end of the text, and a stray byte can read as '<'.
    if (! isStrictUtf8 (textBytes, numTextBytes))
        return true;

    return ! isPlainAndShallow (juce::String::fromUTF8 (textBytes, numTextBytes));
}

void dropValuesThatDoNotReadAsNumbers (juce::ValueTree& restoredState)
{
    static const juce::Identifier valueProperty ("value");

    // Every child, whatever its type: the parameter state binds a parameter
    // to any child whose "id" names it.
    for (auto child : restoredState)
    {
        if (! child.hasProperty (valueProperty))
            continue;

        const auto& value = child.getProperty (valueProperty);

        if ((value.isString() && hasOverlongExponent (value.toString())) || std::isnan ((float) value))
            child.removeProperty (valueProperty, nullptr);
    }
}
